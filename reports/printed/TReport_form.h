#pragma once
// The printed-report form: the report engine's template (frReport) with the
// file it came from, and the dataset links by which templates name the
// report queries. Every query of Tdr_form is also reachable by its own name
// (the single-record IBQuery_OBJ and IBQuery_OBJECTS_ONE have no link).

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/Template.h"
#include "reports/data/ReportRoutines.h"
#include "reports/printed/ReportTemplates.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace reports {

class Tdr_form;

class TReport_form : public PrintedReports {
public:
    explicit TReport_form(ReportTemplateFiles files);

    // frDBDataSet1 → IBQuery_OBJECTS, …
    static const std::vector<std::pair<QString, QString>>& datasetLinks();
    // The open (and closed) queries of the form by their names and links.
    static std::unique_ptr<report::ReportData> linkedData(const Tdr_form& form);

    const ReportTemplateFiles& files() const { return files_; }
    void setFiles(ReportTemplateFiles files) { files_ = std::move(files); }
    // Loads a template into frReport and remembers its file. Throws ReportError.
    void loadFromFile(const QString& path);
    const report::Template& frReport() const { return frReport_; }
    const QString& fileName() const { return fileName_; }

    // Loads the working template of that index and prepares it from the form.
    report::PreparedReport prepare(int templateIndex, const Tdr_form& form);
    // ShowPrintedReport: prepare, then show the preview modally. A missing or
    // unreadable template throws ReportError for the program's error handler.
    bool showPrintedReport(int templateIndex, const Tdr_form& form) override;

    // Where prepared reports go; the preview window unless replaced (tests,
    // and the designer's way of reaching the open queries).
    using Ending = std::function<bool(int templateIndex, const Tdr_form& form)>;
    void setEnding(Ending ending) { ending_ = std::move(ending); }

private:
    ReportTemplateFiles files_;
    report::Template frReport_;
    QString fileName_;
    Ending ending_;
};

} // namespace reports
