// Each spreadsheet act made from the prepared object, read back from the
// saved workbook at the places its "Опції" sheet names; and each failure of
// an act with its message, leaving no file behind.
#include "reports/acts/ExcelActs.h"
#include "reports/data/report_fields.h"
#include "reports/testing/ActReading.h"
#include "reports/testing/ReportTest.h"

#include "platform/fb/Statement.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace reports {
namespace {

using testing::placeOf;

QString sourceTemplates()
{
    return QDir(qEnvironmentVariable("TX_SOURCE_DIR", QStringLiteral(TX_SOURCE_DIR_DEFAULT))).filePath(QStringLiteral("reports/templates"));
}

class ActsTest : public testing::ReportTest {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        prepare();
        routines.setSpreadsheetActs(&acts);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        ReportTest::TearDown();
    }

    QStringList outputFiles() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    // Runs the act's routine and reads the saved workbook back.
    xlsx::Workbook make(ActKind act, ReportSettings settings = {}, const SettlementSelection& s = {})
    {
        routines.setSettings(settings);
        EXPECT_TRUE(routines.run(act, true, s)) << (messages.last() ? messages.last()->text.toStdString() : "");
        EXPECT_TRUE(messages.shown().isEmpty());
        return xlsx::Workbook::open(acts.lastOutput());
    }
    // The value at the place of a field (a list field: `index` rows below its start).
    static xlsx::CellValue at(const xlsx::Workbook& book, const QString& sheet, const QString& query, const QString& field,
                              int index = 0)
    {
        const auto p = placeOf(book, query, field);
        EXPECT_TRUE(p.has_value()) << query.toStdString() << "." << field.toStdString();
        if (!p)
            return {};
        return book.sheet(sheet)->cell(p->row + index, p->col);
    }
    static QStringList listColumn(const xlsx::Workbook& book, const QString& sheet, const QString& query,
                                  const QString& field, int rows)
    {
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << at(book, sheet, query, field, i).toString();
        return values;
    }

    QTemporaryDir out;
    ExcelActs acts{ActFiles{sourceTemplates(), [this](const QString& name) { return out.filePath(name); }, {}}};
    ReportRoutines routines{form, subject};
};

const QString kSummarySheet = QStringLiteral("Зведений акт вартості будинку");

TEST_F(ActsTest, SummaryActListsTheLettersAndSpellsTheTotals)
{
    const xlsx::Workbook book = make(ActKind::SummaryAct, {2, 2, 1}); // every letter on its own row
    EXPECT_EQ(QFileInfo(acts.lastOutput()).fileName(), QStringLiteral("код_4711_Зведений_оцінювальний_акт.xlsx"));
    EXPECT_EQ(listColumn(book, kSummarySheet, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"), 5),
              QStringList({"А", "а1", "Б", "Г", "В"}));
    EXPECT_EQ(listColumn(book, kSummarySheet, query::OBJECTS, QStringLiteral("NUMBER_ORDER"), 5),
              QStringList({"1", "2", "3", "4", "5"}));
    double total = 0;
    for (const auto& l : testing::kReportLetters)
        total += l.rebuildPrice;
    // The totals row was written before the list grew and moved down with it.
    const auto place = placeOf(book, query::OBJ, QStringLiteral("REBUILD_PRICE_ALL"));
    ASSERT_TRUE(place);
    const xlsx::Worksheet* sheet = book.sheet(kSummarySheet);
    EXPECT_DOUBLE_EQ(sheet->cell(place->row + 4, place->col).number, total);
    EXPECT_EQ(sheet->cell(place->row + 4, 1).text, QStringLiteral("Разом по об'єкту:"));
    const auto words = placeOf(book, query::OBJ, QStringLiteral("REBUILD_PRICE_ALL_STR"));
    EXPECT_EQ(sheet->cell(words->row + 4, words->col).text, MoneyToWords(roundToHryvnias(total)));
    EXPECT_EQ(at(book, kSummarySheet, query::OBJ, QStringLiteral("NAME_ZOV")).text, testing::kBureauName);
    EXPECT_TRUE(book.sheet(QStringLiteral("Опції"))->isHidden());
    // Inserted rows keep the list row's style.
    const auto letterPlace = placeOf(book, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"));
    EXPECT_EQ(sheet->styleOf(letterPlace->row + 3, letterPlace->col), sheet->styleOf(letterPlace->row, letterPlace->col));
    EXPECT_TRUE(sheet->mergedRanges().size() > 0);
}

TEST_F(ActsTest, SummingTheLettersOfOneBuildingGivesOneRowForTheHouse)
{
    const xlsx::Workbook book = make(ActKind::SummaryAct, {1, 1, 1});
    const QStringList letters = listColumn(book, kSummarySheet, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"), 4);
    EXPECT_EQ(letters, QStringList({"А, а1", "Б", "Г", "В"}));
    // The row below the four is the totals row.
    const auto p = placeOf(book, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"));
    EXPECT_EQ(book.sheet(kSummarySheet)->cell(p->row + 4, 1).text, QStringLiteral("Разом по об'єкту:"));
}

TEST_F(ActsTest, HouseActListsOnlyTheHouseAndItsExtensions)
{
    subject.letter = QStringLiteral("а1");
    const xlsx::Workbook book = make(ActKind::HouseAct);
    const QString sheet = QStringLiteral("Оцінювальний акт");
    EXPECT_EQ(listColumn(book, sheet, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"), 3),
              QStringList({"А", "а1", ""}));
    EXPECT_DOUBLE_EQ(at(book, sheet, query::OBJECTS, QStringLiteral("REBUILD_PRICE"), 1).number, 18250.50);
    EXPECT_EQ(QFileInfo(acts.lastOutput()).fileName(), QStringLiteral("код_4711_Оцінювальний_акт_будинка_та_прибудов.xlsx"));
}

TEST_F(ActsTest, SecondListOfTheBuildingsActMovesDownWithTheFirst)
{
    const xlsx::Workbook book = make(ActKind::BuildingsAct);
    const QString sheet = QStringLiteral("Оцінювальний акт");
    EXPECT_EQ(listColumn(book, sheet, query::OBJECTS_2, QStringLiteral("OBJ_SUB_CODE"), 2), QStringList({"Б", "Г"}));
    // The template places the structures as if there were one outbuilding.
    const auto second = placeOf(book, query::OBJECTS_3, QStringLiteral("OBJ_SUB_CODE"));
    ASSERT_TRUE(second);
    EXPECT_EQ(book.sheet(sheet)->cell(second->row + 1, second->col).text, QStringLiteral("В"));
    EXPECT_EQ(book.sheet(sheet)->cell(second->row, 1).text, QStringLiteral("Господарські споруди"));
}

TEST_F(ActsTest, ElementGroupsFollowEachOtherWithoutGaps)
{
    const xlsx::Workbook book = make(ActKind::ConstrElements);
    EXPECT_EQ(QFileInfo(acts.lastOutput()).fileName(), QStringLiteral("код_100А_Опис_конструктивів_будинка_та_прибудов.xlsx"));
    const QString sheet = QStringLiteral("Конструктивні елементи");
    const auto name = placeOf(book, query::elems(1), QStringLiteral("ELEM_NAME"));
    const auto number = placeOf(book, query::elems(1), QStringLiteral("NUMBER"));
    ASSERT_TRUE(name && number);
    int expectedRows = 0;
    QList<int> groupsWithRows;
    for (int g = 1; g <= kElementGroupCount; ++g) {
        const int n = static_cast<int>(fb::selectValue(*transaction,
            QStringLiteral("select count(*) from %1 where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'").arg(elementGroupView(g))).toInt());
        expectedRows += n;
        if (n > 0)
            groupsWithRows << g;
    }
    ASSERT_GT(expectedRows, 5);
    const xlsx::Worksheet* s = book.sheet(sheet);
    QList<int> numbers;
    for (int i = 0; i < expectedRows; ++i) {
        EXPECT_FALSE(s->cell(name->row + i, name->col).text.isEmpty()) << "row " << name->row + i;
        if (!s->cell(name->row + i, number->col).isEmpty())
            numbers << static_cast<int>(s->cell(name->row + i, number->col).number);
    }
    EXPECT_EQ(numbers, groupsWithRows);
    EXPECT_EQ(s->cell(name->row + expectedRows, 1).text, QStringLiteral("Сума питомих ваг (частка):"));
}

TEST_F(ActsTest, AnalogsGoSideBySideFourAtMostAndAZeroDeviationStays)
{
    const xlsx::Workbook book = make(ActKind::Analogs);
    EXPECT_EQ(QFileInfo(acts.lastOutput()).fileName(), QStringLiteral("код_А4711_Потенційні_аналоги.xlsx"));
    const auto code = placeOf(book, query::Analogs, QStringLiteral("CODE"));
    const auto delta = placeOf(book, query::Analogs, QStringLiteral("DELTA"));
    ASSERT_TRUE(code && delta);
    const xlsx::Worksheet* s = book.sheet(QStringLiteral("Аналоги"));
    // Deviations 0, 1.5, 4.5, 7.75 of codes 12, 14, 11, 16; 12.25 and 30 are left out.
    const QStringList codes{"ТИП № 1-12", "ТИП № 1-14", "ТИП № 1-11(1)", "ТИП № 1-16"};
    const double deltas[] = {0, 1.5, 4.5, 7.75};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s->cell(code->row, code->col + k).text, codes[k]);
        EXPECT_EQ(s->cell(delta->row, delta->col + k).kind, xlsx::CellValue::Kind::Number);
        EXPECT_DOUBLE_EQ(s->cell(delta->row, delta->col + k).number, deltas[k]);
    }
    EXPECT_TRUE(s->cell(code->row, code->col + 4).isEmpty());
}

TEST_F(ActsTest, TitlePageListsTheOwners)
{
    const xlsx::Workbook book = make(ActKind::FrontPage);
    EXPECT_EQ(QFileInfo(acts.lastOutput()).fileName(), QStringLiteral("код_4711_Титульна_сторінка.xlsx"));
    const QString sheet = QStringLiteral("Тітул");
    EXPECT_EQ(listColumn(book, sheet, query::TitulOwners, QStringLiteral("FULL_OWNER_NAME"), 3),
              QStringList({"фіз. Петренко Іван Михайлович", "фіз. Петренко Марія Іванівна", "юр. "}));
    EXPECT_EQ(at(book, sheet, query::TitulOwners, QStringLiteral("FULL_OWNER_DESC")).text, QStringLiteral("14.03.1960;1234567890"));
    EXPECT_EQ(at(book, sheet, query::TitulOwners, QStringLiteral("OWNER_PERSENT_STR"), 1).text, QStringLiteral("1/2"));
    // The owner's name spans B:E on every row.
    const auto p = placeOf(book, query::TitulOwners, QStringLiteral("FULL_OWNER_NAME"));
    const auto merges = book.sheet(sheet)->mergedRanges();
    EXPECT_NE(std::find(merges.begin(), merges.end(), xlsx::MergedRange{p->row + 2, 2, p->row + 2, 5}), merges.end());
}

TEST_F(ActsTest, CharacteristicHasARowPerLetter)
{
    const xlsx::Workbook book = make(ActKind::Characteristic);
    const QString sheet = QStringLiteral("Хар-ка буд., госп. будів. та сп");
    QStringList letters = listColumn(book, sheet, query::Materials, QStringLiteral("OBJ_SUB_CODE"), 5);
    letters.sort();
    EXPECT_EQ(letters, QStringList({"А", "Б", "В", "Г", "а1"}));
}

TEST_F(ActsTest, SettlementSummaryGrowsAndItsTotalsFollow)
{
    {
        fb::ScopedTransaction tr(attachment);
        for (int i = 0; i < 5; ++i)
            testing::writeSettlementObject(tr, 600 + i, 3, 1000 * (i + 1), 800 * (i + 1));
        tr.commit();
    }
    const xlsx::Workbook book =
        make(ActKind::BySettlements, {}, {1, false, 3, QDateTime(QDate(1900, 1, 1), QTime(18, 0)), QDateTime(QDate(2012, 6, 5), QTime())});
    EXPECT_EQ(QFileInfo(acts.lastOutput()).fileName(), QStringLiteral("п_дсумковий_зв_т.xlsx"));
    const QString sheet = QStringLiteral("Підсумковий звіт");
    EXPECT_EQ(listColumn(book, sheet, query::SumObjects, QStringLiteral("ORDER_NUMBER"), 5), QStringList({"1", "2", "3", "4", "5"}));
    const auto p = placeOf(book, query::SumObjects, QStringLiteral("REBUILD_PRICE_ALL"));
    // Five rows from the list row: four inserted, the spacer and the totals below them.
    const xlsx::Worksheet* s = book.sheet(sheet);
    EXPECT_EQ(s->formula(p->row + 6, p->col), QStringLiteral("SUM(G%1:G%2)").arg(p->row).arg(p->row + 5));
    EXPECT_EQ(at(book, sheet, query::FullSumma, QStringLiteral("FULL_CITY_NAME")).text, QStringLiteral("с. Велика Димерка"));
}

TEST_F(ActsTest, AnEmptyListLeavesTheTemplatesRowAsDesigned)
{
    fb::execute(*transaction, QStringLiteral("delete from OBJ_OWNER where ID_OBJ = 100"));
    const xlsx::Workbook book = make(ActKind::FrontPage);
    EXPECT_EQ(at(book, QStringLiteral("Тітул"), query::TitulOwners, QStringLiteral("FULL_OWNER_NAME")).text,
              QStringLiteral("фіз. Прізвище Ім'я По батькові"));
}

// ------------------------------------------------------------------ failures

class ActFailureTest : public ActsTest {
protected:
    // A copy of the templates the test may spoil.
    void SetUp() override
    {
        ActsTest::SetUp();
        for (const QString& f : QDir(sourceTemplates()).entryList({QStringLiteral("*.xltx")}))
            QFile::copy(QDir(sourceTemplates()).filePath(f), templates.filePath(f));
        acts = ExcelActs{ActFiles{templates.path(), [this](const QString& name) { return out.filePath(name); }, opener}};
    }
    void spoilOption(const QString& file, int row, int col, const QString& text)
    {
        xlsx::Workbook book = xlsx::Workbook::open(templates.filePath(file));
        book.sheet(QStringLiteral("Опції"))->setText(row, col, text);
        book.saveAs(templates.filePath(file));
    }
    void expectOneMessage(widgets::MessageKind kind, const QString& text)
    {
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last()->kind, kind);
        EXPECT_EQ(messages.last()->text, text);
        EXPECT_EQ(messages.last()->caption, kReportCaption);
    }
    QTemporaryDir templates;
    std::function<bool(const QString&)> opener;
};

TEST_F(ActFailureTest, AMissingTemplateOrSheetIsABadlyPreparedTemplate)
{
    QFile::remove(templates.filePath(QStringLiteral("restricted_act_cost_house.xltx")));
    EXPECT_FALSE(routines.ReportSummaryAct(true));
    expectOneMessage(widgets::MessageKind::Stop, kBadTemplateText);
    messages.reset();
    // A template without the act's sheet: another act's.
    QFile::copy(templates.filePath(QStringLiteral("Titul.xltx")), templates.filePath(QStringLiteral("restricted_act_cost_house.xltx")));
    EXPECT_FALSE(routines.ReportSummaryAct(true));
    expectOneMessage(widgets::MessageKind::Stop, kBadTemplateText);
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ActFailureTest, UnreadableOptionsAreABadlyPreparedTemplate)
{
    const std::tuple<int, int, QString> spoils[] = {{1, 2, QStringLiteral("третій")}, {1, 3, QStringLiteral("12,5")}};
    const QString file = QStringLiteral("restricted_act_cost_house.xltx");
    for (const auto& [row, col, text] : spoils) {
        QFile::remove(templates.filePath(file));
        QFile::copy(QDir(sourceTemplates()).filePath(file), templates.filePath(file));
        spoilOption(QStringLiteral("restricted_act_cost_house.xltx"), row, col, text);
        messages.reset();
        EXPECT_FALSE(routines.ReportSummaryAct(true));
        expectOneMessage(widgets::MessageKind::Stop, kBadTemplateText);
    }
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ActFailureTest, AFieldTheQueryLacksStopsTheActAndLeavesNoFile)
{
    xlsx::Workbook book = xlsx::Workbook::open(templates.filePath(QStringLiteral("restricted_act_cost_house.xltx")));
    const auto p = testing::placeOf(book, query::OBJECTS, QStringLiteral("VOLUME"));
    ASSERT_TRUE(p);
    // The field row of VOLUME in the list block: rename it.
    xlsx::Worksheet* o = book.sheet(QStringLiteral("Опції"));
    for (int r = 1; r <= o->usedRange().lastRow; ++r)
        if (o->cell(r, 1).text == QStringLiteral("VOLUME"))
            o->setText(r, 1, QStringLiteral("NO_SUCH_FIELD"));
    book.saveAs(templates.filePath(QStringLiteral("restricted_act_cost_house.xltx")));
    EXPECT_FALSE(routines.ReportSummaryAct(true));
    expectOneMessage(widgets::MessageKind::Stop, kReportFailedText);
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ActFailureTest, AnActHeldOpenByASpreadsheetProgramIsNotReplaced)
{
    const QString target = out.filePath(QStringLiteral("код_4711_Зведений_оцінювальний_акт.xlsx"));
    ASSERT_TRUE(routines.ReportSummaryAct(true));
    const QByteArray before = [&] { QFile f(target); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QFile lock(out.filePath(QStringLiteral(".~lock.код_4711_Зведений_оцінювальний_акт.xlsx#")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    EXPECT_FALSE(routines.ReportSummaryAct(true));
    expectOneMessage(widgets::MessageKind::Warning, documentOpenText(target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ActFailureTest, WithoutAProgramToOpenItTheActIsStillSavedAndItsPlaceTold)
{
    opener = [](const QString&) { return false; };
    acts = ExcelActs{ActFiles{templates.path(), [this](const QString& name) { return out.filePath(name); }, opener}};
    EXPECT_TRUE(routines.ReportSummaryAct(true));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last()->text.startsWith(kNoSpreadsheetProgramText));
    EXPECT_TRUE(messages.last()->text.contains(acts.lastOutput()));
    EXPECT_TRUE(QFileInfo::exists(acts.lastOutput()));
}

TEST_F(ActFailureTest, ALetterOfNoKnownKindMakesNoElementsActAndSaysNothing)
{
    fb::execute(*transaction, QStringLiteral("update OBJECTS set B_TYPE = 4 where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'"));
    EXPECT_FALSE(routines.ReportConstrElements(true));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(outputFiles().isEmpty());
}

} // namespace
} // namespace reports

// ------------------------------------------------------------------ a real reader

namespace reports {
namespace {

// Every act opened by a real spreadsheet program: LibreOffice converts each
// saved workbook to PDF headless, and a workbook it cannot read fails. With
// TX_KEEP_ACTS set, the acts and their PDFs are kept in that folder.
TEST_F(ActsTest, EveryActOpensInASpreadsheetProgram)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is needed: scripts/install-deps installs it";
    {
        fb::ScopedTransaction tr(attachment);
        testing::writeSettlementObject(tr, 700, 1, 15000, 12000);
        tr.commit();
    }
    QStringList files;
    const ActKind kinds[] = {ActKind::FrontPage, ActKind::SummaryAct, ActKind::BuildingsAct, ActKind::HouseAct,
                             ActKind::ConstrElements, ActKind::Analogs, ActKind::BySettlements, ActKind::Characteristic};
    for (ActKind kind : kinds) {
        routines.setSettings({});
        ASSERT_TRUE(routines.run(kind, true, {1, true, -1, {}, {}}));
        files << acts.lastOutput();
    }
    subject.letter = QStringLiteral("Б"); // an outbuilding's elements use the other template
    ASSERT_TRUE(routines.ReportConstrElements(true));
    files << acts.lastOutput();

    QTemporaryDir pdfs;
    QProcess p;
    p.setProgram(soffice);
    p.setArguments(QStringList{QStringLiteral("-env:UserInstallation=file://") + pdfs.filePath(QStringLiteral("profile")),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                               QStringLiteral("--outdir"), pdfs.path()} + files);
    p.start();
    ASSERT_TRUE(p.waitForFinished(240000)) << "LibreOffice did not finish";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The values LibreOffice reads from the summary act (a reader may mend a damaged file silently).
    QProcess csv;
    csv.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") + pdfs.filePath(QStringLiteral("profile")),
                                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                   QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), QStringLiteral("--outdir"),
                                   pdfs.path(), files[1]});
    ASSERT_TRUE(csv.waitForFinished(120000));
    QFile text(QDir(pdfs.path()).filePath(QFileInfo(files[1]).completeBaseName() + QStringLiteral(".csv")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString read = QString::fromUtf8(text.readAll());
    double total = 0;
    for (const auto& l : testing::kReportLetters)
        total += l.rebuildPrice;
    EXPECT_TRUE(read.contains(QStringLiteral("Броварське бюро технічної інвентаризації")));
    EXPECT_TRUE(read.contains(MoneyToWords(roundToHryvnias(total)))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("Житловий будинок")));

    const QString keep = qEnvironmentVariable("TX_KEEP_ACTS");
    for (const QString& file : files) {
        const QFileInfo pdf(QDir(pdfs.path()).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf")));
        EXPECT_TRUE(pdf.exists()) << file.toStdString();
        EXPECT_GT(pdf.size(), 1000) << file.toStdString();
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            QFile::copy(file, QDir(keep).filePath(QFileInfo(file).fileName()));
            QFile::copy(pdf.absoluteFilePath(), QDir(keep).filePath(pdf.fileName()));
        }
    }
}

} // namespace
} // namespace reports
