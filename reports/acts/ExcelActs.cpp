/*
 * Produces the Excel acts. Each Excel* method builds a Plan of three callbacks: read the blocks
 * from "Опції", fill the sheet through a SheetWriter, and name the file. run then opens the
 * template, reads, checks the output file, fills, keeps the closing rows on one page and saves.
 * The callbacks share one shared_ptr, so blocks stored by read are what fill and name use later.
 * Failures are reported in message boxes and answered with false, and runAct picks the method from
 * the act's kind.
 */
#include "reports/acts/ExcelActs.h"

#include "platform/dataset/Dataset.h"
#include "platform/sys/WritablePlaces.h"
#include "platform/widgets/MessageService.h"
#include "platform/xlsx/Workbook.h"
#include "reports/acts/ActPages.h"
#include "reports/acts/SheetWriter.h"
#include "reports/data/DrForm.h"
#include "reports/data/report_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reports {

QString documentOpenText(const QString& path)
{
    return QStringLiteral("Документ ") + path + QStringLiteral(" відкритий. Закрийте і продовжіть роботу");
}

QString actInReportsFolder(const QString& programFolder, const QString& fileName)
{
    // An empty folder from writableFolder gives an empty path, and run refuses to write to an
    // empty path.
    const QString folder = sys::writableFolder(programFolder, kReportsFolder);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(fileName);
}

ActTemplate actTemplate(ActKind act, int bType)
{
    // Each act gives its template file, the sheet to fill and a width for SheetWriter. bType only
    // matters for ConstrElements, where 1 picks the house template and any other value the
    // household building one.
    switch (act) {
    case ActKind::FrontPage: return {QStringLiteral("Titul.xltx"), QStringLiteral("Тітул"), 20};
    case ActKind::SummaryAct:
        return {QStringLiteral("restricted_act_cost_house.xltx"), QStringLiteral("Зведений акт вартості будинку"), 20};
    case ActKind::BuildingsAct: return {QStringLiteral("evaluative_act_all.xltx"), QStringLiteral("Оцінювальний акт"), 20};
    case ActKind::HouseAct:
        return {QStringLiteral("evaluative_act_household_house.xltx"), QStringLiteral("Оцінювальний акт"), 25};
    case ActKind::ConstrElements:
        return {bType == 1 ? QStringLiteral("design_description_house.xltx")
                           : QStringLiteral("design_description_household_building.xltx"),
                QStringLiteral("Конструктивні елементи"), 10};
    case ActKind::Analogs: return {QStringLiteral("potential_analogues.xltx"), QStringLiteral("Аналоги"), 0};
    case ActKind::BySettlements: return {QStringLiteral("SummaryActByAddress.xltx"), QStringLiteral("Підсумковий звіт"), 20};
    case ActKind::Characteristic:
        return {QStringLiteral("SummaryActByMaterials.xltx"), QStringLiteral("Хар-ка буд., госп. будів. та сп"), 25};
    }
    // A value outside the listed kinds gets an empty template.
    return {};
}

bool isHeldOpen(const QString& path)
{
    const QFileInfo f(path);
    // Only the lock file's presence is checked, so a leftover lock file also counts as the
    // document being open.
    const QDir dir = f.absoluteDir();
    // The lock files of the office suites: ".~lock.NAME#" and "~$NAME".
    return QFileInfo::exists(dir.filePath(QStringLiteral(".~lock.") + f.fileName() + QLatin1Char('#'))) ||
           QFileInfo::exists(dir.filePath(QStringLiteral("~$") + f.fileName()));
}

namespace {

void stop(const QString& text) { widgets::messages().stop(kReportCaption, text); }
void warn(const QString& text) { widgets::messages().warning(kReportCaption, text); }

// A value of the first record of a query, as a file name may carry it.
QString firstValue(const Tdr_form& form, const QString& queryName, const QString& field)
{
    // A missing query, an empty query or a missing field all give an empty part, and the file name
    // is built without it.
    const dataset::Dataset* q = form.FindReportQuery(queryName);
    if (!q || q->isEmpty() || !q->findField(field))
        return {};
    return FileNamePart(q->rowAt(0).value(field).toString());
}

} // namespace

// What an act reads from "Опції", how it fills the sheet, and its file name.
struct ExcelActs::Plan {
    std::function<void(const OptionsSheet&)> read;
    std::function<void(SheetWriter&)> fill;
    std::function<QString()> name; // without the extension
};

bool ExcelActs::run(const Tdr_form& form, const ActTemplate& t, const Plan& plan)
{
    // 1. The template and its two sheets.
    std::optional<xlsx::Workbook> book;
    xlsx::Worksheet* sheet = nullptr;
    xlsx::Worksheet* options = nullptr;
    // An exception from opening and a missing sheet end the same way: the null check below reports
    // a bad template.
    try {
        book.emplace(xlsx::Workbook::open(QDir(files_.templatesFolder).filePath(t.file)));
        sheet = book->sheet(t.sheet);
        options = book->sheet(kOptionsSheet);
    } catch (const xlsx::Error&) {
    }
    if (!sheet || !options) {
        stop(kBadTemplateText);
        return false;
    }
    // 2. The blocks.
    try {
        // Any exception while reading, TemplateError included, stops the act before any output
        // file is touched.
        plan.read(OptionsSheet(*options));
    } catch (const std::exception&) {
        stop(kBadTemplateText);
        return false;
    }
    // 3. The output file: refused while a spreadsheet program holds it or it cannot be replaced.
    const QString fileName = plan.name() + QStringLiteral(".xlsx");
    const QString output = files_.outputPath ? files_.outputPath(fileName) : QString();
    // Without an output path the message still names a file: the act's name inside the reports
    // folder.
    const QString shown = output.isEmpty() ? QDir(kReportsFolder).filePath(fileName) : output;
    if (output.isEmpty() || isHeldOpen(output) || (QFileInfo::exists(output) && !QFileInfo(output).isWritable())) {
        warn(documentOpenText(QDir::toNativeSeparators(shown)));
        return false;
    }
    // 4, 5. The blocks and lists.
    try {
        SheetWriter writer(*sheet, form, t.width);
        plan.fill(writer);
        // A closingFrom of 0 or less means the writer marked no closing rows, so the sheet's page
        // breaks are left alone.
        if (writer.closingFrom() > 0)
            keepClosingRowsTogether(*sheet, writer.closingFrom());
    } catch (const FieldWriteError&) {
        stop(kReportFailedText);
        return false;
    } catch (const std::exception&) {
        stop(kFillFailedText);
        return false;
    }
    // 6. Saved with "Опції" hidden; formulas recalculate when it is opened.
    try {
        // "Опції" is hidden only in the saved copy; the template file itself is not written.
        options->setHidden(true);
        book->setRecalculateOnOpen();
        book->saveAs(output);
    } catch (const std::exception&) {
        // A failed save is reported as the document being held open.
        warn(documentOpenText(QDir::toNativeSeparators(output)));
        return false;
    }
    // lastOutput_ is set once the save succeeds, even if the document then fails to open.
    lastOutput_ = output;
    if (files_.openDocument && !files_.openDocument(output))
        warn(kNoSpreadsheetProgramText + QStringLiteral("\nАкт збережено у файлі ") + QDir::toNativeSeparators(output));
    return true;
}

// fileKey is used only by ConstrElements.
bool ExcelActs::runAct(ActKind act, const Tdr_form& form, const QString& fileKey)
{
    switch (act) {
    case ActKind::FrontPage: return ExcelFrontPage(form);
    case ActKind::SummaryAct: return ExcelSummaryAct(form);
    case ActKind::BuildingsAct: return ExcelBuildingsAct(form);
    case ActKind::HouseAct: return ExcelHouseAct(form);
    case ActKind::ConstrElements: return ExcelConstrElements(form, fileKey);
    case ActKind::Analogs: return ExcelAnalogs(form);
    case ActKind::BySettlements: return ExcelBySettlements(form);
    case ActKind::Characteristic: return ExcelCharacteristic(form);
    }
    return false;
}

namespace {

// The standard layout: B1 a single-record block, C1 a list.
struct Standard {
    TDataSetInReport single, list;
    void read(const OptionsSheet& o)
    {
        // directory(2) is cell B1 and directory(3) is cell C1.
        single = o.singleBlock(o.directory(2));
        list = o.listBlock(o.directory(3));
    }
    void fill(SheetWriter& w) const
    {
        w.writeSingle(single);
        w.writeList(list);
    }
};

QString objectCodeName(const Tdr_form& form, const QString& headQuery, const QString& suffix)
{
    return QStringLiteral("код_") + firstValue(form, headQuery, QStringLiteral("OBJ_CODE")) + suffix;
}

} // namespace

bool ExcelActs::ExcelFrontPage(const Tdr_form& form)
{
    auto s = std::make_shared<Standard>();
    // The name callback captures form and s by reference, which holds because run calls it before
    // this method returns.
    return run(form, actTemplate(ActKind::FrontPage),
               {[s](const OptionsSheet& o) { s->read(o); }, [s](SheetWriter& w) { s->fill(w); },
                [&] { return objectCodeName(form, s->single.QueryName, QStringLiteral("_Титульна_сторінка")); }});
}

bool ExcelActs::ExcelSummaryAct(const Tdr_form& form)
{
    auto s = std::make_shared<Standard>();
    return run(form, actTemplate(ActKind::SummaryAct),
               {[s](const OptionsSheet& o) { s->read(o); }, [s](SheetWriter& w) { s->fill(w); },
                [&] { return objectCodeName(form, s->single.QueryName, QStringLiteral("_Зведений_оцінювальний_акт")); }});
}

bool ExcelActs::ExcelCharacteristic(const Tdr_form& form)
{
    auto s = std::make_shared<Standard>();
    return run(form, actTemplate(ActKind::Characteristic),
               {[s](const OptionsSheet& o) { s->read(o); }, [s](SheetWriter& w) { s->fill(w); },
                [&] {
                    return objectCodeName(form, s->single.QueryName,
                                          QStringLiteral("_Характеристика_буд_госп_будів_та_споруд"));
                }});
}

bool ExcelActs::ExcelBySettlements(const Tdr_form& form)
{
    auto s = std::make_shared<Standard>();
    return run(form, actTemplate(ActKind::BySettlements),
               {[s](const OptionsSheet& o) { s->read(o); }, [s](SheetWriter& w) { s->fill(w); },
                [] { return QStringLiteral("п_дсумковий_зв_т"); }});
}

bool ExcelActs::ExcelBuildingsAct(const Tdr_form& form)
{
    struct TwoLists {
        TDataSetInReport single, first, second;
    };
    auto s = std::make_shared<TwoLists>();
    return run(form, actTemplate(ActKind::BuildingsAct),
               {[s](const OptionsSheet& o) {
                    // B1 leads to the single block, C1 and D1 to the two lists.
                    s->single = o.singleBlock(o.directory(2));
                    s->first = o.listBlock(o.directory(3));
                    s->second = o.listBlock(o.directory(4));
                },
                [s](SheetWriter& w) {
                    w.writeSingle(s->single);
                    w.writeList(s->first);
                    // The template places the second list as if the first had one row.
                    const int firstCount = w.query(s->first.QueryName).recordCount();
                    // If the first list has 4 records, the second list moves 3 rows down; with 0
                    // or 1 records it stays where the template put it.
                    w.offset = firstCount > 0 ? firstCount - 1 : 0;
                    w.firstRow = true;
                    w.writeList(s->second);
                },
                [&] {
                    return objectCodeName(form, s->single.QueryName,
                                          QStringLiteral("_Оцінювальний_акт_будинка_прибудов_будівель_споруд"));
                }});
}

bool ExcelActs::ExcelHouseAct(const Tdr_form& form)
{
    struct House {
        TDataSetInReport head, second, list;
    };
    auto s = std::make_shared<House>();
    return run(form, actTemplate(ActKind::HouseAct),
               {[s](const OptionsSheet& o) {
                    s->head = o.singleBlock(o.directory(2));
                    s->second = o.singleBlock(o.directory(3));
                    s->list = o.listBlock(o.directory(4));
                },
                [s](SheetWriter& w) {
                    w.writeSingle(s->head);
                    w.writeSingle(s->second);
                    // The predicate answers true for rows whose B_TYPE differs from 1.
                    w.writeList(s->list, [](const dataset::RowView& r) { return r.asInt(QStringLiteral("B_TYPE")) != 1; });
                },
                [&] { return objectCodeName(form, s->head.QueryName, QStringLiteral("_Оцінювальний_акт_будинка_та_прибудов")); }});
}

bool ExcelActs::ExcelConstrElements(const Tdr_form& form, const QString& fileKey)
{
    const dataset::Dataset* one = form.FindReportQuery(query::OBJECTS_ONE);
    // The type comes from the first record of OBJECTS_ONE; a missing or empty query gives 0.
    const int bType = one && !one->isEmpty() ? static_cast<int>(one->rowAt(0).asInt(QStringLiteral("B_TYPE"))) : 0;
    static const char* const kKinds[] = {"будинка_та_прибудов", "господарських_будівель", "господарських_споруд"};
    // This check comes before the template is opened, so an unknown type touches no file. Type 2
    // gives the kind "господарських_будівель" and the household building template.
    if (bType < 1 || bType > 3)
        return false; // nothing to describe, and nothing is said
    struct Elements {
        TDataSetInReport head, letter;
        OptionsSheet::Groups groups;
    };
    auto s = std::make_shared<Elements>();
    // The name comes from fileKey rather than a query value, so it is known before run starts.
    const QString name = QStringLiteral("код_") + FileNamePart(fileKey) + QStringLiteral("_Опис_конструктивів_") +
                         QString::fromUtf8(kKinds[bType - 1]);
    return run(form, actTemplate(ActKind::ConstrElements, bType),
               {[s](const OptionsSheet& o) {
                    // This layout starts at C1; B1 is not read.
                    s->head = o.singleBlock(o.directory(3));
                    s->letter = o.singleBlock(o.directory(4));
                    s->groups = o.elementGroups(o.directory(5));
                },
                [s](SheetWriter& w) {
                    w.writeSingle(s->head);
                    w.writeSingle(s->letter);
                    // One growth for all groups: each continues below the one before.
                    for (int g = 1; g <= s->groups.count; ++g) {
                        TDataSetInReport block = s->groups.block;
                        block.QueryName = s->groups.prefix + QString::number(g);
                        w.writeList(block);
                    }
                },
                [name] { return name; }});
}

bool ExcelActs::ExcelAnalogs(const Tdr_form& form)
{
    struct Analogs {
        TDataSetInReport head, letter, analogs;
    };
    auto s = std::make_shared<Analogs>();
    return run(form, actTemplate(ActKind::Analogs),
               {[s](const OptionsSheet& o) {
                    // The head block's header is A1/B1 and its field rows follow from row 2.
                    s->head = o.directoryBlock();
                    s->letter = o.singleBlock(o.directory(3));
                    s->analogs = o.singleBlock(o.directory(4));
                },
                [s](SheetWriter& w) {
                    w.writeSingle(s->head);
                    w.writeSingle(s->letter);
                    // The analogs block is read with singleBlock, so its StartRow stays 0.
                    w.writeSideBySide(s->analogs);
                },
                [&] {
                    // The sub-code and the object code are joined with no separator: sub-code "2"
                    // and code "15" give "код_215_Потенційні_аналоги".
                    return QStringLiteral("код_") + firstValue(form, s->letter.QueryName, QStringLiteral("OBJ_SUB_CODE")) +
                           firstValue(form, s->head.QueryName, QStringLiteral("OBJ_CODE")) +
                           QStringLiteral("_Потенційні_аналоги");
                }});
}

} // namespace reports
