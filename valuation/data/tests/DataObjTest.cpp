// The object data module on a fresh demo database: what each change sets
// off, the analog question, wear, the object-wide corrections, totals,
// saving, cancelling, leaving pages, the lock and the dialogs' hooks.

#include "valuation/testing/DemoLetters.h"
#include "valuation/testing/ObjectFixture.h"

#include "db/errors/ErrorTranslator.h"
#include "platform/dataset/DatasetError.h"
#include "valuation/rules/element_groups.h"
#include "valuation/rules/letter_calculation.h"
#include "valuation/rules/rounding.h"

#include <cmath>
#include <functional>

namespace valuation::testing {
namespace {

using dataset::Dataset;
using widgets::Answer;

// The usual object: the demo house valued by analog 1-1, a shed without an
// analog or elements, and a structure priced by the unit.
LetterSpec shed()
{
    // Letter Б: purpose 3, building type 2, 60 m3 on a 24 m2 first floor, with no analog and no
    // price. The recalculation cases rely on a change to it setting nothing off.
    LetterSpec l;
    l.letter = QStringLiteral("Б");
    l.purpose = 3;
    l.bType = 2;
    l.volume = 60.0;
    l.perimeter = 20.0;
    l.areaFloor1 = 24.0;
    return l;
}

LetterSpec structure()
{
    // Letter В, priced by the unit: 1500 per unit, 10 units, a typed wear of 20 % and devaluation
    // code 0. Its type 3 keeps it out of the main totals.
    LetterSpec l;
    l.letter = QStringLiteral("В");
    l.purpose = 7;
    l.bType = 3;
    l.price = 1500.0;
    l.floorsFact = 10.0;
    l.wear = 20.0;
    l.areaFloor1 = 1.0;
    l.devalCode = 0;
    return l;
}

ObjectSpec usualObject()
{
    // The three letters А, Б and В of object 100. Tests reach them through locateLetter by code,
    // not by position.
    ObjectSpec o;
    o.letters = {demoHouse(), shed(), structure()};
    return o;
}

class DataObjTest : public ObjectFixture {
protected:
    void openUsual()
    {
        // ASSERT_TRUE inside a void helper returns only from the helper, so a failed open does not
        // by itself stop the calling test.
        prepare({usualObject()});
        ASSERT_TRUE(open(100));
    }
    // Tests compare differences of this count, so its value at opening does not matter.
    int recalculations() const { return obj->recalculationCount(); }
    void setLetter(const char* field, const QVariant& value)
    {
        // The row is left to the field's reactions. A value that sets off a recalculation ends
        // with the letter posted, as the wear test expects; other values leave it in edit.
        obj->Obj_Main_DSet.edit();
        obj->Obj_Main_DSet.field(QString::fromLatin1(field)).setValue(value);
    }
    bool anyPending()
    {
        // Pending here means that changes are held by a dataset but not yet applied. The object,
        // the letters and every element group are checked.
        if (obj->Obj_Base_DSet.hasPendingChanges() || obj->Obj_Main_DSet.hasPendingChanges()) return true;
        for (int g = 0; g < kElementGroups; ++g)
            if (group(g).hasPendingChanges()) return true;
        return false;
    }
    bool anyEditing()
    {
        // Walks the same datasets as anyPending, but for rows still in edit.
        if (obj->Obj_Base_DSet.isEditing() || obj->Obj_Main_DSet.isEditing()) return true;
        for (int g = 0; g < kElementGroups; ++g)
            if (group(g).isEditing()) return true;
        return false;
    }
};

// ------------------------------------------------------------------ one change, one recalculation

TEST_F(DataObjTest, EachChangeSetsOffExactlyTheRecalculationsItShould)
{
    openUsual();
    struct Case {
        const char* what;
        std::function<void()> act;
        int expected;
    };
    // Cases run in order on the state the earlier ones left. The third case makes А current for
    // those after it, and the structure case makes В current for the last three. Object-wide
    // changes expect 3, one recalculation for each letter.
    const std::vector<Case> cases = {
        {"a measured value of a letter without analog", [&] { locateLetter("Б"); setLetter("VOLUME", 66.0); }, 0},
        {"posting that letter", [&] { obj->Obj_Main_DSet.post(); }, 0},
        {"the level of finish", [&] { locateLetter("А"); setLetter("DECORATIONS", 3); }, 1},
        {"the work method", [&] { setLetter("BUILD_TYPE", 1); }, 1},
        {"the year of building", [&] { setLetter("DATE_OF_BUILDING", 1975); }, 1},
        {"the letter's wear", [&] { setLetter("WEAR_PERCENTAGE", 30.0); }, 1},
        {"the basement height", [&] { setLetter("BASEMENT_HEIGHT", 1.2); }, 1},
        {"an element's coefficient typed", [&] { group(1).edit(); group(1).field("KOEFF").setValue(1.1); }, 0},
        {"that element posted", [&] { group(1).post(); }, 1},
        {"an element's additional coefficient, posted",
         [&] {
             group(2).edit();
             group(2).field("USER_KOEFF").setValue(1.2);
             group(2).post();
         },
         1},
        {"an element's wear, posted",
         [&] {
             group(5).edit();
             group(5).field("WEAR_PERCENTAGE").setValue(40.0);
             group(5).post();
         },
         1},
        {"the units of a structure", [&] { locateLetter("В"); setLetter("FLOORS_FACT", 12.0); }, 1},
        {"the price of a structure", [&] { setLetter("PRICE", 1600.0); }, 1},
        {"the construction-cost index", [&] {
             obj->Obj_Base_DSet.edit();
             obj->Obj_Base_DSet.field("MOUNT_KOEFF").setValue(1.1);
         },
         3},
        {"the seismicity", [&] { obj->glCheckBoxBaseClick(3); }, 3},
    };
    // The difference, not the total, is checked, so each case counts only what its own act set
    // off.
    for (const Case& c : cases) {
        const int before = recalculations();
        c.act();
        EXPECT_EQ(recalculations() - before, c.expected) << c.what;
    }
}

// ------------------------------------------------------------------ the analog question

TEST_F(DataObjTest, NoToTheAnalogQuestionUndoesTheChangeAndKeepsTheAnalog)
{
    openUsual();
    locateLetter("А");
    const QVariant calcPrice = letterValue("CALC_PRICE");
    const int before = recalculations();
    // The No reply is set up before the change that raises the question about dropping the analog.
    messages.answerNext(Answer::No, kAnalogDropQuestion);
    setLetter("VOLUME", 300.0);
    // 270 is the volume as read. After No, it is back, and so are analog type 1, the price 4150
    // and CALC_PRICE, with no recalculation run.
    EXPECT_EQ(letterValue("VOLUME").toDouble(), 270.0);
    EXPECT_EQ(letterValue("ANALOG_TYPE").toInt(), 1);
    EXPECT_EQ(letterValue("PRICE").toDouble(), 4150.0);
    EXPECT_EQ(letterValue("CALC_PRICE"), calcPrice);
    EXPECT_TRUE(obj->Obj_Main_DSet.isEditing()) << "the letter is put back into edit";
    EXPECT_EQ(recalculations(), before);
}

TEST_F(DataObjTest, YesToTheAnalogQuestionDropsTheAnalogAndRecalculates)
{
    openUsual();
    locateLetter("А");
    const int elements = group(1).recordCount();
    const int before = recalculations();
    messages.answerNext(Answer::Yes, kAnalogDropQuestion);
    // Yes keeps 300 and clears analog type, code and price. With no price, CALC_PRICE,
    // REBUILD_PRICE and INVENT_PRICE go to 0 in a single recalculation.
    setLetter("VOLUME", 300.0);
    EXPECT_EQ(letterValue("VOLUME").toDouble(), 300.0);
    EXPECT_TRUE(letterValue("ANALOG_TYPE").isNull());
    EXPECT_TRUE(letterValue("ANALOG_CODE").isNull());
    EXPECT_TRUE(letterValue("PRICE").isNull());
    EXPECT_EQ(letterValue("CALC_PRICE").toDouble(), 0.0);
    EXPECT_EQ(letterValue("REBUILD_PRICE").toDouble(), 0.0);
    EXPECT_EQ(letterValue("INVENT_PRICE").toDouble(), 0.0);
    EXPECT_FALSE(obj->Obj_Main_DSet.isEditing());
    EXPECT_EQ(recalculations() - before, 1);
    EXPECT_EQ(group(1).recordCount(), elements) << "the elements stay with a letter other than a structure";
    // The geometry followed the new volume: H = V / S.
    EXPECT_DOUBLE_EQ(letterValue("H").toDouble(), 300.0 / 90.0);
}

TEST_F(DataObjTest, AStructureLosesItsUnitsWhenItsMeasurementsChange)
{
    openUsual();
    locateLetter("В");
    // Changing AREA_FLOOR_1 on structure В from 1 to 2 empties both its number of units and
    // ANALOG_FOR_7.
    setLetter("AREA_FLOOR_1", 2.0);
    EXPECT_TRUE(letterValue("FLOORS_FACT").isNull());
    EXPECT_TRUE(letterValue("ANALOG_FOR_7").isNull());
}

// ------------------------------------------------------------------ wear

TEST_F(DataObjTest, TheWearTypedOnTheLetterReachesEveryElement)
{
    openUsual();
    locateLetter("А");
    // 30 % typed on letter А is copied into every element row. Each row's WEAR_PERCENTAGE_RES is
    // then PERCENTAGE_ADD x 30 / 100; for example, a share of 60 gives 18.
    setLetter("WEAR_PERCENTAGE", 30.0);
    int rows = 0;
    for (int g = 0; g < kElementGroups; ++g) {
        Dataset& ds = group(g);
        EXPECT_FALSE(ds.isEditing());
        for (int r = 0; r < ds.recordCount(); ++r, ++rows) {
            const dataset::RowView row = ds.rowAt(r);
            EXPECT_EQ(row.asDouble("WEAR_PERCENTAGE"), 30.0);
            EXPECT_EQ(row.asDouble("WEAR_PERCENTAGE_RES"), row.asDouble("PERCENTAGE_ADD") * 30.0 / 100.0);
        }
    }
    // Requiring more than 13 rows makes sure the checks above ran over many rows, not only a few.
    EXPECT_GT(rows, 13);
    EXPECT_EQ(letterValue("WEAR_PERCENTAGE").toDouble(), 30.0);
    EXPECT_FALSE(obj->Obj_Main_DSet.isEditing());
}

TEST_F(DataObjTest, WearAndIndexOutsideTheirRangesAreRefused)
{
    openUsual();
    locateLetter("А");
    obj->Obj_Main_DSet.edit();
    // 95.5 is refused and 95 is accepted, so 95 is the top of the letter's wear range.
    EXPECT_THROW(obj->Obj_Main_DSet.field("WEAR_PERCENTAGE").setValue(95.5), dataset::DatasetError);
    EXPECT_NO_THROW(obj->Obj_Main_DSet.field("WEAR_PERCENTAGE").setValue(95.0));
    group(0).edit();
    // An element's wear below 0 is refused in the same way.
    EXPECT_THROW(group(0).field("WEAR_PERCENTAGE").setValue(-1.0), dataset::DatasetError);
    group(0).cancel();
    obj->Obj_Base_DSet.edit();
    // 0.05 and 100.5 both fall outside the index's accepted range.
    EXPECT_THROW(obj->Obj_Base_DSet.field("MOUNT_KOEFF").setValue(0.05), dataset::DatasetError);
    EXPECT_THROW(obj->Obj_Base_DSet.field("MOUNT_KOEFF").setValue(100.5), dataset::DatasetError);
    // The same refusal is caught as its concrete type, to show that it is a range error carrying
    // the field's name and its label.
    try {
        obj->Obj_Base_DSet.field("MOUNT_KOEFF").setValue(0.05);
        ADD_FAILURE() << "accepted";
    } catch (const dataset::FieldValueError& e) {
        EXPECT_EQ(e.expected(), dataset::FieldValueError::Expected::Range);
        EXPECT_EQ(e.fieldName(), QStringLiteral("MOUNT_KOEFF"));
        EXPECT_EQ(e.label(), obj->Obj_Base_DSet.field("MOUNT_KOEFF").label());
    }
}

// Text typed where a number belongs is refused naming the field by its
// label, never by what was typed, apostrophes in either notwithstanding.
TEST_F(DataObjTest, TextTypedInANumberNamesTheFieldByItsLabel)
{
    openUsual();
    locateLetter("А");
    const struct {
        const char* what;
        std::function<Dataset&()> dataset;
        const char* field;
    } cases[] = {
        {"the building-cost index", [&]() -> Dataset& { return obj->Obj_Base_DSet; }, "MOUNT_KOEFF"},
        {"the volume", [&]() -> Dataset& { return obj->Obj_Main_DSet; }, "VOLUME"},
        {"the year of building", [&]() -> Dataset& { return obj->Obj_Main_DSet; }, "DATE_OF_BUILDING"},
        {"an element's wear", [&]() -> Dataset& { return group(kGroupWalls); }, "WEAR_PERCENTAGE"},
    };
    for (const auto& c : cases) {
        // Each field gets plain text and text full of apostrophes. The second checks that the
        // typed text never reaches the quoted label in the message.
        for (const QString typed : {QStringLiteral("abc"), QStringLiteral("'a'b'")}) {
            SCOPED_TRACE(std::string(c.what) + " " + typed.toStdString());
            Dataset& ds = c.dataset();
            dataset::Field& field = ds.field(QString::fromLatin1(c.field));
            ASSERT_NE(field.label(), field.name()) << "the field has a label";
            ds.edit();
            const QVariant before = field.value();
            try {
                // setText is the path for typed text, as against setValue.
                field.setText(typed);
                ADD_FAILURE() << "accepted";
            } catch (const dataset::FieldValueError& e) {
                EXPECT_EQ(e.fieldName(), field.name());
                EXPECT_EQ(e.label(), field.label());
                EXPECT_EQ(e.text(), typed);
                // The translated message quotes the field's label between apostrophes and leaves
                // out what was typed.
                EXPECT_EQ(db::translateApplicationError(e),
                          QStringLiteral("Для поля '") + field.label() + QStringLiteral("' введене невірне значення!"));
            }
            // A refused text leaves the field's value as it was.
            EXPECT_EQ(field.value(), before);
            // Cancelled after each input, so the next input starts from an unedited row.
            ds.cancel();
        }
    }
}

TEST_F(DataObjTest, ALetterWithAForbiddenCharacterCannotBeTyped)
{
    openUsual();
    obj->Obj_Main_DSet.edit();
    // Each input is refused: a space, quotes, several punctuation marks, a tab, and two inputs
    // given as UTF-8 byte escapes before or after the letter.
    for (const char* bad : {"А Б", "А'", "А\"", "А@", "А#", "А$", "А&", "А*", "А%", "А|", "А\t1", "\xe2\x80\xae" "А",
                            "А\xe2\x80\x8b"})
        EXPECT_THROW(obj->Obj_Main_DSet.field("OBJ_SUB_CODE").setValue(QString::fromUtf8(bad)), dataset::DatasetError) << bad;
    // 31 copies of the character are refused and 30 are accepted, so 30 characters is the longest
    // letter code.
    EXPECT_THROW(obj->Obj_Main_DSet.field("OBJ_SUB_CODE").setValue(QString(31, QChar(0x0410))), dataset::DatasetError);
    EXPECT_NO_THROW(obj->Obj_Main_DSet.field("OBJ_SUB_CODE").setValue(QString(30, QChar(0x0410))));
    EXPECT_NO_THROW(obj->Obj_Main_DSet.field("OBJ_SUB_CODE").setValue(QStringLiteral("А1")));
}

TEST_F(DataObjTest, ALetterWithANulCannotBeTyped)
{
    openUsual();
    obj->Obj_Main_DSet.edit();
    // A NUL after a valid character is refused like the other forbidden characters.
    EXPECT_THROW(obj->Obj_Main_DSet.field("OBJ_SUB_CODE").setValue(QString(QChar(0x0410)) + QChar(0)), dataset::DatasetError);
}

// Negative measured values, and values with which a figure of the letter has
// no finite value, are refused with a stop message; the field keeps its value
// and nothing is recalculated.
TEST_F(DataObjTest, NegativeAndUncomputableLetterValuesAreRefused)
{
    openUsual();
    const struct {
        const char* letter;
        const char* field;
        double value;
        QString message;
    } cases[] = {
        {"А", "VOLUME", -1.0, negativeMeasuredValueText("Об'єм будівлі (м3) (*)")},
        {"А", "PERIMETER", -38.0, negativeMeasuredValueText("Периметр будівлі (м) (*)")},
        {"А", "AREA_GARRET", -0.5, negativeMeasuredValueText("Площа мансарди (м2)")},
        {"А", "VOLUME", 1e308, uncomputableFigureText("Об'єм будівлі (м3) (*)", "Вартість відтворення")},
        {"А", "PRICE", 1e308, uncomputableFigureText("Вартість м3(грн.)", "Вартість 1м3 з урах. поправок")},
        {"А", "PERIMETER", 1e200, uncomputableFigureText("Периметр будівлі (м) (*)", "K")},
        {"В", "FLOORS_FACT", 1e308, uncomputableFigureText("Кількість одиниць", "Вартість відтворення")},
        // the foundation's coefficient from its prices, x the height
        {"А", "BASEMENT_HEIGHT", 1e308, uncomputableFigureText("Висота фундамента з цоколем(м)", "Коеф.")},
    };
    // Each case locates its letter first; all but the structure case run on letter А.
    for (const auto& c : cases) {
        locateLetter(c.letter);
        const QVariant before = letterValue(c.field);
        const int recalculated = recalculations();
        messages.reset();
        // refuse() shows the stop message and then throws dataset::Abort, which is why Abort is
        // expected here and not a DatasetError.
        EXPECT_THROW(setLetter(c.field, c.value), dataset::Abort) << c.field << " " << c.value;
        ASSERT_NE(messages.last(), nullptr) << c.field << " " << c.value;
        EXPECT_EQ(messages.last()->text, c.message);
        // The unchanged value and the unchanged recalculation count show that the check ran before
        // any rule.
        EXPECT_EQ(letterValue(c.field), before) << c.field;
        EXPECT_EQ(recalculations(), recalculated) << c.field;
        // setLetter leaves the letter in edit, so it is cancelled before the next case.
        obj->Obj_Main_DSet.cancel();
    }
    // Large values that still give finite figures are taken.
    locateLetter("А");
    messages.reset();
    // 1e12 on letter А raises the analog question. Yes drops the analog, and with no price every
    // figure stays finite, so the value is taken.
    messages.answerNext(Answer::Yes, kAnalogDropQuestion);
    EXPECT_NO_THROW(setLetter("VOLUME", 1e12));
    EXPECT_TRUE(messages.shown(widgets::MessageKind::Stop).isEmpty());
    EXPECT_EQ(letterValue("VOLUME").toDouble(), 1e12);
}

// An element value typed so large that a figure of its row or of the letter
// has no finite value is refused the same way, naming the field as its grid
// column does and the figure; the row keeps its value and nothing is
// recalculated.
TEST_F(DataObjTest, ElementValuesWithoutFiniteFiguresAreRefused)
{
    openUsual();
    locateLetter("А");
    dataset::Dataset& walls = group(kGroupWalls);
    ASSERT_FALSE(walls.isEmpty());
    // A wall whose coefficient follows its prices: 100 by the analog, 100
    // now, no facing; half the letter's weight, worn 20 %.
    walls.edit();
    {
        // Field-change reactions are held while the wall row is set up, so these writes set off no
        // rule. The element checks also return early while changeReactionsHeld() is true.
        dataset::ReactionsHold hold(walls, {dataset::Event::FieldChange});
        for (const auto& [field, value] : {std::pair{"PRICE_OLD", 100.0}, {"PRICE_NEW", 100.0}, {"FACING_PRICE", 0.0},
                                           {"USER_KOEFF", 1.0}, {"KOEFF", 1.0}, {"PERCENTAGE_OLD", 50.0},
                                           {"PERCENTAGE_NEW", 50.0}, {"WEAR_PERCENTAGE", 20.0}})
            walls.field(field).setValue(value);
    }
    walls.post();
    const QString weight = QStringLiteral("Питома вага після поправок(%)");
    const struct {
        const char* field;
        double value;
        QString message;
    } cases[] = {
        // 1e307 x 50 x 100
        {"KOEFF", 1e307, uncomputableFigureText("Коеф.", weight)},
        // a coefficient of 1e306 from the prices, then as above
        {"USER_KOEFF", 1e306, uncomputableFigureText("Додат. коеф.", weight)},
        // 100 x 1.7e308: the rule would keep the old coefficient
        {"USER_KOEFF", 1.7e308, uncomputableFigureText("Додат. коеф.", "Коеф.")},
        {"FACING_PRICE", 1.7e308, uncomputableFigureText("Вартість облицювання", weight)},
        {"PERCENTAGE_OLD", 1e308, uncomputableFigureText("Питома вага(%)", weight)},
        // 1e308 x 20 % of wear
        {"PERCENTAGE_ADD", 1e308, uncomputableFigureText("Скориг. питома вага(%)", "Середній відсоток зносу(%)")},
        // its share of the letter's total, x 10000
        {"PERCENTAGE_NEW", 1.7e308, uncomputableFigureText(weight, "Скориг. питома вага(%)")},
    };
    // Each case starts from the row as posted above, because the previous case is cancelled.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.value));
        walls.edit();
        const QVariant before = walls.value(c.field);
        const QVariant koeff = walls.value("KOEFF");
        const int recalculated = recalculations();
        messages.reset();
        // Each value is refused with a stop message. The message names the typed field's label and
        // the figure that would have no finite value.
        EXPECT_THROW(walls.field(c.field).setValue(c.value), dataset::Abort);
        ASSERT_NE(messages.last(), nullptr);
        EXPECT_EQ(messages.last()->kind, widgets::MessageKind::Stop);
        EXPECT_EQ(messages.last()->text, c.message);
        EXPECT_EQ(walls.value(c.field), before);
        // KOEFF is checked in every case, because USER_KOEFF and FACING_PRICE feed it; a refused
        // value must not leave a recomputed coefficient behind.
        EXPECT_EQ(walls.value("KOEFF"), koeff);
        EXPECT_EQ(recalculations(), recalculated);
        walls.cancel();
    }

    // A large coefficient whose figures are still finite is taken, and its
    // rule runs as before.
    messages.reset();
    walls.edit();
    // 1e6 x 50 x 100 is 5e9, which is finite, so the value is taken.
    EXPECT_NO_THROW(walls.field("KOEFF").setValue(1e6));
    walls.post();
    EXPECT_TRUE(messages.shown(widgets::MessageKind::Stop).isEmpty());
    EXPECT_EQ(walls.value("KOEFF").toDouble(), 1e6);
    // PERCENTAGE_NEW becomes RoundHalfEven(1e6 x 50 x 100) / 100 = 5e7.
    EXPECT_EQ(walls.value("PERCENTAGE_NEW").toDouble(),
              RoundHalfEven(1e6 * walls.value("PERCENTAGE_OLD").toDouble() * 100.0) / 100.0);
}

// The engineering group's coefficient is the appraiser's own, whatever its
// prices: a huge one is refused even on a row without a price by the analog.
TEST_F(DataObjTest, AnEngineeringCoefficientWithoutFiniteFiguresIsRefused)
{
    openUsual();
    locateLetter("А");
    dataset::Dataset& engineering = group(kGroupEngineering);
    // A new engineering row that has only a code and a 5 % weight, written with reactions held, so
    // it has no price by the analog.
    engineering.append();
    {
        dataset::ReactionsHold hold(engineering, {dataset::Event::FieldChange});
        engineering.field("CONSTR_CODE").setValue(7001.0);
        engineering.field("PERCENTAGE_OLD").setValue(5.0);
    }
    messages.reset();
    // 1e307 is refused even though no prices exist, because this group's coefficient is the typed
    // one.
    EXPECT_THROW(engineering.field("USER_KOEFF").setValue(1e307), dataset::Abort);
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, uncomputableFigureText("Додат. коеф.", "Питома вага після поправок(%)"));
    // The refused value leaves USER_KOEFF NULL, as it was when appended.
    EXPECT_TRUE(engineering.field("USER_KOEFF").isNull());
    EXPECT_NO_THROW(engineering.field("USER_KOEFF").setValue(1.5));
    // 1.5 is taken, and KOEFF follows it directly instead of coming from a ratio of prices.
    EXPECT_EQ(engineering.value("KOEFF").toDouble(), 1.5);
    engineering.cancel();
}

// ------------------------------------------------------------------ object-wide corrections and totals

// The summary coefficient the rules give a letter as the dataset holds it.
double expectedSumKoeff(const Dataset& letters, const Dataset& object)
{
    // Builds the records from the datasets' current rows, so the expected figure comes from the
    // rules, apart from the module's own reading.
    LetterRecord l;
    l.PURPOSE_CODE = letters.value("PURPOSE_CODE").toInt();
    l.BUILD_TYPE = letters.value("BUILD_TYPE").toInt();
    l.DECORATIONS = letters.value("DECORATIONS").toInt();
    l.MATERIAL_OBJ = letters.value("MATERIAL_OBJ").toInt();
    // Set only when not NULL, because toInt of a NULL would give 0 instead of leaving the member
    // empty.
    if (!letters.value("ANALOG_SUB_CODE").isNull()) l.ANALOG_SUB_CODE = letters.value("ANALOG_SUB_CODE").toInt();
    ObjectRecord o;
    o.MOUNT_KOEFF = object.value("MOUNT_KOEFF").toDouble();
    o.SEISMICITY_OBJ = object.value("SEISMICITY_OBJ").toInt();
    // CALC_KOEFF is taken as stored, so only the object-wide step is checked.
    return SummaryCoefficient(letters.value("CALC_KOEFF").toDouble(), l, o);
}

TEST_F(DataObjTest, SeismicityAndIndexRecalculateEveryLetter)
{
    ObjectSpec o = usualObject();
    // A fourth letter Г: a demo house with material 2, elements from (1, 3), analog code 3 and
    // price 3420.
    LetterSpec second = demoHouse(QStringLiteral("Г"));
    second.material = 2;
    second.elementsFrom = std::make_pair(1, 3);
    second.analogCode = 3;
    second.price = 3420.0;
    o.letters.push_back(second);
    prepare({o});
    ASSERT_TRUE(open(100));
    // First the seismicity and then the index of 1.1; each change recalculates every letter.
    obj->glCheckBoxBaseClick(3);
    obj->Obj_Base_DSet.edit();
    obj->Obj_Base_DSet.field("MOUNT_KOEFF").setValue(1.1);
    Dataset& letters = obj->Obj_Main_DSet;
    EXPECT_EQ(letters.value("OBJ_SUB_CODE").toString(), QStringLiteral("А")) << "the position is kept";
    double rebuildAll = 0;
    for (int i = 0; i < letters.recordCount(); ++i) {
        // Every letter is visited through moveTo, so the values come from each letter's current
        // row.
        letters.moveTo(i);
        SCOPED_TRACE(letters.value("OBJ_SUB_CODE").toString().toStdString());
        EXPECT_EQ(letters.value("SUM_KOEFF").toDouble(), expectedSumKoeff(letters, obj->Obj_Base_DSet));
        // Structures are left out of this check, because they are priced by the unit and not by
        // volume.
        if (letters.value("PURPOSE_CODE").toInt() != kPurposeStructure)
            EXPECT_EQ(letters.value("REBUILD_PRICE").toDouble(),
                      RoundHalfEven(letters.value("VOLUME").toDouble() * letters.value("CALC_PRICE").toDouble()));
        rebuildAll += letters.value("REBUILD_PRICE").toDouble();
    }
    // The object's total must equal the plain sum of the letters' rebuild prices, with no rounding
    // of its own.
    EXPECT_EQ(objectValue("REBUILD_PRICE_ALL").toDouble(), rebuildAll);
    // A brick house at 8 points gets 1.065, a panel one 1.047 (both before the index).
    locateLetter("Г");
    // Only confirms that Г kept material 2 through the recalculations.
    EXPECT_EQ(letterValue("MATERIAL_OBJ").toInt(), 2);
}

TEST_F(DataObjTest, OnlyHousesCountInTheMainTotals)
{
    ObjectSpec o = usualObject();
    LetterSpec& valuedShed = o.letters[1];
    // Gives the shed analog 3-1, a price and elements, so that it gets real figures.
    valuedShed.analogType = 3;
    valuedShed.analogCode = 1;
    valuedShed.price = 2380.0;
    valuedShed.elementsFrom = std::make_pair(3, 1);
    prepare({o});
    ASSERT_TRUE(open(100));
    // Recalculate every letter once so that each holds its figures.
    obj->glCheckBoxBaseClick(2);
    Dataset& letters = obj->Obj_Main_DSet;
    double main = 0, all = 0, mainInvent = 0, allInvent = 0;
    for (int i = 0; i < letters.recordCount(); ++i) {
        const dataset::RowView row = letters.rowAt(i);
        // Every letter must have a positive rebuild price; otherwise the main against all
        // comparison below would prove nothing.
        EXPECT_GT(row.asDouble("REBUILD_PRICE"), 0) << row.asString("OBJ_SUB_CODE").toStdString();
        // Only B_TYPE 1 counts towards the _MAIN totals. The shed's 2 and the structure's 3 count
        // only towards _ALL.
        if (row.asInt("B_TYPE") == 1) {
            main += row.asDouble("REBUILD_PRICE");
            mainInvent += row.asDouble("INVENT_PRICE");
        }
        all += row.asDouble("REBUILD_PRICE");
        allInvent += row.asDouble("INVENT_PRICE");
    }
    EXPECT_EQ(objectValue("REBUILD_PRICE_MAIN").toDouble(), main);
    EXPECT_EQ(objectValue("INVENT_PRICE_MAIN").toDouble(), mainInvent);
    EXPECT_EQ(objectValue("REBUILD_PRICE_ALL").toDouble(), all);
    EXPECT_EQ(objectValue("INVENT_PRICE_ALL").toDouble(), allInvent);
    // main < all shows that at least one valued letter was left out of the main totals.
    EXPECT_LT(main, all);
    // The recalculation also stamps today's date on the object.
    EXPECT_EQ(objectValue("CALCULATION_DATE").toDate(), QDate::currentDate());
}

TEST_F(DataObjTest, AnObjectWithoutLettersGetsZeroTotalsAndIsSaved)
{
    ObjectSpec o;
    o.id = 101;
    prepare({o});
    // Non-zero totals are stored first, so zeros found afterwards can only come from the
    // recalculation.
    fb::execute(znt->transaction(), "update OBJ set REBUILD_PRICE_ALL = 5, INVENT_PRICE_ALL = 4, "
                                    "REBUILD_PRICE_MAIN = 3, INVENT_PRICE_MAIN = 2 where ID_OBJ = 101");
    znt->commit();
    ASSERT_TRUE(open(101));
    // Even with no letter to recalculate, the call recomputes the object's totals and saves them.
    obj->RecalculateLetter();
    for (const char* f : {"REBUILD_PRICE_ALL", "INVENT_PRICE_ALL", "REBUILD_PRICE_MAIN", "INVENT_PRICE_MAIN"}) {
        EXPECT_EQ(objectValue(f).toDouble(), 0.0) << f;
        // Checked both in the dataset and in the database, so the zeros were saved and not only
        // set.
        EXPECT_EQ(dbValue(QStringLiteral("select %1 from OBJ where ID_OBJ = 101").arg(f)).toDouble(), 0.0) << f;
    }
    EXPECT_FALSE(anyPending());
}

TEST_F(DataObjTest, DeletingTheLastLetterAsksAndLeavesZeroTotals)
{
    ObjectSpec o;
    o.letters = {demoHouse()};
    prepare({o});
    ASSERT_TRUE(open(100));
    // No to the delete question aborts the removal and keeps the one letter.
    messages.answerNext(Answer::No, kDeleteQuestion);
    EXPECT_THROW(obj->Obj_Main_DSet.remove(), dataset::Abort);
    EXPECT_EQ(obj->Obj_Main_DSet.recordCount(), 1);
    messages.answerNext(Answer::Yes, kDeleteQuestion);
    obj->Obj_Main_DSet.remove();
    EXPECT_EQ(obj->Obj_Main_DSet.recordCount(), 0);
    // Yes removes the letter and its elements from the database at once, and the object's total
    // drops to 0.
    EXPECT_EQ(dbValue("select count(*) from OBJECTS where ID_OBJ = 100").toInt(), 0);
    EXPECT_EQ(dbValue("select count(*) from OBJECT_ELEMENTS where ID_OBJ = 100").toInt(), 0);
    EXPECT_EQ(dbValue("select REBUILD_PRICE_ALL from OBJ where ID_OBJ = 100").toDouble(), 0.0);
}

// ------------------------------------------------------------------ element rows

TEST_F(DataObjTest, PostingAnElementRenormalisesEveryGroupToItsShareOfTheTotal)
{
    ObjectSpec o;
    LetterSpec l = demoHouse(QStringLiteral("Д"));
    // With no copied elements, the letter has exactly the two rows inserted below.
    l.elementsFrom.reset();
    o.letters = {l};
    prepare({o}, [](fb::Transaction& tr) {
        insertElement(tr, 100, "Д", 1930100001, 48, 100, 10);
        insertElement(tr, 100, "Д", 1960100001, 32, 100, 10);
    });
    ASSERT_TRUE(open(100));
    group(kGroupWalls).edit();
    group(kGroupWalls).field("WEAR_PERCENTAGE").setValue(20.0);
    group(kGroupWalls).post();
    // 60 and 40 are 48 and 32 taken as shares of their sum, 80.
    EXPECT_EQ(group(kGroupWalls).value("PERCENTAGE_ADD").toDouble(), 60.0);
    EXPECT_EQ(group(kGroupRoof).value("PERCENTAGE_ADD").toDouble(), 40.0);
    // The roof keeps wear 10, so its part is 40 x 10 / 100 = 4. The walls at 20 give 60 x 20 / 100
    // = 12, and together they make the letter's 16.
    EXPECT_EQ(group(kGroupRoof).value("WEAR_PERCENTAGE_RES").toDouble(), 40.0 * 10.0 / 100.0);
    EXPECT_EQ(letterValue("CALC_KOEFF").toDouble(), 0.8);
    EXPECT_EQ(letterValue("WEAR_PERCENTAGE").toDouble(), 16.0); // 60 % at 20 and 40 % at 10
    // The walls' share appears in GroupWeightAdd and, with two decimals, in the group's caption.
    EXPECT_EQ(obj->GroupWeightAdd[kGroupWalls], 60.0);
    EXPECT_EQ(obj->calcGroupCaption(kGroupWalls), QStringLiteral("Стіни 60.00%"));

    // All rows deleted on the calculation page: nothing is left to value.
    ASSERT_TRUE(obj->enterCalculationPage());
    for (int g : {kGroupWalls, kGroupRoof}) {
        // Each removal asks, so a Yes is queued for each group.
        messages.answerNext(Answer::Yes, kDeleteQuestion);
        group(g).remove();
    }
    // With no rows left, every figure of the letter falls to 0 instead of keeping its old value.
    EXPECT_EQ(letterValue("CALC_KOEFF").toDouble(), 0.0);
    EXPECT_EQ(letterValue("WEAR_PERCENTAGE").toDouble(), 0.0);
    EXPECT_EQ(letterValue("CALC_PRICE").toDouble(), 0.0);
    EXPECT_EQ(letterValue("REBUILD_PRICE").toDouble(), 0.0);
    EXPECT_EQ(letterValue("INVENT_PRICE").toDouble(), 0.0);
}

TEST_F(DataObjTest, TheBasementHeightCorrectsTheCurrentFoundationRow)
{
    openUsual();
    locateLetter("А");
    Dataset& found = group(kGroupFoundation);
    ASSERT_FALSE(found.isEmpty());
    const double priceOld = found.value("PRICE_OLD").toDouble();
    const double priceNew = found.value("PRICE_NEW").toDouble();
    setLetter("BASEMENT_HEIGHT", 1.5);
    // The coefficient is height x 1.0 x (0 + new price) / old price. For example, prices 100 and
    // 120 at a height of 1.5 give 1.8.
    const double expected = 1.5 * 1.0 * (0.0 + priceNew) / priceOld;
    EXPECT_EQ(found.value("KOEFF").toDouble(), expected);
    // The unit price is the coefficient times the old price, that is height x new price: 1.5 x 120
    // = 180 in the example.
    EXPECT_EQ(found.value("UNITARY_PRICE").toDouble(), expected * priceOld);
    // The weight is scaled by the coefficient and rounded half-even to hundredths: 1.8 x 12.345 =
    // 22.221 gives 22.22.
    EXPECT_EQ(found.value("PERCENTAGE_NEW").toDouble(),
              RoundHalfEven(expected * found.value("PERCENTAGE_OLD").toDouble() * 100) / 100);
    // The rule posts the foundation row itself instead of leaving it in edit.
    EXPECT_FALSE(found.isEditing());
}

// ------------------------------------------------------------------ letters: defaults, year, structures

TEST_F(DataObjTest, PostingALetterWritesTheDefaultsOfItsChoicesWithoutRecalculating)
{
    openUsual();
    locateLetter("Б");
    const int before = recalculations();
    // A volume change on the shed, which has no analog, sets off nothing.
    setLetter("VOLUME", 61.0);
    // Posting writes the defaults of the choices: work method 2, finish 1, material 1. It still
    // runs no recalculation, though the connection reports pending changes.
    obj->Obj_Main_DSet.post();
    EXPECT_EQ(letterValue("BUILD_TYPE").toInt(), 2);
    EXPECT_EQ(letterValue("DECORATIONS").toInt(), 1);
    EXPECT_EQ(letterValue("MATERIAL_OBJ").toInt(), 1);
    EXPECT_EQ(recalculations(), before);
    EXPECT_TRUE(znt->ChangesPending());
}

TEST_F(DataObjTest, ALetterWithoutItsLetterCodeIsRefused)
{
    openUsual();
    obj->Obj_Main_DSet.append();
    // Only a purpose is set, and the letter code stays empty.
    obj->Obj_Main_DSet.field("PURPOSE_CODE").setValue(3);
    // The post aborts with the stop message and leaves the row in edit, with the default basement
    // height of 1 already filled in.
    EXPECT_THROW(obj->Obj_Main_DSet.post(), dataset::Abort);
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, kNoLetterCode);
    EXPECT_TRUE(obj->Obj_Main_DSet.isEditing());
    EXPECT_EQ(letterValue("BASEMENT_HEIGHT").toDouble(), 1.0) << "a new letter's default";
    obj->Obj_Main_DSet.cancel();
}

TEST_F(DataObjTest, TheYearOfBuildingChoosesTheDepreciationPeriod)
{
    openUsual();
    locateLetter("А");
    struct Case {
        QVariant year;
        int period;
    };
    // Years map to periods: 1917 gives 1, 1918 gives 2, 1975 gives 5, 2009 gives 8 and 2010 gives
    // 9. A year outside the table such as 999, or a NULL year, gives 0.
    for (const Case& c : {Case{1975, 5}, Case{2010, 9}, Case{2009, 8}, Case{1917, 1}, Case{1918, 2}, Case{999, 0}, Case{QVariant(), 0}}) {
        setLetter("DATE_OF_BUILDING", c.year);
        EXPECT_EQ(letterValue("DEVAL_CODE").toInt(), c.period) << c.year.toString().toStdString();
        // If the period has no coefficient, the expected inventory price is 0.
        const double koeff = obj->devaluationKoeff(c.period).value_or(0);
        // INVENT = RoundHalfEven(k x REBUILD x (100 - wear) / 100). With k 0.85, a rebuild price
        // of 100000 and 25 % wear, that is 63750.
        EXPECT_EQ(letterValue("INVENT_PRICE").toDouble(),
                  RoundHalfEven(koeff * letterValue("REBUILD_PRICE").toDouble()
                                * (100 - letterValue("WEAR_PERCENTAGE").toDouble()) / 100));
    }
    EXPECT_EQ(obj->devaluationKoeff(5), 0.85);
}

TEST_F(DataObjTest, AStructureIsPricedByTheUnitWithItsTypedWear)
{
    openUsual();
    locateLetter("В");
    // 12 units on structure В set off its recalculation.
    setLetter("FLOORS_FACT", 12.0);
    EXPECT_EQ(letterValue("CALC_KOEFF").toDouble(), 1.0);
    const double k = letterValue("SUM_KOEFF").toDouble();
    EXPECT_EQ(k, 0.88) << "household method by default, and no other factor";
    // With 0.88: 1500 x 100 x 0.88 = 132000, which after rounding and / 100 gives 1320 per unit;
    // 12 units rebuild at 15840.
    const double calc = RoundHalfEven(1500.0 * 100 * k) / 100;
    EXPECT_EQ(letterValue("CALC_PRICE").toDouble(), calc);
    EXPECT_EQ(letterValue("REBUILD_PRICE").toDouble(), RoundHalfEven(calc * 12));
    EXPECT_EQ(letterValue("WEAR_PERCENTAGE").toDouble(), 20.0);
    // (1 - 0.2) x 15840 x 1.0 = 12672, with the typed 20 % wear kept as the letter's wear.
    EXPECT_EQ(letterValue("INVENT_PRICE").toDouble(), RoundHalfEven((1 - 20.0 / 100) * RoundHalfEven(calc * 12) * 1.0));

    // The unit price from the element selection form.
    int askedGroup = -1;
    Tdata_obj_form::Dialogs dialogs;
    // The element dialog records the group it was asked for and returns a fixed element priced at
    // 1900.
    dialogs.element = [&](int g, double) {
        askedGroup = g;
        ChosenElement e;
        e.constrCode = 72090200001.0;
        e.code = QStringLiteral("ОС.2.0.1");
        e.nameFull = QStringLiteral("Огорожа з профнастилу");
        e.nameShort = QStringLiteral("Огорожа");
        e.measurementUnit = 3;
        e.unitFull = QStringLiteral("метр погонний");
        e.unitShort = QStringLiteral("м");
        e.price = 1900.0;
        return std::optional<ChosenElement>(e);
    };
    obj->setDialogs(dialogs);
    // The price button asks the building-elements group, then copies the element's price and code
    // into PRICE and ANALOG_FOR_7.
    ASSERT_TRUE(obj->SpeedButton1_PriceClick());
    EXPECT_EQ(askedGroup, kGroupBuildingElements);
    EXPECT_EQ(letterValue("PRICE").toDouble(), 1900.0);
    EXPECT_EQ(letterValue("ANALOG_FOR_7").toDouble(), 72090200001.0);
    EXPECT_EQ(letterValue("ELEMENTS_DICTIONARY_NAME_FULL").toString(), QStringLiteral("Огорожа з профнастилу"));
    // 1900 x 100 x 0.88 / 100 = 1672.
    EXPECT_EQ(letterValue("CALC_PRICE").toDouble(), RoundHalfEven(1900.0 * 100 * k) / 100);
    // A letter priced by the unit shows no analog code.
    EXPECT_TRUE(letterValue("ANALOG_CODE_SUM").toString().isEmpty());
}

// ------------------------------------------------------------------ saving and cancelling

TEST_F(DataObjTest, SavingAppliesEveryDatasetAndCommits)
{
    openUsual();
    locateLetter("А");
    setLetter("DECORATIONS", 3);
    group(1).edit();
    group(1).field("KOEFF").setValue(1.25);
    group(1).post();
    ASSERT_TRUE(znt->ChangesPending());
    const double constrCode = group(1).value("CONSTR_CODE").toDouble();
    // Saving applies every dataset and commits, so nothing is pending afterwards.
    EXPECT_TRUE(obj->SaveObjectChanges());
    EXPECT_FALSE(anyPending());
    // The element row is found again in the database by the code read before saving.
    const fb::Params key{{QStringLiteral("C"), constrCode}};
    EXPECT_EQ(dbValue("select KOEFF from OBJECT_ELEMENTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А' and CONSTR_CODE = :C", key)
                  .toDouble(),
              1.25);
    EXPECT_EQ(dbValue("select CALC_PRICE from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'").toDouble(),
              letterValue("CALC_PRICE").toDouble());
    EXPECT_EQ(dbValue("select REBUILD_PRICE_ALL from OBJ where ID_OBJ = 100").toDouble(), objectValue("REBUILD_PRICE_ALL").toDouble());
    EXPECT_EQ(letterValue("OBJ_SUB_CODE").toString(), QStringLiteral("А")) << "the re-read keeps the letter";
}

TEST_F(DataObjTest, CancellingDiscardsEveryEditAndKeepsTotalsWithTheLetters)
{
    openUsual();
    locateLetter("А");
    const double koeff = group(1).value("KOEFF").toDouble();
    group(1).edit();
    group(1).field("KOEFF").setValue(2.0);
    group(1).post();
    setLetter("DECORATIONS", 2);
    // Cancelling discards both the posted element change and the letter edit.
    obj->CancelObjectChanges();
    EXPECT_FALSE(anyEditing());
    EXPECT_FALSE(anyPending());
    EXPECT_EQ(group(1).value("KOEFF").toDouble(), koeff);
    // What the cancel stores is the letter as read, with the defaults of its choices.
    EXPECT_EQ(dbValue("select DECORATIONS from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'").toInt(), 1);
    EXPECT_EQ(letterValue("DECORATIONS").toInt(), 1);
    // The totals agree with the letters that remain.
    double all = 0;
    // The remaining letters' rebuild prices are summed to check the total in the dataset and in
    // the database.
    for (int i = 0; i < obj->Obj_Main_DSet.recordCount(); ++i) all += obj->Obj_Main_DSet.rowAt(i).asDouble("REBUILD_PRICE");
    EXPECT_EQ(objectValue("REBUILD_PRICE_ALL").toDouble(), all);
    EXPECT_EQ(dbValue("select REBUILD_PRICE_ALL from OBJ where ID_OBJ = 100").toDouble(), all);
}

TEST_F(DataObjTest, AnApplyTheDatabaseRefusesIsReportedAndTheRowsStayInTheCache)
{
    openUsual();
    locateLetter("А");
    Dataset& walls = group(kGroupWalls);
    const double constrCode = walls.value("CONSTR_CODE").toDouble();
    walls.edit();
    walls.field("KOEFF").setValue(1.3);
    walls.post();
    // CALC_PRICE in the database before the save, used to show afterwards that nothing was
    // applied.
    const double calcPriceInDb = dbValue("select CALC_PRICE from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'").toDouble();
    // Another hand removed the row meanwhile.
    fb::execute(znt->transaction(), "delete from OBJECT_ELEMENTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А' and CONSTR_CODE = :C",
                {{QStringLiteral("C"), constrCode}});
    // SaveObjectChanges still returns true. The refusal shows as a stop message naming object 100
    // and letter А.
    EXPECT_TRUE(obj->SaveObjectChanges());
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->kind, widgets::MessageKind::Stop);
    EXPECT_EQ(messages.last()->text, staleRowText(100, {{QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("А")}}));
    // Both datasets keep their changes pending, and the edited KOEFF is kept.
    EXPECT_TRUE(walls.hasPendingChanges());
    EXPECT_TRUE(obj->Obj_Main_DSet.hasPendingChanges()) << "nothing of the save is applied";
    EXPECT_EQ(walls.value("KOEFF").toDouble(), 1.3);
    EXPECT_EQ(dbValue("select CALC_PRICE from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'").toDouble(), calcPriceInDb);
}

// ------------------------------------------------------------------ leaving pages

TEST_F(DataObjTest, LeavingAPageSettlesPendingChangesByTheAnswer)
{
    openUsual();
    locateLetter("А");
    // The connection's pending flag is cleared, so the first call has nothing to ask about.
    znt->SetChangesPending(false);
    // As the cases below use them, 3 is the calculation page, 1 the letters' page and 2 the analog
    // page.
    obj->setActivePage(3);
    EXPECT_TRUE(obj->ConfirmLeavePage()) << "nothing pending: nothing asked";

    // The calculation page: No discards and keeps the page.
    group(1).edit();
    group(1).field("KOEFF").setValue(1.4);
    messages.answerNext(Answer::No, kAcceptChangesQuestion);
    // On the calculation page, No discards the changes but returns false, so the page stays.
    EXPECT_FALSE(obj->ConfirmLeavePage());
    EXPECT_FALSE(anyPending());
    EXPECT_FALSE(znt->ChangesPending());
    EXPECT_NE(group(1).value("KOEFF").toDouble(), 1.4);

    // The letters' page: No discards and lets the page change.
    obj->setActivePage(1);
    setLetter("DECORATIONS", 2);
    messages.answerNext(Answer::No, kAcceptChangesQuestion);
    // On the letters' page, No discards the changes and returns true.
    EXPECT_TRUE(obj->ConfirmLeavePage());
    EXPECT_FALSE(znt->ChangesPending());

    // Cancel keeps everything as it is.
    setLetter("DECORATIONS", 3);
    messages.answerNext(Answer::Cancel, kAcceptChangesQuestion);
    // Cancel returns false and leaves the edit pending, as it was.
    EXPECT_FALSE(obj->ConfirmLeavePage());
    EXPECT_TRUE(znt->ChangesPending());
    EXPECT_EQ(letterValue("DECORATIONS").toInt(), 3);

    // Yes saves.
    messages.answerNext(Answer::Yes, kAcceptChangesQuestion);
    // Yes saves the change to the database and lets the page change.
    EXPECT_TRUE(obj->ConfirmLeavePage());
    EXPECT_FALSE(znt->ChangesPending());
    EXPECT_EQ(dbValue("select DECORATIONS from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'").toInt(), 3);

    // The analog page asks nothing.
    obj->setActivePage(2);
    setLetter("DECORATIONS", 1);
    // The analog page returns true without a question, even with a letter edit pending.
    EXPECT_TRUE(obj->ConfirmLeavePage());
}

// ------------------------------------------------------------------ the lock and the object's card

TEST_F(DataObjTest, OpeningTakesTheLockForTheSignedInExecutorAndClosingReleasesIt)
{
    openUsual();
    // USAGE_FLAG 1 marks the object as being edited and is shown as "Корегується"; EXECUTER_CODE
    // becomes 2.
    EXPECT_EQ(dbValue("select USAGE_FLAG from OBJ where ID_OBJ = 100").toInt(), 1);
    EXPECT_EQ(dbValue("select EXECUTER_CODE from OBJ where ID_OBJ = 100").toInt(), 2) << "the editing executor takes the object";
    EXPECT_EQ(objectValue("USAGE_FLAG").toInt(), 1);
    EXPECT_EQ(obj->Obj_Base_DSet.field("USAGE_FLAG").displayText(), QStringLiteral("Корегується"));
    // Taking the lock leaves nothing pending in the datasets.
    EXPECT_FALSE(anyPending());
    // Closing sets the flag back to 0 and remembers 100 as the last object viewed.
    obj->CloseEditObj();
    EXPECT_FALSE(obj->isObjectOpen());
    EXPECT_EQ(dbValue("select USAGE_FLAG from OBJ where ID_OBJ = 100").toInt(), 0);
    EXPECT_EQ(obj->LastActiveViewObject, 100.0);
}

TEST_F(DataObjTest, OpeningAnObjectThatIsNotThereFails)
{
    // No objects are prepared, so 555 cannot be opened and the open-error message is shown.
    prepare({});
    EXPECT_FALSE(open(555));
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, kOpenObjectError);
    EXPECT_FALSE(obj->isObjectOpen());
}

TEST_F(DataObjTest, ANewIdentifierCarriesTheLettersAlongOrIsRefused)
{
    ObjectSpec other;
    other.id = 300;
    ObjectSpec o = usualObject();
    prepare({o, other});
    ASSERT_TRUE(open(100));
    double shown = 0;
    double answer = 300;
    Tdata_obj_form::Dialogs dialogs;
    // Records the id the dialog was shown and answers with answer, which changes between the two
    // attempts.
    dialogs.newIdentifier = [&](double current) {
        shown = current;
        return std::optional<double>(answer);
    };
    obj->setDialogs(dialogs);

    obj->glSpeedButton1Click(); // 300 is taken
    EXPECT_EQ(shown, 100.0);
    EXPECT_EQ(obj->editedId(), 100.0);
    // A taken id leaves the object on 100, with its three letters, and shows the apply error.
    EXPECT_EQ(messages.last()->text, kApplyError);
    EXPECT_EQ(dbValue("select count(*) from OBJECTS where ID_OBJ = 100").toInt(), 3);

    answer = 200;
    // 200 is free: letters and elements move to 200, none stay under 100, and the lock moves with
    // them.
    obj->glSpeedButton1Click();
    EXPECT_TRUE(obj->isObjectOpen());
    EXPECT_EQ(obj->editedId(), 200.0);
    EXPECT_EQ(obj->Obj_Main_DSet.recordCount(), 3);
    EXPECT_EQ(dbValue("select count(*) from OBJECTS where ID_OBJ = 200").toInt(), 3);
    EXPECT_EQ(dbValue("select count(*) from OBJECT_ELEMENTS where ID_OBJ = 100").toInt(), 0);
    EXPECT_GT(dbValue("select count(*) from OBJECT_ELEMENTS where ID_OBJ = 200").toInt(), 0);
    EXPECT_EQ(dbValue("select USAGE_FLAG from OBJ where ID_OBJ = 200").toInt(), 1);
    EXPECT_EQ(obj->LastActiveViewObject, 200.0);
}

TEST_F(DataObjTest, TheCheckingPersonComesFromThePicker)
{
    openUsual();
    Tdata_obj_form::Dialogs dialogs;
    // The picker returns code 2 and a name, and both are written into the object row.
    dialogs.supervisor = [] { return std::optional<SupervisorChoice>(SupervisorChoice{2, QStringLiteral("Бондаренко Сергій Миколайович")}); };
    obj->setDialogs(dialogs);
    obj->SpeedButton2Click();
    EXPECT_EQ(objectValue("SUPERVISOR_CODE").toInt(), 2);
    EXPECT_EQ(objectValue("SUPERVISERS_NAME").toString(), QStringLiteral("Бондаренко Сергій Миколайович"));
    // The object row is posted before saving, and the saved code is then read back from the
    // database.
    obj->Obj_Base_DSet.post();
    EXPECT_TRUE(obj->SaveObjectChanges());
    EXPECT_EQ(dbValue("select SUPERVISOR_CODE from OBJ where ID_OBJ = 100").toInt(), 2);
}

TEST_F(DataObjTest, ReReadingIsRefusedWhileChangesArePending)
{
    openUsual();
    locateLetter("А");
    setLetter("DECORATIONS", 2);
    // With a letter change pending, both re-reads are refused with a beep each, two in all.
    EXPECT_FALSE(obj->refreshLetters());
    EXPECT_FALSE(obj->refreshObject());
    EXPECT_EQ(messages.beeps(), 2);
    EXPECT_TRUE(obj->SaveObjectChanges());
    locateLetter("Б");
    // After saving, the letters re-read and Б stays the current letter.
    EXPECT_TRUE(obj->refreshLetters());
    EXPECT_EQ(letterValue("OBJ_SUB_CODE").toString(), QStringLiteral("Б"));
}

TEST_F(DataObjTest, PostErrorsAreTranslated)
{
    // A missing required value is named by its label; any other exception's text follows the
    // general prefix.
    EXPECT_EQ(objectPostErrorText(dataset::RequiredFieldError(QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("Літер"))),
              QStringLiteral("Для поля 'Літер' необхідно задати значення."));
    EXPECT_EQ(objectPostErrorText(std::runtime_error("boom")), QStringLiteral("Виникла помилка - boom"));
    openUsual();
    locateLetter("А");
    // A second row with the same element code in a group.
    Dataset& walls = group(kGroupWalls);
    // A second walls row with the same CONSTR_CODE is refused on post and stays in edit.
    const QVariant code = walls.value("CONSTR_CODE");
    walls.append();
    walls.field("CONSTR_CODE").setValue(code);
    EXPECT_THROW(walls.post(), dataset::Abort);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Введені однакові елементи - дублікатів не повинно бути."));
    EXPECT_TRUE(walls.isEditing());
    walls.cancel();
}

// A post that fails outside the post-error reaction (a rule's own failure)
// is shown wherever the module posts on the user's behalf, and the row
// stays in edit; none passes with a beep alone or with nothing at all.
TEST_F(DataObjTest, AFailureOfAPostOnTheUsersBehalfIsShown)
{
    openUsual();
    locateLetter("А");
    ASSERT_TRUE(obj->enterCalculationPage());
    struct Case {
        const char* what;
        std::function<Dataset&()> edited;
        std::function<bool()> act;
        bool answer;
        int beeps;
    };
    // Both kinds of edited dataset are given as lambdas, because the cases are built before the
    // datasets are used.
    const auto letters = [&]() -> Dataset& { return obj->Obj_Main_DSet; };
    const auto walls = [&]() -> Dataset& { return group(kGroupWalls); };
    const std::vector<Case> cases = {
        {"saving the object", letters, [&] { return obj->SaveObjectChanges(); }, false, 0},
        {"leaving the letters page", letters, [&] { return obj->confirmLeavePageAs(1); }, false, 1},
        {"leaving the calculation page", walls, [&] { return obj->confirmLeavePageAs(3); }, false, 0},
        {"collapsing the group", walls, [&] { return obj->GroupBox_Obj_Calc_Collapsed(kGroupWalls); }, false, 0},
        {"entering the element grid", walls,
         [&] {
             obj->DBGrid_Obj_Calc_ElementsEnter();
             return false;
         },
         false, 0},
    };
    // Each case puts its dataset in edit with a change that sets nothing off, so that only the
    // failing post can show a message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dataset& ds = c.edited();
        ds.edit();
        // A field whose change sets nothing off.
        if (&ds == &obj->Obj_Main_DSet) ds.field("NAME_OBJECT").setValue(QStringLiteral("Будинок"));
        else ds.field("KOEFF").setValue(ds.field("KOEFF").asDouble() + 0.1);
        // A BeforePost reaction that throws makes every post of this dataset fail outside the
        // post-error reaction. Its handle is kept so it can be removed after the case.
        const int failing = ds.on(dataset::Event::BeforePost, [](Dataset&) { throw std::runtime_error("rule failed"); });
        const qsizetype shown = messages.shown().size();
        const int beeps = messages.beeps();
        EXPECT_EQ(c.act(), c.answer);
        // Each case must show exactly one message; only leaving the letters' page also beeps.
        ASSERT_EQ(messages.shown().size(), shown + 1);
        EXPECT_EQ(messages.last()->text, QStringLiteral("Виникла помилка - rule failed"));
        EXPECT_EQ(messages.beeps() - beeps, c.beeps);
        // After the failed post, the row is still in edit.
        EXPECT_TRUE(ds.isEditing());
        ds.removeReaction(failing);
        ds.cancel();
    }
}

// The reference data that the valuation opened are closed with the object;
// a failure there is shown, and the object is closed all the same.
TEST_F(DataObjTest, AFailureToCloseTheReferenceDataIsShown)
{
    openUsual();
    // A BeforeClose reaction that throws on Obj_Params_DSet makes closing the reference data fail.
    obj->Obj_Params_DSet.on(dataset::Event::BeforeClose, [](Dataset&) { throw std::runtime_error("close failed"); });
    // CloseEditObj shows the failure and still closes the object's dataset.
    obj->CloseEditObj();
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Виникла помилка - close failed"));
    EXPECT_FALSE(obj->Obj_Base_DSet.isOpen());
}

TEST_F(DataObjTest, TheCalculationPageNeedsAnAnalogAndShowsEveryGroupsWeight)
{
    openUsual();
    locateLetter("Б");
    // Б has no analog, so the calculation page is refused.
    EXPECT_FALSE(obj->enterCalculationPage());
    locateLetter("А");
    ASSERT_TRUE(obj->enterCalculationPage());
    double total = 0;
    for (int g = 0; g < kElementGroups; ++g) {
        EXPECT_TRUE(obj->calcGroupCaption(g).startsWith(Tdata_obj_form::groupName(g) + QLatin1Char(' ')));
        EXPECT_TRUE(obj->calcGroupCaption(g).endsWith(QLatin1Char('%')));
        // The group weights add up to 100 within 0.2, which allows for the rounding of each share.
        total += obj->GroupWeightAdd[static_cast<std::size_t>(g)];
    }
    EXPECT_NEAR(total, 100.0, 0.2);
    // priceCaptions picks captions from two codes: m2 for (6, 25), pieces for (6, 48) and m3 for
    // (1, 1).
    EXPECT_EQ(Tdata_obj_form::priceCaptions(6, 25).first, QStringLiteral("Вартість м2(грн.)"));
    EXPECT_EQ(Tdata_obj_form::priceCaptions(6, 48).second, QStringLiteral("Вартість шт. з урах. поправок(грн.)"));
    EXPECT_EQ(Tdata_obj_form::priceCaptions(1, 1).first, QStringLiteral("Вартість м3(грн.)"));
    // The analog code is shown as type-code, which is 1-1 for the demo house.
    EXPECT_EQ(letterValue("ANALOG_CODE_SUM").toString(), QStringLiteral("ТИП № 1-1"));
}

} // namespace
} // namespace valuation::testing
