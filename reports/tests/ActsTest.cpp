// Each spreadsheet act made from the prepared object, read back from the
// saved workbook at the places its "Опції" sheet names; and each failure of
// an act with its message, leaving no file behind.
#include "reports/acts/ExcelActs.h"
#include "reports/data/report_fields.h"
#include "reports/testing/ActReading.h"
#include "reports/testing/LibreOffice.h"
#include "reports/testing/ReportTest.h"

#include "platform/fb/Statement.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <map>

namespace reports {
namespace {

using testing::placeOf;

// Gives the reports/templates folder of the source tree, taken from TX_SOURCE_DIR when it is set
// and from the compiled-in default otherwise.
QString sourceTemplates()
{
    return QDir(qEnvironmentVariable("TX_SOURCE_DIR", QStringLiteral(TX_SOURCE_DIR_DEFAULT))).filePath(QStringLiteral("reports/templates"));
}

// Fixture for the spreadsheet acts. It adds routines that write every act through an ExcelActs
// into a temporary folder, and helpers that find a field's cell through placeOf.
class ActsTest : public testing::ReportTest {
protected:
    void SetUp() override
    {
        // Acts are made under the Ukrainian locale; TearDown puts the C locale back so later tests
        // in the same process start from it.
        QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        // Must run before any act: it commits the prepared object and starts the transaction the
        // form reads through.
        prepare();
        routines.setSpreadsheetActs(&acts);
    }
    void TearDown() override
    {
        // Restored first; the base TearDown then closes the form and checks that no scripted
        // message failed.
        QLocale::setDefault(QLocale::c());
        ReportTest::TearDown();
    }

    // Hidden files are listed as well, so a hidden file left in the output folder still counts in
    // the no-file checks.
    QStringList outputFiles() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    // Runs the act's routine and reads the saved workbook back.
    xlsx::Workbook make(ActKind act, ReportSettings settings = {}, const SettlementSelection& s = {})
    {
        // Set on every call, so a default ReportSettings resets whatever an earlier make in the
        // same test chose.
        routines.setSettings(settings);
        // true asks for the spreadsheet act (ActFormsTest passes false for the printed one); on
        // failure the last shown message is printed with it.
        EXPECT_TRUE(routines.run(act, true, s)) << (messages.last() ? messages.last()->text.toStdString() : "");
        // A successful act must show no message at all; a warning fails the test too.
        EXPECT_TRUE(messages.shown().isEmpty());
        // lastOutput is the path ExcelActs last saved to, inside the temporary folder out.
        return xlsx::Workbook::open(acts.lastOutput());
    }
    // The value at the place of a field (a list field: `index` rows below its start).
    static xlsx::CellValue at(const xlsx::Workbook& book, const QString& sheet, const QString& query, const QString& field,
                              int index = 0)
    {
        // placeOf gives the template's row and column of the field; for a list field that is the
        // first list row, so index counts rows down from it.
        const auto p = placeOf(book, query, field);
        EXPECT_TRUE(p.has_value()) << query.toStdString() << "." << field.toStdString();
        // A missing place has already failed the test; an empty value is returned so the caller
        // can go on.
        if (!p)
            return {};
        return book.sheet(sheet)->cell(p->row + index, p->col);
    }
    static QStringList listColumn(const xlsx::Workbook& book, const QString& sheet, const QString& query,
                                  const QString& field, int rows)
    {
        // Reads rows cells straight down from the field's place; asking for more rows than the
        // list has yields empty strings, which is how a list's end is checked.
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << at(book, sheet, query, field, i).toString();
        return values;
    }

    // The folder every act is saved into, removed with the fixture; its filePath is the naming
    // function ExcelActs receives.
    QTemporaryDir out;
    // The third ActFiles member is left empty here; ActFailureTest passes its opener there.
    ExcelActs acts{ActFiles{sourceTemplates(), [this](const QString& name) { return out.filePath(name); }, {}}};
    // Uses the form and subject of ReportTest, which are constructed before this member as
    // base-class members.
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
    // The expected total is summed from kReportLetters, so it follows any change to the shared
    // figures.
    double total = 0;
    for (const auto& l : testing::kReportLetters)
        total += l.rebuildPrice;
    // The totals row was written before the list grew and moved down with it.
    const auto place = placeOf(book, query::OBJ, QStringLiteral("REBUILD_PRICE_ALL"));
    ASSERT_TRUE(place);
    const xlsx::Worksheet* sheet = book.sheet(kSummarySheet);
    // The list grew from one template row to five, so four rows were inserted and the totals row
    // sits four below its template place.
    EXPECT_DOUBLE_EQ(sheet->cell(place->row + 4, place->col).number, total);
    EXPECT_EQ(sheet->cell(place->row + 4, 1).text, QStringLiteral("Разом по об'єкту:"));
    const auto words = placeOf(book, query::OBJ, QStringLiteral("REBUILD_PRICE_ALL_STR"));
    // The spelled total must equal MoneyToWords of the rounded figure, moved down by the same four
    // rows.
    EXPECT_EQ(sheet->cell(words->row + 4, words->col).text, MoneyToWords(roundToHryvnias(total)));
    EXPECT_EQ(at(book, kSummarySheet, query::OBJ, QStringLiteral("NAME_ZOV")).text, testing::kBureauName);
    // The options sheet that drives the filling is saved hidden.
    EXPECT_TRUE(book.sheet(QStringLiteral("Опції"))->isHidden());
    // Inserted rows keep the list row's style.
    const auto letterPlace = placeOf(book, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"));
    // Row +3 is one of the inserted rows; its style must equal the template row's.
    EXPECT_EQ(sheet->styleOf(letterPlace->row + 3, letterPlace->col), sheet->styleOf(letterPlace->row, letterPlace->col));
    EXPECT_TRUE(sheet->mergedRanges().size() > 0);
}

TEST_F(ActsTest, SummingTheLettersOfOneBuildingGivesOneRowForTheHouse)
{
    const xlsx::Workbook book = make(ActKind::SummaryAct, {1, 1, 1});
    const QStringList letters = listColumn(book, kSummarySheet, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"), 4);
    // With summing on, the house А and its extension а1 share one row, which leaves four rows.
    EXPECT_EQ(letters, QStringList({"А, а1", "Б", "Г", "В"}));
    // The row below the four is the totals row.
    const auto p = placeOf(book, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"));
    EXPECT_EQ(book.sheet(kSummarySheet)->cell(p->row + 4, 1).text, QStringLiteral("Разом по об'єкту:"));
}

TEST_F(ActsTest, HouseActListsOnlyTheHouseAndItsExtensions)
{
    // The current letter is the extension, yet the act must list the whole house: А and а1.
    subject.letter = QStringLiteral("а1");
    const xlsx::Workbook book = make(ActKind::HouseAct);
    const QString sheet = QStringLiteral("Оцінювальний акт");
    // The third value must be empty, showing that the list stops after two rows.
    EXPECT_EQ(listColumn(book, sheet, query::OBJECTS, QStringLiteral("OBJ_SUB_CODE"), 3),
              QStringList({"А", "а1", ""}));
    // Index 1 is the row of а1.
    EXPECT_DOUBLE_EQ(at(book, sheet, query::OBJECTS, QStringLiteral("REBUILD_PRICE"), 1).number, 18250.50);
    EXPECT_EQ(QFileInfo(acts.lastOutput()).fileName(), QStringLiteral("код_4711_Оцінювальний_акт_будинка_та_прибудов.xlsx"));
}

TEST_F(ActsTest, HouseActTotalsTheRowsItListsInFiguresAndWords)
{
    // With or without a current letter, the total is that of the house and its extension, not of the object.
    const double house = testing::kReportLetters[0].rebuildPrice + testing::kReportLetters[1].rebuildPrice;
    const double houseInvent = testing::kReportLetters[0].inventPrice + testing::kReportLetters[1].inventPrice;
    const QString sheet = QStringLiteral("Оцінювальний акт");
    // No letter, the house letter and the extension letter must all give the same totals.
    for (const QString& letter : {QString(), QStringLiteral("А"), QStringLiteral("а1")}) {
        subject.letter = letter;
        const xlsx::Workbook book = make(ActKind::HouseAct);
        const auto total = placeOf(book, query::OBJ, QStringLiteral("REBUILD_PRICE_MAIN"));
        const auto invent = placeOf(book, query::OBJ, QStringLiteral("INVENT_PRICE_MAIN"));
        const auto words = placeOf(book, query::OBJ, QStringLiteral("REBUILD_PRICE_MAIN_STR"));
        const auto inventWords = placeOf(book, query::OBJ, QStringLiteral("INVENT_PRICE_MAIN_STR"));
        ASSERT_TRUE(total && invent && words && inventWords);
        const xlsx::Worksheet* s = book.sheet(sheet);
        // The template's total lies under a one-row list; two rows were listed.
        EXPECT_DOUBLE_EQ(s->cell(total->row + 1, total->col).number, house) << letter.toStdString();
        EXPECT_DOUBLE_EQ(s->cell(invent->row + 1, invent->col).number, houseInvent) << letter.toStdString();
        EXPECT_EQ(s->cell(words->row + 1, words->col).text, MoneyToWords(roundToHryvnias(house)));
        EXPECT_EQ(s->cell(inventWords->row + 1, inventWords->col).text, MoneyToWords(roundToHryvnias(houseInvent)));
        EXPECT_EQ(s->cell(total->row + 1, 1).text, QStringLiteral("Разом по будинку з прибудовами:"));
    }
}

TEST_F(ActsTest, SecondListOfTheBuildingsActMovesDownWithTheFirst)
{
    const xlsx::Workbook book = make(ActKind::BuildingsAct);
    const QString sheet = QStringLiteral("Оцінювальний акт");
    // The outbuildings Б and Г fill the first list, OBJECTS_2.
    EXPECT_EQ(listColumn(book, sheet, query::OBJECTS_2, QStringLiteral("OBJ_SUB_CODE"), 2), QStringList({"Б", "Г"}));
    // The template places the structures as if there were one outbuilding.
    const auto second = placeOf(book, query::OBJECTS_3, QStringLiteral("OBJ_SUB_CODE"));
    ASSERT_TRUE(second);
    // OBJECTS_3's template place assumes one outbuilding row. With two, one row was inserted, so
    // the first structure В lands one row lower.
    EXPECT_EQ(book.sheet(sheet)->cell(second->row + 1, second->col).text, QStringLiteral("В"));
    // After that shift the structures' heading sits in column A of the second list's template row,
    // directly above В.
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
    // Counts the rows each element group view holds for letter А of object 100. The counts add up
    // to the expected list length, and the groups that have rows are noted in order.
    for (int g = 1; g <= kElementGroupCount; ++g) {
        const int n = static_cast<int>(fb::selectValue(*transaction,
            QStringLiteral("select count(*) from %1 where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'").arg(elementGroupView(g))).toInt());
        expectedRows += n;
        if (n > 0)
            groupsWithRows << g;
    }
    // Needs enough element rows for a gap between groups to show.
    ASSERT_GT(expectedRows, 5);
    const xlsx::Worksheet* s = book.sheet(sheet);
    QList<int> numbers;
    // Every row of the joined list must have a name. Numbers are read only where the number cell
    // is filled, and they must equal the non-empty groups in order.
    for (int i = 0; i < expectedRows; ++i) {
        EXPECT_FALSE(s->cell(name->row + i, name->col).text.isEmpty()) << "row " << name->row + i;
        if (!s->cell(name->row + i, number->col).isEmpty())
            numbers << static_cast<int>(s->cell(name->row + i, number->col).number);
    }
    EXPECT_EQ(numbers, groupsWithRows);
    // The weights' sum comes right after the last element row, so no blank row was left between
    // groups or after them.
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
    // Analogs run across columns from the template column, one per analog; DELTA must stay a
    // number even when it is zero.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s->cell(code->row, code->col + k).text, codes[k]);
        EXPECT_EQ(s->cell(delta->row, delta->col + k).kind, xlsx::CellValue::Kind::Number);
        EXPECT_DOUBLE_EQ(s->cell(delta->row, delta->col + k).number, deltas[k]);
    }
    // The fifth column stays empty: at most four analogs are shown.
    EXPECT_TRUE(s->cell(code->row, code->col + 4).isEmpty());
}

TEST_F(ActsTest, TitlePageListsTheOwners)
{
    const xlsx::Workbook book = make(ActKind::FrontPage);
    EXPECT_EQ(QFileInfo(acts.lastOutput()).fileName(), QStringLiteral("код_4711_Титульна_сторінка.xlsx"));
    const QString sheet = QStringLiteral("Тітул");
    // The third owner's row shows "юр. " with nothing after it.
    EXPECT_EQ(listColumn(book, sheet, query::TitulOwners, QStringLiteral("FULL_OWNER_NAME"), 3),
              QStringList({"фіз. Петренко Іван Михайлович", "фіз. Петренко Марія Іванівна", "юр. "}));
    // FULL_OWNER_DESC joins its parts with a semicolon.
    EXPECT_EQ(at(book, sheet, query::TitulOwners, QStringLiteral("FULL_OWNER_DESC")).text, QStringLiteral("14.03.1960;1234567890"));
    EXPECT_EQ(at(book, sheet, query::TitulOwners, QStringLiteral("OWNER_PERSENT_STR"), 1).text, QStringLiteral("1/2"));
    // The owner's name spans A:E on every row.
    const auto p = placeOf(book, query::TitulOwners, QStringLiteral("FULL_OWNER_NAME"));
    const auto merges = book.sheet(sheet)->mergedRanges();
    // Row +2 is an inserted row, so the A:E merge must have been copied to it.
    EXPECT_NE(std::find(merges.begin(), merges.end(), xlsx::MergedRange{p->row + 2, 1, p->row + 2, 5}), merges.end());
}

TEST_F(ActsTest, CharacteristicHasARowPerLetter)
{
    const xlsx::Workbook book = make(ActKind::Characteristic);
    const QString sheet = QStringLiteral("Хар-ка буд., госп. будів. та сп");
    QStringList letters = listColumn(book, sheet, query::Materials, QStringLiteral("OBJ_SUB_CODE"), 5);
    // Sorted before comparing, so the check does not depend on the order of the query's rows.
    letters.sort();
    EXPECT_EQ(letters, QStringList({"А", "Б", "В", "Г", "а1"}));
}

TEST_F(ActsTest, SettlementSummaryGrowsAndItsTotalsFollow)
{
    {
        // Five more objects with rising prices are committed in their own transaction before the
        // act is made.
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
    // The totals row is one below the spacer. Its SUM covers the list row through the spacer, so
    // the formula's range was rewritten as rows were inserted.
    EXPECT_EQ(s->formula(p->row + 6, p->col), QStringLiteral("SUM(G%1:G%2)").arg(p->row).arg(p->row + 5));
    EXPECT_EQ(at(book, sheet, query::FullSumma, QStringLiteral("FULL_CITY_NAME")).text, QStringLiteral("с. Велика Димерка"));
}

TEST_F(ActsTest, AnEmptyListLeavesItsRowBlank)
{
    {
        fb::ScopedTransaction tr(attachment);
        // Adds the bare object 250 for the cases without outbuildings and structures.
        testing::writeBareReportObject(tr, 250, 4250);
        tr.commit();
    }
    // Runs in the fixture's transaction, which the form reads through, so the title page of object
    // 100 finds no owners.
    fb::execute(*transaction, QStringLiteral("delete from OBJ_OWNER where ID_OBJ = 100"));
    const struct {
        const char* name;
        ActKind act;
        double object;
        const char* letter;
        QString query;
        QStringList fields;
    } cases[] = {
        {"an object without owners", ActKind::FrontPage, 100, "А", query::TitulOwners,
         {"FULL_OWNER_NAME", "FULL_OWNER_DESC", "OWNER_PERSENT_STR"}},
        {"the house act for a shed", ActKind::HouseAct, 100, "Б", query::OBJECTS,
         {"NUMBER_ORDER", "OBJ_SUB_CODE", "NAME_OBJECT", "REBUILD_PRICE", "INVENT_PRICE"}},
        {"an object without outbuildings", ActKind::BuildingsAct, 250, "А", query::OBJECTS_2,
         {"OBJ_SUB_CODE", "NAME_OBJECT", "QUANTITY", "REBUILD_PRICE"}},
        {"an object without structures", ActKind::BuildingsAct, 250, "А", query::OBJECTS_3,
         {"OBJ_SUB_CODE", "SINGLE_NOTES", "QUANTITY", "REBUILD_PRICE"}},
    };
    // Each case points the subject at its object and letter, then checks that every listed field
    // of the list's template row stays blank.
    for (const auto& c : cases) {
        subject.listObject = subject.edited = c.object;
        subject.letter = QString::fromUtf8(c.letter);
        const xlsx::Workbook book = make(c.act);
        // actTemplate gives each act's sheet name, so one loop serves different acts.
        const QString sheet = actTemplate(c.act).sheet;
        for (const QString& field : c.fields)
            EXPECT_TRUE(at(book, sheet, c.query, field).isEmpty()) << c.name << ": " << field.toStdString();
    }
}

// ------------------------------------------------------------------ failures

class ActFailureTest : public ActsTest {
protected:
    // A copy of the templates the test may spoil.
    void SetUp() override
    {
        // Assigning to acts below keeps its address, so the pointer routines received in
        // ActsTest::SetUp still reaches the rebuilt object.
        ActsTest::SetUp();
        // Copies every template into a private folder, so tests can delete or spoil them without
        // touching the source tree.
        for (const QString& f : QDir(sourceTemplates()).entryList({QStringLiteral("*.xltx")}))
            QFile::copy(QDir(sourceTemplates()).filePath(f), templates.filePath(f));
        // opener is still empty at this point; a test that sets it must build acts again.
        acts = ExcelActs{ActFiles{templates.path(), [this](const QString& name) { return out.filePath(name); }, opener}};
    }
    void spoilOption(const QString& file, int row, int col, const QString& text)
    {
        // Rewrites one cell of the copy's options sheet and saves over the copy.
        xlsx::Workbook book = xlsx::Workbook::open(templates.filePath(file));
        book.sheet(QStringLiteral("Опції"))->setText(row, col, text);
        book.saveAs(templates.filePath(file));
    }
    void expectOneMessage(widgets::MessageKind kind, const QString& text)
    {
        // Exactly one message must be shown, of the given kind and text, under the report caption.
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
    // First case: the template file is missing.
    QFile::remove(templates.filePath(QStringLiteral("restricted_act_cost_house.xltx")));
    EXPECT_FALSE(routines.ReportSummaryAct(true));
    expectOneMessage(widgets::MessageKind::Stop, kBadTemplateText);
    // Cleared so the second case is judged by its own message alone.
    messages.reset();
    // A template without the act's sheet: another act's.
    QFile::copy(templates.filePath(QStringLiteral("Titul.xltx")), templates.filePath(QStringLiteral("restricted_act_cost_house.xltx")));
    EXPECT_FALSE(routines.ReportSummaryAct(true));
    expectOneMessage(widgets::MessageKind::Stop, kBadTemplateText);
    // Neither failure may leave a file in the output folder.
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ActFailureTest, UnreadableOptionsAreABadlyPreparedTemplate)
{
    const std::tuple<int, int, QString> spoils[] = {{1, 2, QStringLiteral("третій")}, {1, 3, QStringLiteral("12,5")}};
    const QString file = QStringLiteral("restricted_act_cost_house.xltx");
    // Each spoil starts from a fresh copy of the template, so only one options cell is wrong at a
    // time.
    for (const auto& [row, col, text] : spoils) {
        QFile::remove(templates.filePath(file));
        QFile::copy(QDir(sourceTemplates()).filePath(file), templates.filePath(file));
        spoilOption(QStringLiteral("restricted_act_cost_house.xltx"), row, col, text);
        // Reset before each run so that expectOneMessage sees only this spoil's message.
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
    // Every options row naming VOLUME is renamed, so the query lacks the field wherever the
    // template asks for it.
    for (int r = 1; r <= o->usedRange().lastRow; ++r)
        if (o->cell(r, 1).text == QStringLiteral("VOLUME"))
            o->setText(r, 1, QStringLiteral("NO_SUCH_FIELD"));
    book.saveAs(templates.filePath(QStringLiteral("restricted_act_cost_house.xltx")));
    EXPECT_FALSE(routines.ReportSummaryAct(true));
    // A different message from a bad template: here the template reads, but filling it fails.
    expectOneMessage(widgets::MessageKind::Stop, kReportFailedText);
    EXPECT_TRUE(outputFiles().isEmpty());
}

TEST_F(ActFailureTest, AnActHeldOpenByASpreadsheetProgramIsNotReplaced)
{
    const QString target = out.filePath(QStringLiteral("код_4711_Зведений_оцінювальний_акт.xlsx"));
    ASSERT_TRUE(routines.ReportSummaryAct(true));
    // Keeps the first act's bytes so the second run can be shown to leave them unchanged.
    const QByteArray before = [&] { QFile f(target); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // A LibreOffice-style lock file beside the act marks it as open in a spreadsheet program.
    QFile lock(out.filePath(QStringLiteral(".~lock.код_4711_Зведений_оцінювальний_акт.xlsx#")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    EXPECT_FALSE(routines.ReportSummaryAct(true));
    // A warning, not a stop, and it names the held file.
    expectOneMessage(widgets::MessageKind::Warning, documentOpenText(target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ActFailureTest, WithoutAProgramToOpenItTheActIsStillSavedAndItsPlaceTold)
{
    // An opener that reports failure for every file.
    opener = [](const QString&) { return false; };
    // acts must be rebuilt, because the copy made in SetUp took the empty opener.
    acts = ExcelActs{ActFiles{templates.path(), [this](const QString& name) { return out.filePath(name); }, opener}};
    EXPECT_TRUE(routines.ReportSummaryAct(true));
    ASSERT_EQ(messages.shown().size(), 1);
    // The act is still saved, and the message gives its path after the fixed text.
    EXPECT_TRUE(messages.last()->text.startsWith(kNoSpreadsheetProgramText));
    EXPECT_TRUE(messages.last()->text.contains(acts.lastOutput()));
    EXPECT_TRUE(QFileInfo::exists(acts.lastOutput()));
}

TEST_F(ActFailureTest, ALetterOfNoKnownKindMakesNoElementsActAndSaysNothing)
{
    // Giving letter А a B_TYPE the elements act does not handle makes it return false with no
    // message and no file.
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

using testing::convertWithLibreOffice;

// Acts opened by a real spreadsheet program: LibreOffice converts the saved
// workbooks to PDF headless, and the printed pages are read back. With
// TX_KEEP_ACTS set, the acts and their PDFs are kept in that folder.
class ActsInLibreOfficeTest : public ActsTest {
protected:
    // An act's kind and the path of its copy in the given folder.
    struct Made {
        ActKind act;
        QString file;
    };
    // Every act of the object (its letters' elements with the house's and the
    // outbuilding's template), each copied under its own name into `folder`.
    std::vector<Made> everyAct(double id, const QString& house, const QString& outbuilding, const QString& folder)
    {
        subject.listObject = subject.edited = id;
        std::vector<Made> made;
        // All eight kinds, each made for the house letter.
        const ActKind kinds[] = {ActKind::FrontPage, ActKind::SummaryAct, ActKind::BuildingsAct, ActKind::HouseAct,
                                 ActKind::ConstrElements, ActKind::Analogs, ActKind::BySettlements, ActKind::Characteristic};
        QDir().mkpath(folder);
        auto keep = [&](ActKind kind) {
            const QString copy = QDir(folder).filePath(QFileInfo(acts.lastOutput()).fileName());
            EXPECT_TRUE(QFile::copy(acts.lastOutput(), copy));
            made.push_back({kind, copy});
        };
        for (ActKind kind : kinds) {
            // Letter and settings are set again before every act, so nothing an earlier run chose
            // carries over.
            subject.letter = house;
            routines.setSettings({});
            EXPECT_TRUE(routines.run(kind, true, {1, true, -1, {}, {}}));
            keep(kind);
        }
        // The elements act is made once more for the outbuilding letter; an empty outbuilding
        // skips it.
        if (!outbuilding.isEmpty()) {
            subject.letter = outbuilding;
            EXPECT_TRUE(routines.ReportConstrElements(true));
            keep(ActKind::ConstrElements);
        }
        EXPECT_TRUE(messages.shown().isEmpty()) << (messages.last() ? messages.last()->text.toStdString() : "");
        return made;
    }
    // The PDFs of the acts, kept when TX_KEEP_ACTS names a folder.
    QStringList printed(const std::vector<Made>& made, const QString& folder)
    {
        QStringList files;
        for (const Made& m : made)
            files << m.file;
        // Collects the copies' paths and hands them to the overload below.
        return printed(files, folder);
    }
    QStringList printed(const QStringList& files, const QString& folder)
    {
        // Converts all the files into folder and returns the paths it made; callers compare their
        // count with the inputs.
        const QStringList pdfs = convertWithLibreOffice(files, QStringLiteral("pdf"), folder);
        // Workbooks and PDFs are copied out only when TX_KEEP_ACTS names a folder.
        if (const QString keepIn = qEnvironmentVariable("TX_KEEP_ACTS"); !keepIn.isEmpty()) {
            QDir().mkpath(keepIn);
            for (const QString& f : files + pdfs)
                QFile::copy(f, QDir(keepIn).filePath(QFileInfo(f).fileName()));
        }
        return pdfs;
    }
    void writeObject(const std::function<void(fb::Transaction&)>& write)
    {
        // Written and committed in a transaction of its own before any act reads the object.
        fb::ScopedTransaction tr(attachment);
        write(tr);
        tr.commit();
    }
    QTemporaryDir work;
};

TEST_F(ActsInLibreOfficeTest, EveryActOpensAndReadsAsWritten)
{
    writeObject([](fb::Transaction& tr) { testing::writeSettlementObject(tr, 700, 1, 15000, 12000); });
    const std::vector<Made> made = everyAct(testing::kReportObjectId, QStringLiteral("А"), QStringLiteral("Б"), work.path());
    const QStringList pdfs = printed(made, work.filePath(QStringLiteral("pdf")));
    // One PDF per act, and each must be larger than 1000 bytes.
    ASSERT_EQ(pdfs.size(), static_cast<qsizetype>(made.size()));
    for (const QString& pdf : pdfs)
        EXPECT_GT(QFileInfo(pdf).size(), 1000) << pdf.toStdString();
    // The values LibreOffice reads from the summary act (a reader may mend a damaged file silently).
    const QStringList csv = convertWithLibreOffice({made[1].file}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                                                   work.filePath(QStringLiteral("csv")));
    // made[1] is the summary act, the second kind in everyAct's order, and it is the only file
    // converted to CSV.
    ASSERT_EQ(csv.size(), 1);
    QFile text(csv.first());
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString read = QString::fromUtf8(text.readAll());
    double total = 0;
    for (const auto& l : testing::kReportLetters)
        total += l.rebuildPrice;
    EXPECT_TRUE(read.contains(QStringLiteral("Броварське бюро технічної інвентаризації")));
    EXPECT_TRUE(read.contains(MoneyToWords(roundToHryvnias(total)))) << read.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("Житловий будинок")));
}

// The figures of a page as digits ("999 999 999,99" and "999,999,999.99" both give "99999999999").
QSet<QString> moneyFigures(const QString& page)
{
    // A figure is one to three digits, then groups of three after a space, a no-break space, a
    // narrow no-break space, a comma or a point, and finally two decimals. The lookarounds keep a
    // match from starting or ending inside a longer number.
    static const QRegularExpression figure(QStringLiteral(R"((?<![\d.,])\d{1,3}(?:[ \x{00a0}\x{202f},.]\d{3})*[,.]\d{2}(?!\d))"));
    QSet<QString> found;
    for (auto it = figure.globalMatch(page); it.hasNext();)
        found.insert(it.next().captured(0).remove(QRegularExpression(QStringLiteral(R"(\D)"))));
    return found;
}

TEST_F(ActsInLibreOfficeTest, TheLargestFiguresShowWholeInEveryAct)
{
    writeObject([](fb::Transaction& tr) { testing::writeLargestFiguresObject(tr, 300, 4300); });
    const std::vector<Made> made = everyAct(300, QStringLiteral("А"), QStringLiteral("Б"), work.path());
    const QStringList pdfs = printed(made, work.filePath(QStringLiteral("pdf")));
    ASSERT_EQ(pdfs.size(), static_cast<qsizetype>(made.size()));
    // The largest figure each act shows: a total of the object, or one letter's third of it.
    const QString whole = QStringLiteral("99999999999"), third = QStringLiteral("33333333333");
    // Analogs has no entry here, so for that act only the ### check applies.
    const std::map<ActKind, QString> largest = {
        {ActKind::FrontPage, whole}, {ActKind::SummaryAct, whole}, {ActKind::BuildingsAct, whole},
        {ActKind::HouseAct, third}, {ActKind::ConstrElements, third}, {ActKind::BySettlements, whole},
        {ActKind::Characteristic, whole}};
    for (std::size_t i = 0; i < made.size(); ++i) {
        const QString all = testing::pdfPages(pdfs[static_cast<qsizetype>(i)]).join(QLatin1Char(' '));
        const std::string name = QFileInfo(made[i].file).fileName().toStdString();
        // A spreadsheet prints ### when a number is wider than its column.
        EXPECT_FALSE(all.contains(QStringLiteral("###"))) << name << ": " << all.toStdString();
        if (const auto it = largest.find(made[i].act); it != largest.end()) {
            EXPECT_TRUE(moneyFigures(all).contains(it->second)) << name << ": " << all.toStdString();
        }
    }
}

// Two words whose boxes cross (each taken a little smaller than printed,
// since the lines of one paragraph touch): a text runs over another.
bool overlap(const testing::PdfWord& a, const testing::PdfWord& b)
{
    auto inner = [](const testing::PdfWord& w) {
        // Cuts 30% of the height off the top and the bottom and 0.5 off each side, so touching
        // lines of one paragraph do not count.
        const double dy = (w.bottom - w.top) * 0.3;
        return std::tuple{w.left + 0.5, w.top + dy, w.right - 0.5, w.bottom - dy};
    };
    const auto [al, at, ar, ab] = inner(a);
    const auto [bl, bt, br, bb] = inner(b);
    // Strict comparisons: boxes that only touch do not overlap, and words on different pages never
    // do.
    return a.page == b.page && al < br && bl < ar && at < bb && bt < ab;
}

TEST_F(ActsInLibreOfficeTest, NoTextRunsOverAnotherInTheActsOfARichAndABareObject)
{
    writeObject([](fb::Transaction& tr) {
        testing::writeRichReportObject(tr, 200, 4200);
        testing::writeBareReportObject(tr, 250, 4250);
    });
    const struct {
        double id;
        const char* outbuilding;
    } objects[] = {{200, "Б"}, {250, ""}};
    for (const auto& o : objects) {
        const QString folder = work.filePath(QString::number(o.id));
        const std::vector<Made> made = everyAct(o.id, QStringLiteral("А"), QString::fromUtf8(o.outbuilding), folder);
        const QStringList pdfs = printed(made, folder + QStringLiteral("/pdf"));
        ASSERT_EQ(pdfs.size(), static_cast<qsizetype>(made.size()));
        for (const QString& pdf : pdfs) {
            const std::vector<testing::PdfWord> words = testing::pdfWords(pdf);
            ASSERT_FALSE(words.empty()) << pdf.toStdString();
            // Checks every pair of words in the PDF, quadratic in the number of words.
            for (std::size_t i = 0; i < words.size(); ++i)
                for (std::size_t j = i + 1; j < words.size(); ++j)
                    EXPECT_FALSE(overlap(words[i], words[j]))
                        << QFileInfo(pdf).fileName().toStdString() << ": \"" << words[i].text.toStdString() << "\" and \""
                        << words[j].text.toStdString() << "\" on page " << words[i].page;
            // No sample value of a template stands in for what the object lacks.
            const QString all = testing::pdfPages(pdf).join(QLatin1Char(' '));
            for (const char* sample : {"Прізвище Ім'я", "П.І.Б. виконавця", "Сума прописом", "населений пункт, вулиця"})
                EXPECT_FALSE(all.contains(QString::fromUtf8(sample))) << QFileInfo(pdf).fileName().toStdString();
            // For the bare object these words must not appear anywhere.
            if (o.id == 250) {
                for (const char* sample : {"Огорожа", "Сарай", "юр.", "фіз."})
                    EXPECT_FALSE(all.contains(QString::fromUtf8(sample))) << QFileInfo(pdf).fileName().toStdString();
            }
            // The place of the stamp stays with the signatures.
            if (all.contains(QStringLiteral("М.П."))) {
                // The page of the first "М.П." must also carry both signature captions; pdfPages
                // is indexed from zero, the words' pages from one.
                const auto page = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == QStringLiteral("М.П."); })->page;
                const QString sameAs = testing::pdfPages(pdf).at(page - 1);
                EXPECT_TRUE(sameAs.contains(QStringLiteral("Виконавець (оцінювач):")) && sameAs.contains(QStringLiteral("Перевірив:")))
                    << QFileInfo(pdf).fileName().toStdString();
            }
        }
    }
}

TEST_F(ActsInLibreOfficeTest, TheClosingRowsPrintWithTheLastRowsOfTheList)
{
    // Lists of 7 to 17 objects: somewhere among them the rows reach the foot of
    // the first page, where the totals and the signature would fall alone, in
    // the layout here and in LibreOffice's.
    QStringList files;
    std::vector<QString> lastCodes;
    // The list's template place is read from the shipped template before any act is made.
    const auto code = placeOf(xlsx::Workbook::open(QDir(sourceTemplates()).filePath(actTemplate(ActKind::BySettlements).file)),
                              query::SumObjects, QStringLiteral("INVENT_CODE"));
    ASSERT_TRUE(code);
    // Adds objects one at a time; from n = 6 on, an act is made after each, giving lists of 7 to
    // 17 rows.
    for (int n = 1; n <= 16; ++n) {
        writeObject([&](fb::Transaction& tr) { testing::writeSettlementObject(tr, 800 + n, 2, 1000.0 * n, 800.0 * n); });
        if (n < 6)
            continue;
        const xlsx::Workbook book = make(ActKind::BySettlements, {}, {1, true, -1, {}, {}});
        const int rows = n + 1; // and the prepared object
        // Notes the inventory code of the last listed row, to find its page in the PDF.
        lastCodes.push_back(book.sheet(actTemplate(ActKind::BySettlements).sheet)->cell(code->row + rows - 1, code->col).text);
        files << work.filePath(QStringLiteral("settlements_%1.xlsx").arg(rows));
        // Each act is saved to the same lastOutput, so it is copied under a name carrying its row
        // count.
        ASSERT_TRUE(QFile::copy(acts.lastOutput(), files.last()));
    }
    const QStringList pdfs = printed(files, work.filePath(QStringLiteral("pdf")));
    ASSERT_EQ(pdfs.size(), files.size());
    for (qsizetype i = 0; i < pdfs.size(); ++i) {
        const std::vector<testing::PdfWord> words = testing::pdfWords(pdfs[i]);
        // Gives the page of the first word equal to text, or 0 when there is none.
        auto pageOf = [&](const QString& text) {
            const auto w = std::find_if(words.begin(), words.end(), [&](const auto& x) { return x.text == text; });
            return w == words.end() ? 0 : w->page;
        };
        const int signature = pageOf(QStringLiteral("склав:"));
        ASSERT_GT(signature, 0) << pdfs[i].toStdString();
        // The totals, the last list row and the signature must fall on the same page.
        EXPECT_EQ(pageOf(QStringLiteral("Разом:")), signature) << pdfs[i].toStdString();
        EXPECT_EQ(pageOf(lastCodes[static_cast<std::size_t>(i)]), signature)
            << pdfs[i].toStdString() << ": " << lastCodes[static_cast<std::size_t>(i)].toStdString();
    }
}

} // namespace
} // namespace reports
