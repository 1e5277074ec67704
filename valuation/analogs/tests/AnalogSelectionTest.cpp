// The analog page's search and choice on a fresh demo database: letters are
// typed as the appraiser types them (so their geometry comes from the data
// module's reactions), the page is entered, the list is read. Expected
// figures are those of the demo reference base's description.

#include "valuation/testing/ValuationTest.h"

#include "platform/dataset/DatasetModel.h"
#include "valuation/analogs/AnalogPage.h"
#include "valuation/analogs/AnalogSelection.h"
#include "valuation/forms/ObjectPaneController.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

#include <map>

namespace valuation::testing {
namespace {

using dataset::Dataset;
using widgets::Answer;

// One row of the analog list as read back from Obj_Params_DSet: its code, its deviation (DELTA_V),
// its price (C_PRICE) and its sector number, all zero until filled.
struct Listed {
    QString code;
    double delta = 0;
    double price = 0;
    int sector = 0;
};

class AnalogSelectionTest : public ValuationTest {
protected:
    // One letter to create and type: its code, its purpose (1 unless given), the field values
    // typed into it and the NAME_CODE written before them (1 unless given).
    struct Typed {
        QString letter;
        int purpose = 1;
        std::map<QString, QVariant> typed;
        int nameCode = 1;
    };
    // One object with these letters, opened; each letter's measurements
    // typed and posted; the first letter current.
    void openWithLetters(const std::vector<Typed>& letters)
    {
        // The letters are created bare, with only purpose and code, so the object exists with all
        // of them before it opens; their measurements are typed later through the open dataset.
        std::vector<LetterSpec> bare;
        for (const Typed& t : letters) bare.push_back(bareLetter(t.purpose, 1, t.letter));
        prepareObject(std::move(bare));
        // Made with the modules, before any object opens (as the program does).
        selection = std::make_unique<AnalogSelection>(*obj, *ndi);
        ASSERT_TRUE(open(kObjectId));
        // The first two hooks only count how often the selection asks for the letters page and for
        // the calculation tab, and the tests compare these counters; the third hook is left empty.
        selection->setHooks({[this] { ++lettersPageShown; }, [this] { ++calculationTabShown; }, {}});
        Dataset& ds = obj->Obj_Main_DSet;
        for (const Typed& t : letters) {
            // Each letter is located, edited and posted on its own, with NAME_CODE set before the
            // typed fields.
            ASSERT_TRUE(locateLetter(t.letter));
            ds.edit();
            ds.field(QStringLiteral("NAME_CODE")).setValue(t.nameCode);
            for (const auto& [field, value] : t.typed) ds.field(field).setValue(value);
            ds.post();
        }
        // Search works on the current letter, so the helper leaves the first letter current.
        ASSERT_TRUE(locateLetter(letters.front().letter));
    }
    // The single-letter case always uses the letter code "А".
    void openWith(int purpose, const std::map<QString, QVariant>& typed, int nameCode = 1)
    {
        openWithLetters({{QStringLiteral("А"), purpose, typed, nameCode}});
    }
    // Rows are read by index from 0 to recordCount, so the vector keeps the list's order and the
    // tests can compare that order.
    std::vector<Listed> listed()
    {
        std::vector<Listed> out;
        Dataset& list = obj->Obj_Params_DSet;
        for (int i = 0; i < list.recordCount(); ++i) {
            const dataset::RowView row = list.rowAt(i);
            out.push_back({row.asString(QStringLiteral("CODE")), row.asDouble(QStringLiteral("DELTA_V")),
                           row.asDouble(QStringLiteral("C_PRICE")), static_cast<int>(row.asInt(QStringLiteral("SECTOR_NUMBER")))});
        }
        return out;
    }
    QStringList codes()
    {
        QStringList out;
        for (const Listed& l : listed()) out << l.code;
        return out;
    }
    // Locates the list row by OBJ_TYPE and OBJ_CODE and returns false when there is no such row;
    // ChooseBtnClick in the later tests acts on the row found here.
    bool current(int type, int code)
    {
        return obj->Obj_Params_DSet.locate(QStringList{"OBJ_TYPE", "OBJ_CODE"}, QVariantList{type, code});
    }
    // Reads a field of the current letter in Obj_Main_DSet.
    QVariant letter(const char* field) { return obj->Obj_Main_DSet.value(QString::fromLatin1(field)); }
    // The typed letter 10 x 9 of the demo description: P 38, S 90, V 270.
    void openMainDemoHouse()
    {
        // 10 x 9 gives P = 2 x (10 + 9) = 38 and S = 90, and V = 270 means a height of 270 / 90 =
        // 3, which the tests below check as H_F.
        openWith(1, {{"VOLUME", 270.0}, {"PERIMETER", 38.0}, {"AREA_FLOOR_1", 90.0}});
    }

    // Null until openWithLetters creates it, so every test opens an object first.
    std::unique_ptr<AnalogSelection> selection;
    int lettersPageShown = 0;
    int calculationTabShown = 0;
};

// ------------------------------------------------------------------ the parametric search

TEST_F(AnalogSelectionTest, AHouseListsItsAnalogsByDeviationWithTheirFigures)
{
    openMainDemoHouse();
    ASSERT_TRUE(selection->Search());
    EXPECT_TRUE(stops().isEmpty()) << stops().join('\n').toStdString();
    const std::vector<Listed> rows = listed();
    ASSERT_EQ(codes(), (QStringList{"ТИП № 1-1", "ТИП № 1-2", "ТИП № 1-3", "ТИП № 1-18"}));
    // The deviations rise row by row, so the list is ordered by deviation; each figure has two
    // decimals, hence the 0.005 tolerance.
    const double deltas[] = {1.07, 1.91, 2.00, 6.05};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i].delta, deltas[i], 0.005) << rows[i].code.toStdString();
    EXPECT_NEAR(rows[0].price, 4092.32, 0.005);
    EXPECT_NEAR(rows[1].price, 4544.94, 0.005);
    // Of the first two analogs only 1-2 reports a sector; 1-1 keeps 0.
    EXPECT_EQ(rows[1].sector, 3) << "a 16-column table gives its sector";
    EXPECT_EQ(rows[0].sector, 0);
    EXPECT_TRUE(selection->parametricSearch());
    EXPECT_EQ(selection->sortItem(), static_cast<int>(AnalogSortKey::kDeviation));
    EXPECT_EQ(selection->statusText(), kNoAnalogYetText);
    // The first row is current and the group boxes carry its weights.
    EXPECT_EQ(obj->Obj_Params_DSet.recNo(), 0);
    EXPECT_EQ(selection->analogGroupCaption(1), QStringLiteral("Стіни 23.83%"));
    EXPECT_EQ(selection->analogGroupCaption(12), QStringLiteral("Додаткове обладнання 0.6%"));
    EXPECT_EQ(lettersPageShown, 0);
}

TEST_F(AnalogSelectionTest, TheStoreyFilterKeepsHalfAStoreyAroundTheLetter)
{
    // 12 x 10 on two storeys: N = 2; 1-6 (N 1.6) is in the storey range but
    // its A range does not hold the letter's A.
    openWith(1, {{"VOLUME", 720.0}, {"PERIMETER", 44.0}, {"AREA_FLOOR_1", 120.0}, {"AREA_FLOOR_2", 120.0}});
    ASSERT_TRUE(selection->Search());
    EXPECT_EQ(codes(), (QStringList{"ТИП № 1-7", "ТИП № 1-8"}));
    Dataset& list = obj->Obj_Params_DSet;
    for (int i = 0; i < list.recordCount(); ++i) {
        const double n = list.rowAt(i).asDouble(QStringLiteral("N"));
        EXPECT_TRUE(n >= 1.5 && n <= 2.5) << n;
    }
}

TEST_F(AnalogSelectionTest, WithoutAnAnalogOfItsShapeBothFiltersWiden)
{
    // 20 x 5: A = 0.04 is in no analog's range, and no table volume is within 20 %.
    openWith(1, {{"VOLUME", 280.0}, {"PERIMETER", 50.0}, {"AREA_FLOOR_1", 100.0}});
    ASSERT_TRUE(selection->Search());
    // Both widenings are reported, the shape filter first and the show-all message after it, and
    // the search still succeeds.
    EXPECT_EQ(stops(), (QStringList{kShapeFilterOffText, kShowAllText}));
    EXPECT_EQ(codes(), (QStringList{"ТИП № 1-9", "ТИП № 1-18", "ТИП № 1-2", "ТИП № 1-3", "ТИП № 1-1"}))
        << "kinds 1 and 2 below 100 %, none of kind 3";
    EXPECT_NEAR(listed().front().delta, 31.84, 0.005);
    EXPECT_EQ(lettersPageShown, 0) << "widening messages stay on the page";
}

TEST_F(AnalogSelectionTest, APlanMoreCompactThanASquareTakesKAsOne)
{
    // A square of 60 has a perimeter of 4 x sqrt(60), about 30.98. The typed 30 is below that, so
    // the search reports the side-ratio message and goes on.
    openWith(1, {{"VOLUME", 150.0}, {"PERIMETER", 30.0}, {"AREA_FLOOR_1", 60.0}});
    ASSERT_TRUE(selection->Search());
    EXPECT_EQ(stops(), (QStringList{kSideRatioText}));
    EXPECT_EQ(codes(), (QStringList{"ТИП № 1-1", "ТИП № 1-3", "ТИП № 1-2", "ТИП № 1-18"}));
}

TEST_F(AnalogSelectionTest, ImpossibleOrMissingMeasurementsEndOnTheLettersPage)
{
    // Letter А is 30 round and 75 in area, while a square of 75 already needs about 34.64, so the
    // shape is impossible. Б has no volume, В no perimeter, and Г, of purpose 3, no base area.
    openWithLetters({{"А", 1, {{"VOLUME", 200.0}, {"PERIMETER", 30.0}, {"AREA_FLOOR_1", 75.0}}},
                     {"Б", 1, {{"PERIMETER", 30.0}, {"AREA_FLOOR_1", 50.0}}},
                     {"В", 1, {{"VOLUME", 200.0}, {"AREA_FLOOR_1", 50.0}}},
                     {"Г", 3, {{"VOLUME", 60.0}, {"PERIMETER", 20.0}}}});
    const std::pair<const char*, QString> cases[] = {
        {"А", kImpossibleShapeText}, {"Б", kNoVolumeText}, {"В", kNoPerimeterText}, {"Г", kNoBaseAreaText}};
    for (const auto& [letterCode, message] : cases) {
        // Messages and the counter are cleared for each letter, so stops() and lettersPageShown
        // hold only that letter's failure.
        messages.reset();
        lettersPageShown = 0;
        ASSERT_TRUE(locateLetter(QString::fromUtf8(letterCode)));
        EXPECT_FALSE(selection->Search()) << letterCode;
        EXPECT_EQ(stops(), QStringList{message}) << letterCode;
        EXPECT_EQ(lettersPageShown, 1) << letterCode;
    }
}

// ------------------------------------------------------------------ the keyword search

TEST_F(AnalogSelectionTest, TheKeywordSearchPutsALargerTableAnalogFirst)
{
    // A shed 6 x 4, V 60, named "Сарай" (name 7).
    openWith(3, {{"VOLUME", 60.0}, {"PERIMETER", 20.0}, {"AREA_FLOOR_1", 24.0}}, 7);
    // The count of pending changes is taken before the search, so that a keyword written into
    // KEYWORDS can be shown to add none.
    const int pending = obj->Obj_Main_DSet.pendingChangeCount();
    ASSERT_TRUE(selection->Search());
    EXPECT_TRUE(stops().isEmpty()) << stops().join('\n').toStdString();
    const std::vector<Listed> rows = listed();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ((QStringList{rows[2].code, rows[3].code}), (QStringList{"ТИП № 3-2", "ТИП № 3-7"}));
    // The first two rows must be 3-1 and 3-6, but the test accepts them in either order.
    EXPECT_TRUE((QStringList{rows[0].code, rows[1].code}).contains("ТИП № 3-1"));
    EXPECT_TRUE((QStringList{rows[0].code, rows[1].code}).contains("ТИП № 3-6"));
    // A negative deviation marks the analog that is larger than the letter.
    EXPECT_NEAR(rows[0].delta, -0.28, 0.005) << "the analog larger than the letter";
    EXPECT_NEAR(rows[2].delta, 42.50, 0.005);
    EXPECT_NEAR(rows[3].delta, 56.00, 0.005);
    EXPECT_FALSE(selection->parametricSearch());
    EXPECT_EQ(obj->Obj_Main_DSet.value(QStringLiteral("KEYWORDS")).toString(), QStringLiteral("Сарай"));
    EXPECT_EQ(obj->Obj_Main_DSet.pendingChangeCount(), pending) << "finding the keyword leaves nothing to save";
}

TEST_F(AnalogSelectionTest, AKeywordThatMatchesNothingEndsOnTheLettersPage)
{
    openWith(3, {{"VOLUME", 60.0}, {"PERIMETER", 20.0}, {"AREA_FLOOR_1", 24.0}}, 10);  // "Голубятня"
    EXPECT_FALSE(selection->Search());
    EXPECT_EQ(stops(), QStringList{kNoKeywordMatchText});
    EXPECT_EQ(lettersPageShown, 1);
    // A failed keyword search leaves the analog list empty.
    EXPECT_EQ(obj->Obj_Params_DSet.recordCount(), 0);
}

TEST_F(AnalogSelectionTest, WithoutAKeywordEveryAnalogOfThePurposeIsListed)
{
    // Name 11 carries no keyword, so all six analogs of purpose 3 are listed.
    openWith(3, {{"VOLUME", 60.0}, {"PERIMETER", 20.0}, {"AREA_FLOOR_1", 24.0}}, 11);  // no keyword
    ASSERT_TRUE(selection->Search());
    EXPECT_EQ(obj->Obj_Params_DSet.recordCount(), 6);
}

TEST_F(AnalogSelectionTest, AVerandaFindsItsAnalogsOfEveryKindAndRefusesParametricOrderings)
{
    // A veranda 4 x 2.5, V 26, named "Веранда" (name 3), purpose 2.
    openWith(2, {{"VOLUME", 26.0}, {"PERIMETER", 13.0}, {"AREA_FLOOR_1", 10.0}}, 3);
    ASSERT_TRUE(selection->Search());
    const std::vector<Listed> rows = listed();
    ASSERT_EQ(codes(), (QStringList{"ТИП № 2-1", "ТИП № 2-2", "ТИП № 2-15(3)"}));
    EXPECT_NEAR(rows[0].delta, 0.00, 0.005);
    EXPECT_EQ(rows[0].sector, 3) << "kind 4: a 16-column table";
    EXPECT_NEAR(rows[1].delta, 24.62, 0.005);
    EXPECT_NEAR(rows[1].price, 3737.33, 0.005) << "kind 5: the price from its table";
    EXPECT_NEAR(rows[2].delta, 55.77, 0.005);
    EXPECT_EQ(rows[2].price, 3720.0) << "kind 3: its own price";

    const QStringList byDeviation = codes();
    // Sort_ComboBoxChange returns the key actually in effect. For this keyword search, K and wall
    // material are refused and the deviation order stays.
    EXPECT_EQ(selection->Sort_ComboBoxChange(static_cast<int>(AnalogSortKey::kK)), static_cast<int>(AnalogSortKey::kDeviation));
    EXPECT_EQ(codes(), byDeviation) << "the list is not reordered";
    EXPECT_EQ(selection->Sort_ComboBoxChange(static_cast<int>(AnalogSortKey::kWallMaterial)),
              static_cast<int>(AnalogSortKey::kDeviation));
    // Ordering by name is allowed; refusing a key afterwards shows the name item.
    EXPECT_EQ(selection->Sort_ComboBoxChange(static_cast<int>(AnalogSortKey::kPrice)), static_cast<int>(AnalogSortKey::kPrice));
    EXPECT_EQ(selection->Sort_ComboBoxChange(static_cast<int>(AnalogSortKey::kName)), static_cast<int>(AnalogSortKey::kName));
    // A refused key falls back to the last accepted key, here the name, and not to the deviation.
    EXPECT_EQ(selection->Sort_ComboBoxChange(static_cast<int>(AnalogSortKey::kAMax)), static_cast<int>(AnalogSortKey::kName));
    Dataset& list = obj->Obj_Params_DSet;
    // The name order is checked pairwise as non-decreasing NAME_FULL.
    for (int i = 1; i < list.recordCount(); ++i)
        EXPECT_LE(list.rowAt(i - 1).asString("NAME_FULL"), list.rowAt(i).asString("NAME_FULL"));
}

TEST_F(AnalogSelectionTest, TheSortBoxOfThePageShowsTheRefusal)
{
    openWith(3, {{"VOLUME", 60.0}, {"PERIMETER", 20.0}, {"AREA_FLOOR_1", 24.0}}, 7);
    // The page is built on the selection before the search, so its sort box follows the
    // selection's sort key.
    AnalogPage page(*selection, *obj);
    ASSERT_TRUE(selection->Search());
    EXPECT_EQ(page.sortBox()->currentIndex(), 3);
    page.sortBox()->setCurrentIndex(5);  // "К"
    // Choosing a refused key snaps the box back to the index it showed.
    EXPECT_EQ(page.sortBox()->currentIndex(), 3);
    page.sortBox()->setCurrentIndex(0);
    EXPECT_EQ(obj->Obj_Params_DSet.rowAt(0).asString("CODE"), QStringLiteral("ТИП № 3-1"));
}

TEST_F(AnalogSelectionTest, TheListShowsOneUnitColumnAndTheDecidingColumnsFitA1366PixelScreen)
{
    openWith(1, {{"VOLUME", 270.0}, {"PERIMETER", 38.0}, {"AREA_FLOOR_1", 90.0}}, 1);
    AnalogPage page(*selection, *obj);
    ASSERT_TRUE(selection->Search());
    auto* grid = page.findChild<QTableView*>(QStringLiteral("DBGrid_Obj_Params"));
    ASSERT_NE(grid, nullptr);
    const auto* model = qobject_cast<const dataset::DatasetModel*>(grid->model());
    ASSERT_NE(model, nullptr);
    // When USE_TYPE_NAME is 2 the short unit names are shown, otherwise the full ones, so exactly
    // one of the two unit columns is visible.
    const bool shortNames = obj->settings().USE_TYPE_NAME == 2;
    EXPECT_EQ(grid->isColumnHidden(model->columnOf(QStringLiteral("MEASUREMENT_NAME_FULL"))), shortNames);
    EXPECT_EQ(grid->isColumnHidden(model->columnOf(QStringLiteral("MEASUREMENT_NAME_SHORT"))), !shortNames);

    // The edge starts at the row header's width and adds the width of each visible deciding
    // column; hidden columns take no room.
    int rightEdge = grid->verticalHeader()->width();
    for (const char* field : {"CODE", "NAME_FULL", "NAME_SHORT", "COMMENTS_FULL", "COMMENTS_SHORT", "DELTA_V", "C_VOLUME",
                              "C_PRICE"}) {
        const int c = model->columnOf(QString::fromLatin1(field));
        ASSERT_GE(c, 0) << field;
        if (!grid->isColumnHidden(c)) rightEdge += grid->columnWidth(c);
    }
    // The window's frame, the page's margins and the grid's border take what is left.
    EXPECT_LE(rightEdge, 1366 - 80);
}

// ------------------------------------------------------------------ choosing

TEST_F(AnalogSelectionTest, ChoosingAnAnalogCopiesItsElementsAndSavesTheLetter)
{
    openMainDemoHouse();
    ASSERT_TRUE(selection->Search());
    // 1-1 deviates by 1.07 %, within the 3 % band in which the price is taken as listed.
    ASSERT_TRUE(current(1, 1));
    const double cPrice = obj->Obj_Params_DSet.field("C_PRICE").asDouble();
    selection->ChooseBtnClick();
    EXPECT_TRUE(stops().isEmpty()) << stops().join('\n').toStdString();
    // Within 3 %: the price at the letter's shape, unchanged.
    EXPECT_EQ(letter("PRICE").toDouble(), cPrice);
    EXPECT_EQ(letter("ANALOG_TYPE").toInt(), 1);
    EXPECT_EQ(letter("ANALOG_CODE").toInt(), 1);
    EXPECT_NEAR(letter("ANALOG_DELTA").toDouble(), 1.07, 0.005);
    EXPECT_GT(group(1).recordCount(), 0) << "the analog's walls were copied";
    EXPECT_GT(letter("REBUILD_PRICE").toDouble(), 0.0);
    // Choosing saves everything: neither the object nor the data module has changes left pending.
    EXPECT_FALSE(znt->ChangesPending());
    EXPECT_FALSE(obj->Obj_Main_DSet.hasPendingChanges());
    EXPECT_EQ(calculationTabShown, 1);
    // The status text is the chosen-analog prefix followed by the analog's code.
    EXPECT_EQ(selection->statusText(), kChosenAnalogText + QStringLiteral("ТИП № 1-1"));
    // Saved: the database holds the letter's figures and the analogs
    // considered, the chosen one and the three others of the list.
    EXPECT_EQ(dbValue("select REBUILD_PRICE from OBJECTS where ID_OBJ = 100").toDouble(), letter("REBUILD_PRICE").toDouble());
    // Four rows in ANALOGS_ADDS are the whole list: 1-1 chosen plus 1-2, 1-3 and 1-18, the last
    // with its 6.05 deviation.
    EXPECT_EQ(dbValue("select count(*) from ANALOGS_ADDS where ID_OBJ = 100").toInt(), 4);
    EXPECT_EQ(dbValue("select count(*) from ANALOGS_ADDS where ID_OBJ = 100 and ANALOG_CODE = 18 and DELTA > 6").toInt(), 1);
    EXPECT_EQ(obj->Obj_Analog_DSet.recordCount(), 4);
}

TEST_F(AnalogSelectionTest, ASimplifiedAnalogFarAwayIsPricedAtTheFittedPointAndMayBeRaised)
{
    const std::map<QString, QVariant> house = {{"VOLUME", 270.0}, {"PERIMETER", 38.0}, {"AREA_FLOOR_1", 90.0}};
    // Two identical letters let one answer be tested on each: No keeps the fitted price, and Yes
    // multiplies it by 1.2 (1711.49 x 1.2 = 2053.788).
    openWithLetters({{"А", 1, house}, {"Б", 1, house}});
    const std::pair<const char*, std::pair<Answer, double>> cases[] = {{"А", {Answer::No, 1711.49}},
                                                                      {"Б", {Answer::Yes, 1711.49 * 1.2}}};
    for (const auto& [letterCode, c] : cases) {
        ASSERT_TRUE(locateLetter(QString::fromUtf8(letterCode)));
        ASSERT_TRUE(selection->Search());
        ASSERT_TRUE(current(1, 18));
        const double cPrice = obj->Obj_Params_DSet.field("C_PRICE").asDouble();
        // The next question whose text contains this fragment gets the given answer.
        messages.answerNext(c.first, QStringLiteral("спрощений об'єкт аналог"));
        selection->ChooseBtnClick();
        // 6.05 % away: the price of the point moved onto 1-18's iso-volume line.
        EXPECT_NEAR(letter("PRICE").toDouble(), c.second, 0.01) << letterCode;
        EXPECT_NE(letter("PRICE").toDouble(), cPrice);
        // The letter keeps its own shape.
        EXPECT_DOUBLE_EQ(letter("PS").toDouble(), 38.0 / 90.0);
        EXPECT_DOUBLE_EQ(letter("H_F").toDouble(), 3.0);
    }
}

TEST_F(AnalogSelectionTest, CancelOnTheRaisingFactorChoosesNothing)
{
    openMainDemoHouse();
    ASSERT_TRUE(selection->Search());
    ASSERT_TRUE(current(1, 18));
    // Cancel on that question leaves the letter without an analog and copies no elements.
    messages.answerNext(Answer::Cancel, QStringLiteral("спрощений"));
    selection->ChooseBtnClick();
    EXPECT_TRUE(letter("ANALOG_TYPE").isNull());
    EXPECT_EQ(group(0).recordCount(), 0);
}

TEST_F(AnalogSelectionTest, TheSameAnalogAgainAsksFirstAndNoChangesNothing)
{
    openMainDemoHouse();
    ASSERT_TRUE(selection->Search());
    ASSERT_TRUE(current(1, 1));
    selection->ChooseBtnClick();
    // Something of the letter's own after the choice: the repeated choice
    // would copy the analog again over it.
    group(1).first();
    group(1).edit();
    group(1).field("USER_KOEFF").setValue(1.3);
    group(1).post();
    obj->SaveObjectChanges();
    znt->SetChangesPending(false);
    const double koeff = group(1).field("KOEFF").asDouble();
    const int recalculations = obj->recalculationCount();

    ASSERT_TRUE(selection->Search());
    ASSERT_TRUE(current(1, 1)) << "the list stands on the letter's analog";
    // No to the same-analog question stops the choice: nothing is recalculated and KOEFF is kept.
    messages.answerNext(Answer::No, kSameAnalogQuestion);
    selection->ChooseBtnClick();
    EXPECT_EQ(obj->recalculationCount(), recalculations);
    EXPECT_EQ(group(1).field("KOEFF").asDouble(), koeff);

    // Yes, then the question of a new analog: No keeps everything too.
    messages.answerNext(Answer::Yes, kSameAnalogQuestion);
    messages.answerNext(Answer::No, kNewAnalogQuestion);
    selection->ChooseBtnClick();
    EXPECT_EQ(obj->recalculationCount(), recalculations);
    EXPECT_EQ(group(1).field("KOEFF").asDouble(), koeff);

    // Yes to both: the analog is copied again and the correction is gone.
    messages.answerNext(Answer::Yes, kSameAnalogQuestion);
    messages.answerNext(Answer::Yes, kNewAnalogQuestion);
    selection->ChooseBtnClick();
    EXPECT_GT(obj->recalculationCount(), recalculations);
    group(1).first();
    EXPECT_EQ(group(1).field("USER_KOEFF").asDouble(), 1.0);
}

TEST_F(AnalogSelectionTest, ANewAnalogRefusedReturnsTheListToTheLettersAnalog)
{
    openMainDemoHouse();
    ASSERT_TRUE(selection->Search());
    ASSERT_TRUE(current(1, 1));
    selection->ChooseBtnClick();
    ASSERT_TRUE(selection->Search());
    // After 1-1 has been chosen the search is repeated and 1-2 is made current, so the new-analog
    // question is asked.
    ASSERT_TRUE(current(1, 2));
    messages.answerNext(Answer::Cancel, kNewAnalogQuestion);
    selection->ChooseBtnClick();
    // Cancel keeps analog code 1 on the letter and moves the list cursor back to the row of 1-1.
    EXPECT_EQ(letter("ANALOG_CODE").toInt(), 1);
    EXPECT_EQ(obj->Obj_Params_DSet.field("OBJ_CODE").asInt(), 1);
}

TEST_F(AnalogSelectionTest, ACellarTakesTheLowFoundationWithItsAnalog)
{
    // A cellar 4 x 3, "Погріб" (name 17), purpose 6.
    openWith(6, {{"VOLUME", 27.6}, {"PERIMETER", 14.0}, {"AREA_FLOOR_1", 12.0}}, 17);
    ASSERT_TRUE(selection->Search());
    EXPECT_EQ(codes().front(), QStringLiteral("ТИП № 6-2"));
    EXPECT_NEAR(listed().front().delta, -0.12, 0.005);
    ASSERT_TRUE(current(6, 2));
    selection->ChooseBtnClick();
    // Choosing 6-2 writes a basement height of 0.65, and the foundation group's KOEFF takes the
    // same 0.65.
    EXPECT_EQ(letter("BASEMENT_HEIGHT").toDouble(), 0.65);
    ASSERT_GT(group(0).recordCount(), 0);
    // The foundation's coefficient follows the low foundation.
    EXPECT_DOUBLE_EQ(group(0).field("KOEFF").asDouble(), 0.65);
}

TEST_F(AnalogSelectionTest, AnAnalogSizedByThePerimeterNeedsOne)
{
    // A shed without a perimeter finds its analogs by their own volume.
    openWith(3, {{"VOLUME", 60.0}, {"AREA_FLOOR_1", 24.0}}, 7);
    ASSERT_TRUE(selection->Search());
    ASSERT_TRUE(current(3, 1));
    selection->ChooseBtnClick();
    EXPECT_EQ(stops(), QStringList{kEnterPerimeterText});
    EXPECT_TRUE(letter("ANALOG_TYPE").isNull());
    // 3-7 needs none.
    ASSERT_TRUE(current(3, 7));
    selection->ChooseBtnClick();
    EXPECT_EQ(letter("ANALOG_CODE").toInt(), 7);
}

// ------------------------------------------------------------------ the page in the object pane

TEST_F(AnalogSelectionTest, EnteringTheAnalogPageSearchesAndAFailureShowsTheLettersPage)
{
    // The same impossible 30 by 75 shape as letter А above, so the search fails.
    openWith(1, {{"VOLUME", 200.0}, {"PERIMETER", 30.0}, {"AREA_FLOOR_1", 75.0}});
    QTabWidget pane;
    pane.addTab(new QWidget, ObjectPaneController::tabCaption(0));
    AnalogPage* page = nullptr;
    ObjectPaneController::Hooks hooks;
    // The analog page is created only on demand and kept in page. The search hook calls Search,
    // and the selection's letters-page hook switches the pane back through the controller.
    hooks.analogPage = [&] { return page = new AnalogPage(*selection, *obj); };
    hooks.analogSearch = [&] { selection->Search(); };
    ObjectPaneController controller(*obj, &pane, hooks);
    selection->setHooks({[&] { controller.activate(ObjectPaneController::LettersPage); },
                         [&] { pane.setTabVisible(ObjectPaneController::CalculationTab, true); }, {}});
    controller.activate(ObjectPaneController::LettersPage);
    // Entering the analog page creates it and runs the search; the failure sends the pane back to
    // the letters page, and the page stays at its tab index.
    controller.activate(ObjectPaneController::AnalogPage);
    EXPECT_EQ(stops(), QStringList{kImpossibleShapeText});
    EXPECT_EQ(pane.currentIndex(), ObjectPaneController::LettersPage);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(pane.widget(ObjectPaneController::AnalogPage), page);
}

} // namespace
} // namespace valuation::testing
