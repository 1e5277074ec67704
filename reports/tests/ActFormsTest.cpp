// The two forms of one act never disagree: every act of the rich object (see
// reports/testing/ReportObject.h) is
// made as a printed report and as a workbook, and every figure and text the
// printed form shows from a field is compared with the cell the workbook's
// "Опції" sheet sends that field to, row by row. Made under the C locale, so
// that nothing the desktop's locale decides can hide in either form.

#include "platform/report/Render.h"
#include "platform/report/TemplateFile.h"
#include "reports/acts/ExcelActs.h"
#include "reports/printed/TReport_form.h"
#include "reports/printed/tests/TemplateFolder.h"
#include "reports/testing/ActReading.h"
#include "reports/testing/ReportTest.h"

#include "platform/fb/Statement.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace reports {
namespace {

QString sourceTemplates()
{
    return QDir(qEnvironmentVariable("TX_SOURCE_DIR", QStringLiteral(TX_SOURCE_DIR_DEFAULT))).filePath(QStringLiteral("reports/templates"));
}

// A figure as the printed form shows it, read back as a number: "12 345 678,00".
std::optional<double> printedNumber(const QString& text)
{
    QString s = text;
    s.remove(QChar(0x00A0)).remove(QLatin1Char(' '));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

int decimalsOf(const QString& text)
{
    const int comma = static_cast<int>(text.lastIndexOf(QLatin1Char(',')));
    return comma < 0 ? 0 : static_cast<int>(text.size()) - comma - 1;
}

// The printed value and the cell show the same thing: the same text, or the
// same number to the decimals printed (the workbook leaves a zero empty).
bool agree(const QString& printed, const xlsx::CellValue& cell)
{
    const QString p = printed.trimmed();
    if (cell.isEmpty())
        return p.isEmpty() || printedNumber(p) == 0.0;
    if (cell.kind == xlsx::CellValue::Kind::Number) {
        const auto n = printedNumber(p);
        return n && std::fabs(*n - cell.number) <= 0.5 * std::pow(10.0, -decimalsOf(p)) + 1e-9;
    }
    return p == cell.text.trimmed();
}

// One field of one query, as the printed form shows it: its texts in page order.
struct Shown {
    QString query, field;
    QStringList texts;
};

class ActFormsTest : public testing::ReportTest {
protected:
    static constexpr double kRich = 200, kBare = 250;

    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        prepare([](fb::Transaction& tr) { testing::writeRichReportObject(tr, kRich, 4200); });
        subject.listObject = subject.edited = kRich;
        routines.setSpreadsheetActs(&acts);
        routines.setPrintedReports(&printed);
        printed.setEnding([this](int index, const Tdr_form& f) {
            templateIndex = index;
            prepared = printed.prepare(index, f);
            return true;
        });
        const QVariant district = fb::selectValue(*transaction, QStringLiteral("select DISTRICT_CODE from OBJ where ID_OBJ = :ID"),
                                                  {{QStringLiteral("ID"), kRich}});
        settlements.districtCode = district.toInt();
    }

    // The query a text of the template reads: named in it, or its band's
    // (the thirteen element groups count as the one list the workbook makes).
    std::map<QString, std::set<QString>> queriesOfSources() const
    {
        std::map<QString, std::set<QString>> out;
        const report::Template t = report::loadTemplate(folder.files.WorkTemplatePath(templateIndex));
        for (const report::Band& b : t.bands)
            for (const report::ReportObject& o : b.objects)
                out[o.text].insert(listQuery(queryOf(b.dataset)));
        return out;
    }

    static QString queryOf(const QString& datasetOrLink)
    {
        for (const auto& [link, query] : TReport_form::datasetLinks())
            if (link.compare(datasetOrLink, Qt::CaseInsensitive) == 0)
                return query;
        return datasetOrLink;
    }

    static QString listQuery(const QString& query)
    {
        return query.startsWith(query::elems(1).chopped(1)) ? query::elems(1) : query;
    }

    // Every item printed from one field alone ("[FIELD]", "[DATASET.FIELD:0.00]").
    std::vector<Shown> shownFields() const
    {
        static const QRegularExpression single(QStringLiteral("^\\[(?:([A-Za-z_0-9]+)\\.)?([A-Za-z_0-9]+)(?::[^\\]]*)?\\]$"));
        const auto queries = queriesOfSources();
        std::vector<Shown> shown;
        for (const report::PreparedPage& page : prepared.pages)
            for (const report::PreparedItem& item : page.items) {
                const auto m = single.match(item.source);
                if (!m.hasMatch())
                    continue;
                QString query = listQuery(queryOf(m.captured(1)));
                if (query.isEmpty()) {
                    const auto it = queries.find(item.source);
                    if (it == queries.end() || it->second.size() != 1)
                        continue; // the same text in bands of different queries
                    query = *it->second.begin();
                }
                const QString field = m.captured(2).toUpper();
                auto same = std::find_if(shown.begin(), shown.end(),
                                         [&](const Shown& s) { return s.query == query && s.field == field; });
                if (same == shown.end())
                    same = shown.insert(shown.end(), Shown{query, field, {}});
                same->texts.append(item.text);
            }
        return shown;
    }

    // Makes the act in both forms and compares them; answers how many values were compared.
    int compare(ActKind act, const QString& sheetName)
    {
        EXPECT_TRUE(routines.run(act, false, settlements));
        EXPECT_TRUE(routines.run(act, true, settlements)) << (messages.last() ? messages.last()->text.toStdString() : "");
        keepForReading(act);
        const xlsx::Workbook book = xlsx::Workbook::open(acts.lastOutput());
        const xlsx::Worksheet* sheet = book.sheet(sheetName);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return 0;
        const std::vector<Shown> shown = shownFields();
        const std::vector<Growth> growths = listGrowths(book, act, shown);
        int compared = 0;
        for (const Shown& s : shown) {
            const auto place = testing::placeOf(book, s.query, s.field);
            if (!place)
                continue; // the workbook does not show that field
            const bool sideBySide = s.query == query::Analogs;
            for (int i = 0; i < s.texts.size() && !(sideBySide && i >= 4); ++i) {
                int row = place->row, col = place->col;
                if (sideBySide)
                    col += i;
                else if (place->inList)
                    row += shiftOfList(act, s.query, shown) + i;
                else
                    row += rowsInsertedAbove(growths, row);
                const xlsx::CellValue cell = sheet->cell(row, col);
                EXPECT_TRUE(agree(s.texts[i], cell))
                    << sheetName.toStdString() << ": " << s.query.toStdString() << "." << s.field.toStdString() << " #" << i
                    << " printed '" << s.texts[i].toStdString() << "', workbook '" << cell.toString().toStdString() << "'";
                ++compared;
            }
        }
        return compared;
    }

    // With TX_ACT_DUMP_DIR set, both forms are kept there to be looked at
    // page by page as the signer would (pdftoppm, soffice --convert-to pdf).
    void keepForReading(ActKind act) const
    {
        const QString dump = qEnvironmentVariable("TX_ACT_DUMP_DIR");
        if (dump.isEmpty())
            return;
        QDir().mkpath(dump);
        const QString stem = QStringLiteral("%1_%2%3").arg(static_cast<int>(act)).arg(templateIndex).arg(subject.letter.isEmpty() ? QString() : QStringLiteral("_") + subject.letter);
        report::writePdf(prepared, QDir(dump).filePath(stem + QStringLiteral(".pdf")));
        QFile::remove(QDir(dump).filePath(stem + QStringLiteral(".xlsx")));
        QFile::copy(acts.lastOutput(), QDir(dump).filePath(stem + QStringLiteral(".xlsx")));
    }

    static int rowsOf(const QString& query, const std::vector<Shown>& shown)
    {
        int rows = 0;
        for (const Shown& s : shown)
            if (s.query == query)
                rows = std::max(rows, static_cast<int>(s.texts.size()));
        return rows;
    }

    // The second list of the outbuildings act starts as if the first had one row.
    static int shiftOfList(ActKind act, const QString& query, const std::vector<Shown>& shown)
    {
        if (act != ActKind::BuildingsAct || query != query::OBJECTS_3)
            return 0;
        return std::max(0, rowsOf(query::OBJECTS_2, shown) - 1);
    }

    // A list of n rows inserts n - 1 rows under its first: the cells below it move down.
    struct Growth {
        int startRow = 0, inserted = 0;
    };
    static std::vector<Growth> listGrowths(const xlsx::Workbook& book, ActKind act, const std::vector<Shown>& shown)
    {
        std::vector<Growth> growths;
        std::set<QString> seen;
        for (const Shown& s : shown) {
            const auto place = testing::placeOf(book, s.query, s.field);
            if (!place || !place->inList || s.query == query::Analogs || !seen.insert(s.query).second)
                continue;
            const int rows = rowsOf(s.query, shown);
            growths.push_back({place->row + shiftOfList(act, s.query, shown), std::max(0, rows - 1)});
        }
        return growths;
    }
    static int rowsInsertedAbove(const std::vector<Growth>& growths, int row)
    {
        int inserted = 0;
        for (const Growth& g : growths)
            if (g.startRow < row)
                inserted += g.inserted;
        return inserted;
    }

    testing::TemplateFolder folder;
    TReport_form printed{folder.files};
    QTemporaryDir out;
    ExcelActs acts{ActFiles{sourceTemplates(), [this](const QString& name) { return out.filePath(name); }, {}}};
    ReportRoutines routines{form, subject};
    SettlementSelection settlements;
    report::PreparedReport prepared;
    int templateIndex = -1;
};

struct ActCase {
    const char* name;
    ActKind act;
    const char* sheet;
    const char* letter;
};

class EveryAct : public ActFormsTest, public ::testing::WithParamInterface<ActCase> {};

TEST_P(EveryAct, ShowsTheSameFiguresInBothForms)
{
    subject.letter = QString::fromUtf8(GetParam().letter);
    const int compared = compare(GetParam().act, QString::fromUtf8(GetParam().sheet));
    EXPECT_GT(compared, 3) << "too few fields shown by both forms to compare";
}

INSTANTIATE_TEST_SUITE_P(
    RichObject, EveryAct,
    ::testing::Values(ActCase{"title_page", ActKind::FrontPage, "Тітул", ""},
                      ActCase{"summary_act", ActKind::SummaryAct, "Зведений акт вартості будинку", ""},
                      ActCase{"characteristic", ActKind::Characteristic, "Хар-ка буд., госп. будів. та сп", ""},
                      ActCase{"outbuildings_act", ActKind::BuildingsAct, "Оцінювальний акт", ""},
                      ActCase{"house_act_of_the_house", ActKind::HouseAct, "Оцінювальний акт", "А"},
                      ActCase{"house_act_without_a_letter", ActKind::HouseAct, "Оцінювальний акт", ""},
                      ActCase{"elements", ActKind::ConstrElements, "Конструктивні елементи", "А"},
                      ActCase{"analogs", ActKind::Analogs, "Аналоги", "А"},
                      ActCase{"settlements", ActKind::BySettlements, "Підсумковий звіт", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An object with no owners and one letter without an analog: every printed
// act prepares, fits, and shows nothing it does not have (no owner rows, no
// empty brackets).
class BareObject : public ActFormsTest {
protected:
    void SetUp() override
    {
        ActFormsTest::SetUp();
        fb::ScopedTransaction tr(attachment);
        testing::writeBareReportObject(tr, kBare, 4250);
        tr.commit();
        transaction->commit();
        transaction->start();
        subject.listObject = subject.edited = kBare;
        subject.letter = QStringLiteral("А");
    }
};

TEST_F(BareObject, EveryPrintedActShowsOnlyWhatTheObjectHas)
{
    for (ActKind act : {ActKind::FrontPage, ActKind::SummaryAct, ActKind::Characteristic, ActKind::BuildingsAct,
                        ActKind::HouseAct, ActKind::ConstrElements, ActKind::Analogs}) {
        prepared = {};
        ASSERT_TRUE(routines.run(act, false, settlements)) << static_cast<int>(act);
        EXPECT_GT(prepared.pageCount(), 0);
        EXPECT_TRUE(prepared.overflows.empty()) << static_cast<int>(act);
        const QString all = prepared.allTexts().join(QLatin1Char('\n'));
        EXPECT_FALSE(all.contains(QStringLiteral("()"))) << static_cast<int>(act) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("фіз."))) << static_cast<int>(act);
        EXPECT_FALSE(all.contains(QStringLiteral("ТИП №"))) << static_cast<int>(act);
        keepForReading(act);
    }
}

// ---------------------------------------------------------------- labels

// A label as both forms may write it: "Вартість 1 м³ аналога, грн:" and
// "Вартість 1 м3 аналога, грн" are one label.
QString normalLabel(QString label)
{
    label.remove(QChar(0x00AD));
    label.replace(QChar(0x00B3), QLatin1Char('3'));
    label = label.simplified().toLower();
    while (label.endsWith(QLatin1Char(':')) || label.endsWith(QLatin1Char(',')))
        label.chop(1);
    if (label.endsWith(QStringLiteral(", грн")))
        label.chop(5);
    return label.trimmed();
}

QString singleField(const QString& text)
{
    static const QRegularExpression single(QStringLiteral("^\\[(?:[A-Za-z_0-9]+\\.)?([A-Za-z_0-9]+)(?::[^\\]]*)?\\]$"));
    const auto m = single.match(text);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

using LabelMap = std::map<QString, std::set<QString>>; // normal label -> the fields under it

// The printed template's labels: a caption with its value in the box to
// its right, or a column heading over the data cell of the same place.
LabelMap printedLabels(const report::Template& t)
{
    LabelMap labels;
    auto near = [](double a, double b) { return std::fabs(a - b) < 0.01; };
    for (const report::Band& b : t.bands)
        for (const report::ReportObject& label : b.objects) {
            if (label.kind != report::ObjectKind::Text || label.text.contains(QLatin1Char('[')) || label.text.isEmpty())
                continue;
            for (const report::ReportObject& value : b.objects)
                if (near(value.y, label.y) && near(value.x, label.x + label.width) && !singleField(value.text).isEmpty())
                    labels[normalLabel(label.text)].insert(singleField(value.text));
            if (b.kind != report::BandKind::Header)
                continue;
            for (const report::Band& data : t.bands)
                if (data.kind == report::BandKind::MasterData && data.dataset == b.dataset)
                    for (const report::ReportObject& cell : data.objects)
                        if (near(cell.x, label.x) && near(cell.width, label.width) && !singleField(cell.text).isEmpty())
                            labels[normalLabel(label.text)].insert(singleField(cell.text));
        }
    return labels;
}

// The workbook template's labels: the heading over a list's column, or the
// nearest text to the left of a single value.
LabelMap sheetLabels(const xlsx::Workbook& book, const QString& sheetName)
{
    LabelMap labels;
    const xlsx::Worksheet* sheet = book.sheet(sheetName);
    const xlsx::Worksheet* o = book.sheet(QStringLiteral("Опції"));
    if (!sheet || !o)
        return labels;
    const int last = o->usedRange().lastRow;
    for (int r = 1; r <= last; ++r) {
        const QString field = o->cell(r, 1).toString();
        if (field.isEmpty() || field.startsWith(QStringLiteral("IBQuery")))
            continue;
        // Which block the row is in decides whether it is a list field.
        QString block;
        for (int up = r - 1; up >= 1 && block.isEmpty(); --up)
            if (o->cell(up, 1).toString().startsWith(QStringLiteral("IBQuery")))
                block = o->cell(up, 1).toString();
        for (const QString& query : QStringList{query::OBJ, query::OBJECTS, query::OBJECTS_ONE, query::OBJECTS_2,
                                                query::OBJECTS_3, query::Materials, query::TitulOwners, query::SumObjects,
                                                query::FullSumma, query::DescHouse, query::Analogs, query::elems(1)}) {
            if (!block.isEmpty() && !query.startsWith(block))
                continue;
            const auto place = testing::placeOf(book, query, field);
            if (!place)
                continue;
            QString label;
            if (place->inList) {
                label = sheet->cell(place->row - 1, place->col).toString();
            } else {
                for (int c = place->col - 1; c >= 1 && label.isEmpty(); --c)
                    label = sheet->cell(place->row, c).toString();
            }
            if (!label.isEmpty())
                labels[normalLabel(label)].insert(field.toUpper());
            break;
        }
    }
    return labels;
}

struct LabelCase {
    int printedIndex;
    const char* workbook;
    const char* sheet;
};

class LabelsOfBothForms : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelsOfBothForms, NameTheSameField)
{
    const LabelCase& c = GetParam();
    const LabelMap printed = printedLabels(report::loadTemplate(testing::shippedTemplate(c.printedIndex)));
    const LabelMap sheet = sheetLabels(xlsx::Workbook::open(QDir(sourceTemplates()).filePath(QString::fromUtf8(c.workbook))),
                                       QString::fromUtf8(c.sheet));
    int shared = 0;
    for (const auto& [label, fields] : printed) {
        const auto other = sheet.find(label);
        if (other == sheet.end())
            continue;
        ++shared;
        std::vector<QString> both;
        std::set_intersection(fields.begin(), fields.end(), other->second.begin(), other->second.end(),
                              std::back_inserter(both));
        EXPECT_FALSE(both.empty()) << "'" << label.toStdString() << "' names " << fields.begin()->toStdString()
                                   << " in the printed form and " << other->second.begin()->toStdString() << " in "
                                   << c.workbook;
    }
    EXPECT_GT(shared, 0) << "the forms share no label";
}

INSTANTIATE_TEST_SUITE_P(
    Templates, LabelsOfBothForms,
    ::testing::Values(LabelCase{0, "restricted_act_cost_house.xltx", "Зведений акт вартості будинку"},
                      LabelCase{1, "evaluative_act_all.xltx", "Оцінювальний акт"},
                      LabelCase{2, "evaluative_act_household_house.xltx", "Оцінювальний акт"},
                      LabelCase{3, "potential_analogues.xltx", "Аналоги"},
                      LabelCase{4, "design_description_house.xltx", "Конструктивні елементи"},
                      LabelCase{6, "SummaryActByAddress.xltx", "Підсумковий звіт"},
                      LabelCase{7, "SummaryActByMaterials.xltx", "Хар-ка буд., госп. будів. та сп"},
                      LabelCase{8, "Titul.xltx", "Тітул"}));

} // namespace
} // namespace reports
