/*
 * Prepares and shows printed reports from the report queries. On each call it loads the working
 * template of the requested index. It then wraps every query of the form in a data source,
 * registered under the query's own name and under each link name that maps to it, and hands
 * template and data to the report engine. A replaceable ending can take the place of the preview.
 */
#include "reports/printed/TReport_form.h"

#include "platform/report/DatasetReportData.h"
#include "platform/report/Prepare.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateFile.h"
#include "reports/data/DrForm.h"

namespace reports {

namespace {

// Owns one source per query and lends them to the names and links.
class FormData : public report::ReportData {
public:
    // Sources are held by unique_ptr, so the pointers in the registry stay valid when the vector
    // grows. A link is registered only when its query name is found, so a link to an absent query
    // is not listed.
    explicit FormData(const Tdr_form& form)
    {
        for (const dataset::Dataset* q : form.queries()) {
            sources_.push_back(std::make_unique<report::DatasetSource>(*q));
            registry_.add(q->name(), sources_.back().get());
        }
        for (const auto& [link, query] : TReport_form::datasetLinks())
            if (const report::ReportDataset* source = registry_.dataset(query)) registry_.add(link, source);
    }
    const report::ReportDataset* dataset(const QString& name) const override { return registry_.dataset(name); }
    QStringList datasetNames() const override { return registry_.datasetNames(); }

private:
    std::vector<std::unique_ptr<report::DatasetSource>> sources_;
    report::DataRegistry registry_;
};

} // namespace

TReport_form::TReport_form(ReportTemplateFiles files) : files_(std::move(files)) {}

const std::vector<std::pair<QString, QString>>& TReport_form::datasetLinks()
{
    // Built once, on first call. frDBDataSet1 and frDBDataSet2 both name the OBJECTS query, and
    // groups 1…13 become frDBDataSet_01 … frDBDataSet_13.
    static const std::vector<std::pair<QString, QString>> links = [] {
        std::vector<std::pair<QString, QString>> l{
            {QStringLiteral("frDBDataSet1"), query::OBJECTS},   {QStringLiteral("frDBDataSet2"), query::OBJECTS},
            {QStringLiteral("frDBDataSet4"), query::OBJECTS_2}, {QStringLiteral("frDBDataSet15"), query::OBJECTS_3},
            {QStringLiteral("frDBDataSet5"), query::Analogs},   {QStringLiteral("frDBDataSet10"), query::SumObjects},
            {QStringLiteral("frDBDataSet11"), query::FullSumma}, {QStringLiteral("frDBDataSet13"), query::TitulOwners},
            {QStringLiteral("frDBDataSet14"), query::Materials}, {QStringLiteral("frDBDataSet16"), query::DescHouse},
        };
        for (int g = 1; g <= 13; ++g)
            l.emplace_back(QStringLiteral("frDBDataSet_%1").arg(g, 2, 10, QLatin1Char('0')), query::elems(g));
        return l;
    }();
    return links;
}

std::unique_ptr<report::ReportData> TReport_form::linkedData(const Tdr_form& form) { return std::make_unique<FormData>(form); }

void TReport_form::loadFromFile(const QString& path)
{
    // fileName_ changes only after the load succeeds, so a throwing load keeps the previous name.
    frReport_ = report::loadTemplate(path);
    fileName_ = path;
}

report::PreparedReport TReport_form::prepare(int templateIndex, const Tdr_form& form)
{
    // The template is reloaded on every call, so edits to the working copy show in the next
    // report.
    loadFromFile(files_.WorkTemplatePath(templateIndex));
    const auto data = linkedData(form);
    return report::prepareReport(frReport_, *data);
}

bool TReport_form::showPrintedReport(int templateIndex, const Tdr_form& form)
{
    // When an ending is set it replaces the preview and its answer is returned. The preview path
    // always answers true.
    if (ending_) return ending_(templateIndex, form);
    report::showPreview(prepare(templateIndex, form));
    return true;
}

} // namespace reports
