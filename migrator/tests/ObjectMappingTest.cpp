// How one older object becomes today's rows: a small world of lookups, older
// records written out in each test, and the figures a careful appraiser
// would compute by hand from the rules.

#include "migrator/mapping/MigrationTexts.h"
#include "migrator/mapping/ObjectMapping.h"

#include <gtest/gtest.h>

#include <set>

namespace migrator {
namespace {

// Today's dictionary knows these codes.
const std::set<std::int64_t> kDictionary{1'920'100'000, 1'920'100'001, 1'930'100'000, 1'980'000'000,
                                         72'090'100'003};
// The rows are matched by DEVAL_CODE. Period 0 carries factor 1.0 and period 5 carries 0.85, which
// the inventory values below multiply in. A period missing from this table, such as 8, leaves the
// inventory value at zero.
const std::vector<valuation::DevaluationRow> kDevaluation{
    {0, std::nullopt, std::nullopt, 1.0},
    {5, 1971, 1984, 0.85},
};

MappingLookups lookups()
{
    MappingLookups l;
    l.isKnownElement = [](std::int64_t code) { return kDictionary.count(code) > 0; };
    // Only building code 1 has a name, and plainLetter uses NAME_CODE 1. Any other code yields an
    // empty string.
    l.buildingName = [](int code) { return code == 1 ? QStringLiteral("Житловий будинок") : QString(); };
    // Unit 2 comes back only for analog type 6 with code 40, which the structure test without a
    // dictionary element relies on; every other pair gives 1.
    l.analogUnit = [](int type, int code) { return type == 6 && code == 40 ? 2 : 1; };
    l.devaluation = kDevaluation;
    return l;
}

// The old and new percentages are both set to percentageNew, so the weight a test passes is the
// one that J and renormalisation use. PRICE_OLD is fixed at 200 unless a test overrides it.
OldElement element(const QString& type, int a, int b, int c, double percentageNew, double koeff = 1.0,
                   double wear = 0.0)
{
    OldElement e;
    e.key = {type, a, b, c};
    e.KOEFF = koeff;
    e.PERCENTAGE_OLD = percentageNew;
    e.PERCENTAGE_NEW = percentageNew;
    e.PRICE_OLD = 200.0;
    e.WEAR_PERCENTAGE = wear;
    return e;
}

// A plain building: purpose 2 (no finish factor), contract work, index 1,
// so that the summary coefficient is J / 100.
OldLetterBundle plainLetter(const QString& sub = QStringLiteral("А"))
{
    // With PRICE 100 and index 1, a letter whose known elements total 100 gets CALC_PRICE 100. Its
    // rebuild price is then 100 × 40 m3 = 4000, or 100 × 12.5 where the price is per area.
    // WEAR_PERCENTAGE 17.5 shows through only when the letter has no elements.
    OldLetterBundle b;
    b.letter.OBJ_CODE = 10;
    b.letter.OBJ_SUB_CODE = sub;
    b.letter.NAME_CODE = 1;
    b.letter.PURPOSE_CODE = 2;
    b.letter.B_TYPE = QStringLiteral("Господарська будівля");
    b.letter.BUILD_TYPE = 1;
    b.letter.DECORATIONS = 1;
    b.letter.MATERIALS = 1;
    b.letter.ANALOG_TYPE = 1;
    b.letter.ANALOG_CODE = 1;
    b.letter.VOLUME = 40.0;
    b.letter.AREA_FLOOR_1 = 12.5;
    b.letter.PERIMETER = 14.5;
    b.letter.PRICE = 100.0;
    b.letter.WEAR_PERCENTAGE = 17.5;
    return b;
}

// The object goes through mapObjectRow, so letter tests see the fields the real mapping produces.
// mountKoeff acts as the index: 1.5 gives SUM_KOEFF 1.5 in the structure test.
NewObject plainObject(double mountKoeff = 1.0, int seismicity = 1)
{
    OldObject o;
    o.OBJ_CODE = 10;
    o.MOUNT_KOEFF = mountKoeff;
    o.SEISMICITY = seismicity;
    return mapObjectRow(o);
}

NewLetter mapped(const OldLetterBundle& b, const NewObject& object = plainObject())
{
    std::optional<NewLetter> l = mapLetter(b, object, lookups());
    // A skipped letter means the case itself is wrong, so this throws; gtest reports the uncaught
    // exception as a failure of that test.
    if (!l)
        throw std::logic_error("letter unexpectedly skipped");
    return *l;
}

// --- Kinds, skips, source ------------------------------------------------------

TEST(LetterKind, KnownTextsAndAnythingElse)
{
    // Only exact texts match: a lowercase first letter, a trailing space or an empty string each
    // give -1.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("Будинок чи його частина"), 1},
        {QStringLiteral("Господарська будівля"), 2},
        {QStringLiteral("Господарська споруда"), 3},
        {QStringLiteral("будинок чи його частина"), -1},
        {QStringLiteral("Господарська споруда "), -1},
        {QString(), -1},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(letterKindFromText(text), kind) << text.toStdString();
}

TEST(LetterKind, AnOddKindIsWrittenAsMinusOneAndReported)
{
    // The letter of unrecognised kind is still written, with B_TYPE -1, and its sub-code is
    // collected in lettersOfUnknownKind.
    OldObjectBundle old;
    old.object.OBJ_CODE = 10;
    old.letters.push_back(plainLetter());
    old.letters.back().letter.B_TYPE = QStringLiteral("Сарай");
    const NewObjectRows rows = mapObject(old, lookups());
    ASSERT_EQ(rows.letters.size(), 1u);
    EXPECT_EQ(rows.letters[0].figures.B_TYPE, -1);
    EXPECT_EQ(rows.lettersOfUnknownKind, std::vector<QString>{QStringLiteral("А")});
}

TEST(LetterSkip, EmptySubCodeAndElementWithoutAnalogType)
{
    // An empty sub-code skips the letter whatever else it holds. Otherwise ANALOG_TYPE 0 skips it
    // only when ANALOG_FOR_7 is set; without that text a zero analog type is kept.
    struct Case {
        QString sub;
        QString analogFor7;
        int analogType;
        bool skipped;
    } cases[] = {
        {QString(), QString(), 1, true},
        {QStringLiteral("А"), QStringLiteral("ЕС"), 0, true},
        {QStringLiteral("А"), QStringLiteral("ЕС"), 1, false},
        {QStringLiteral("А"), QString(), 0, false},
    };
    for (const Case& c : cases) {
        OldLetter l;
        l.OBJ_SUB_CODE = c.sub;
        l.ANALOG_FOR_7 = c.analogFor7;
        l.ANALOG_TYPE = c.analogType;
        EXPECT_EQ(isLetterSkipped(l), c.skipped) << c.sub.toStdString() << '/' << c.analogFor7.toStdString();
    }
}

TEST(LetterSkip, ASkippedLetterTakesItsRowsAndPricesWithIt)
{
    // The skipped letter Б carries a price of 1e6 and an element of its own. The single row and
    // the total show that neither reaches the object.
    OldObjectBundle old;
    old.object.OBJ_CODE = 10;
    old.object.MOUNT_KOEFF = 1.0;
    OldLetterBundle kept = plainLetter(QStringLiteral("А"));
    kept.elements.push_back(element(QStringLiteral("А"), 1, 0, 0, 100.0));
    OldLetterBundle skipped = plainLetter(QStringLiteral("Б"));
    skipped.letter.ANALOG_FOR_7 = QStringLiteral("ЕС");
    skipped.letter.ANALOG_TYPE = 0;
    skipped.letter.PRICE = 1e6;
    skipped.elements.push_back(element(QStringLiteral("А"), 1, 0, 1, 100.0));
    old.letters = {kept, skipped};

    const NewObjectRows rows = mapObject(old, lookups());
    ASSERT_EQ(rows.letters.size(), 1u);
    EXPECT_EQ(rows.letters[0].OBJ_SUB_CODE, QStringLiteral("А"));
    EXPECT_EQ(rows.letters[0].elements.size(), 1u);
    EXPECT_EQ(rows.object.figures.REBUILD_PRICE_ALL, 4000.0); // 100 * 40 m3 of the kept letter only
}

TEST(LetterSource, ArchiveOrMainWithTheLogLine)
{
    // Flags 0 and 1 agree with the main base, while 2, 3 and 5 agree with the archive. When only
    // one base has letters, that base wins and a disagreeing flag only adds a log line. When both
    // have letters, the flag decides and a line is always logged. With no letters at all, the
    // result is Main with no line.
    struct Case {
        bool main, archive;
        int flag;
        LetterSource source;
        bool logged;
    } cases[] = {
        {true, false, 0, LetterSource::Main, false},
        {true, false, 1, LetterSource::Main, false},
        {false, true, 2, LetterSource::Archive, false},
        {false, true, 0, LetterSource::Archive, true},  // archive letters, flag says main
        {true, false, 2, LetterSource::Main, true},     // main letters, flag says archive
        {true, true, 0, LetterSource::Main, true},      // both: the flag decides
        {true, true, 3, LetterSource::Archive, true},
        {false, false, 0, LetterSource::Main, false},   // no letters anywhere
    };
    for (const Case& c : cases) {
        const SourceChoice choice = chooseLetterSource(17, c.flag, c.main, c.archive);
        EXPECT_EQ(choice.source, c.source) << c.main << c.archive << c.flag;
        EXPECT_EQ(choice.logLine.has_value(), c.logged) << c.main << c.archive << c.flag;
    }
}

TEST(LetterSource, LogLineNamesTheObjectAndTheSourceUsed)
{
    // Lines are joined with CRLF and the object number follows the first phrase. Only the last
    // line changes with the source taken.
    EXPECT_EQ(chooseLetterSource(17, 0, false, true).logLine.value(),
              QStringLiteral("Невизначеність з об'єктом 17\r\nробоча база - архів...\r\nОб'єкт взято із архіву"));
    EXPECT_EQ(chooseLetterSource(17, 5, true, false).logLine.value(),
              QStringLiteral("Невизначеність з об'єктом 17\r\nробоча база - архів...\r\nОб'єкт взято із основної бази"));
}

// --- Elements, J and wear ---------------------------------------------------------

TEST(Elements, UnknownCodesAndZeroCoefficientsAreNeitherTransferredNorCounted)
{
    // J here is 40 + 40 = 80. The KOEFF-0 element, the code missing from kDictionary and the
    // element without a type are all left out of the sum and out of the rows. The two that remain
    // keep their input order.
    OldLetterBundle b = plainLetter();
    b.elements = {
        element(QStringLiteral("А"), 1, 0, 0, 40.0),          // known
        element(QStringLiteral("А"), 1, 0, 1, 40.0),          // known
        element(QStringLiteral("Б"), 1, 0, 0, 20.0, 0.0),     // known, KOEFF 0: not seen
        element(QStringLiteral("А"), 9, 9, 9, 10.0),          // unknown to the dictionary
        element(QString(), 1, 0, 0, 10.0),                    // no type, no code
    };
    EXPECT_DOUBLE_EQ(knownWeightSum(b.elements, lookups()), 80.0);
    const NewLetter l = mapped(b);
    ASSERT_EQ(l.elements.size(), 2u);
    EXPECT_EQ(l.elements[0].CONSTR_CODE, 1'920'100'000);
    EXPECT_EQ(l.elements[1].CONSTR_CODE, 1'920'100'001);
}

TEST(Elements, AKnownElementWithFirstCodeZeroCountsInJButStaysBehind)
{
    // The Ж element's code is in kDictionary, so its 30 joins J, but a first code of 0 keeps it
    // out of the rows. The other element becomes 60 / 90 × 100 = 66.67, and CALC_KOEFF is J / 100
    // = 0.9.
    OldLetterBundle b = plainLetter();
    b.elements = {
        element(QStringLiteral("Ж"), 0, 0, 0, 30.0),  // 1 980 000 000: known, code 1 is 0
        element(QStringLiteral("А"), 1, 0, 0, 60.0),
    };
    const NewLetter l = mapped(b);
    ASSERT_EQ(l.elements.size(), 1u);
    EXPECT_DOUBLE_EQ(l.elements[0].PERCENTAGE_ADD, 66.67); // 60 of J = 90
    EXPECT_DOUBLE_EQ(*l.figures.CALC_KOEFF, 0.9);
}

TEST(Elements, EightyPercentIsRenormalisedToAHundred)
{
    // J = 80, so each weight is scaled by 100 / 80: 30 becomes 37.5 and 20 becomes 25. With
    // purpose 2 and index 1, SUM_KOEFF equals CALC_KOEFF = 0.8. Each element's wear share is its
    // new weight times its wear, for example 37.5 × 40% = 15.
    OldLetterBundle b = plainLetter();
    b.elements = {
        element(QStringLiteral("А"), 1, 0, 0, 30.0, 1.0, 20.0),
        element(QStringLiteral("А"), 1, 0, 1, 30.0, 1.0, 40.0),
        element(QStringLiteral("Б"), 1, 0, 0, 20.0, 1.0, 10.0),
    };
    const NewLetter l = mapped(b);
    ASSERT_EQ(l.elements.size(), 3u);
    EXPECT_DOUBLE_EQ(l.elements[0].PERCENTAGE_ADD, 37.5);
    EXPECT_DOUBLE_EQ(l.elements[1].PERCENTAGE_ADD, 37.5);
    EXPECT_DOUBLE_EQ(l.elements[2].PERCENTAGE_ADD, 25.0);
    EXPECT_DOUBLE_EQ(*l.figures.CALC_KOEFF, 0.8);
    EXPECT_DOUBLE_EQ(*l.figures.SUM_KOEFF, 0.8);
    // Wear shares 7.5 + 15 + 2.5 = 25.
    EXPECT_DOUBLE_EQ(l.elements[1].WEAR_PERCENTAGE_RES, 15.0);
    EXPECT_DOUBLE_EQ(*l.figures.WEAR_PERCENTAGE, 25.0);
}

TEST(Elements, RenormalisedWeightRoundsToHundredths)
{
    // The result is pn / j × 100 to hundredths, so 10 / 30 gives 33.33. A zero J gives pn itself
    // at two decimals, and 12.345 is expected as 12.34.
    const struct {
        double pn, j, expected;
    } cases[] = {{40, 80, 50}, {10, 30, 33.33}, {20, 30, 66.67}, {33.333, 0, 33.33}, {12.345, 0, 12.34}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(renormalisedWeight(c.pn, c.j), c.expected) << c.pn << '/' << c.j;
}

TEST(Elements, ElementRowTakesPricesAndDefaults)
{
    OldLetterBundle b = plainLetter();
    // A single element holding all 100 gets PERCENTAGE_ADD 100 and a wear share of 100 × 30% = 30.
    // Willingness comes out as 100 and PERC as 0, while the facing code and notes are copied.
    OldElement e = element(QStringLiteral("А"), 1, 0, 0, 100.0, 1.25, 30.0);
    e.PRICE_OLD = 80.0;
    e.FACING_CODE = 3;
    e.TECH_NOTES = QStringLiteral("тріщини");
    b.elements = {e};
    const NewElement out = mapped(b).elements.at(0);
    EXPECT_DOUBLE_EQ(out.UNITARY_PRICE, 100.0);
    EXPECT_DOUBLE_EQ(out.WILLINGNESS_PERCENTAGE, 100.0);
    EXPECT_DOUBLE_EQ(out.PERC, 0.0);
    EXPECT_DOUBLE_EQ(out.PERCENTAGE_ADD, 100.0);
    EXPECT_DOUBLE_EQ(out.WEAR_PERCENTAGE_RES, 30.0);
    EXPECT_EQ(out.FACING_CODE, 3);
    EXPECT_EQ(out.TECH_NOTES, QStringLiteral("тріщини"));
}

TEST(Elements, LetterWithoutElementsKeepsItsWear)
{
    // With no elements J is 0, so CALC_KOEFF and the rebuild price are 0. With no shares to add,
    // the letter keeps its own 17.5 wear.
    const NewLetter l = mapped(plainLetter());
    EXPECT_DOUBLE_EQ(*l.figures.WEAR_PERCENTAGE, 17.5);
    EXPECT_DOUBLE_EQ(*l.figures.CALC_KOEFF, 0.0);
    EXPECT_DOUBLE_EQ(*l.figures.REBUILD_PRICE, 0.0);
}

TEST(Notes, SkippedWithoutTypeOrFirstCodeAndNotCheckedAgainstTheDictionary)
{
    // Notes are dropped for an empty type or a first code of 0 and are not looked up in
    // kDictionary. So А 9/9/9 survives as 1'920'909'009, and Ж 1/1/0 becomes 1'980'100'000.
    OldLetterBundle b = plainLetter();
    b.notes = {
        {{QStringLiteral("А"), 9, 9, 9}, 25.0},  // unknown to the dictionary: kept
        {{QString(), 1, 0, 0}, 10.0},
        {{QStringLiteral("А"), 0, 1, 0}, 10.0},
        {{QStringLiteral("Ж"), 1, 1, 0}, 5.0},
    };
    const NewLetter l = mapped(b);
    ASSERT_EQ(l.notes.size(), 2u);
    EXPECT_EQ(l.notes[0].CONSTR_CODE, 1'920'909'009);
    EXPECT_DOUBLE_EQ(l.notes[0].PERCENTAGE, 25.0);
    EXPECT_EQ(l.notes[1].CONSTR_CODE, 1'980'100'000);
}

// --- Geometry -----------------------------------------------------------------

TEST(Geometry, ByShapeOfTheFirstFloor)
{
    // With the other areas at zero, the whole area is the first floor. H is volume over that area
    // (192 / 64 = 3), N is whole area over it, and PS is perimeter over it (32 / 64 = 0.5).
    // Half-perimeter 15 and area 50 give sides 10 and 5, so K = 2. Area 100 cannot fit a perimeter
    // of 30, so K is 1. Every figure is 0 without a first floor.
    const struct {
        const char* why;
        double f1, perimeter, volume;
        double ps, n, h, k;
    } cases[] = {
        {"no first floor", 0.0, 30.0, 150.0, 0, 0, 0, 0},
        {"square 8 x 8", 64.0, 32.0, 192.0, 0.5, 1, 3, 1},
        {"perimeter too short for the area", 100.0, 30.0, 300.0, 0.3, 1, 3, 1},
        {"rectangle 10 x 5", 50.0, 30.0, 150.0, 0.6, 1, 3, 2},
    };
    for (const auto& c : cases) {
        OldLetterBundle b = plainLetter();
        b.letter.AREA_FLOOR_1 = c.f1;
        b.letter.PERIMETER = c.perimeter;
        b.letter.VOLUME = c.volume;
        b.letter.AREA_OTHER = 0.0;
        const valuation::LetterRecord g = mapped(b).figures;
        EXPECT_DOUBLE_EQ(*g.AREA_ALL, c.f1) << c.why;
        EXPECT_DOUBLE_EQ(*g.PS, c.ps) << c.why;
        EXPECT_DOUBLE_EQ(*g.N, c.n) << c.why;
        EXPECT_DOUBLE_EQ(*g.H, c.h) << c.why;
        EXPECT_DOUBLE_EQ(*g.H_F, c.f1 > 0 ? c.h : 0.0) << c.why;
        EXPECT_DOUBLE_EQ(*g.K, c.k) << c.why;
        EXPECT_DOUBLE_EQ(*g.A, c.f1 > 0 ? c.k / (4.0 * (c.k + 1) * (c.k + 1)) : 0.0) << c.why;
    }
}

TEST(Geometry, AreaAllAddsEveryStoreyAndNewAreasStartAtZero)
{
    // AREA_ALL is 10 + 50 + 40 + 5 + 2 + 3 = 110, so N = 110 / 50 = 2.2. Areas that did not exist
    // before start at 0, KOEFF_FOR_7 at 1 and willingness at 100.
    OldLetterBundle b = plainLetter();
    b.letter.AREA_BASEMENT = 10;
    b.letter.AREA_FLOOR_1 = 50;
    b.letter.AREA_FLOOR_2 = 40;
    b.letter.AREA_FLOOR_3 = 5;
    b.letter.AREA_FLOOR_4 = 2;
    b.letter.AREA_OTHER = 3;
    const NewLetter l = mapped(b);
    EXPECT_DOUBLE_EQ(*l.figures.AREA_ALL, 110.0);
    EXPECT_DOUBLE_EQ(*l.figures.N, 2.2);
    EXPECT_EQ(l.figures.AREA_GARRET, 0.0);
    EXPECT_EQ(l.figures.AREA_GROUND_FLOOR, 0.0);
    EXPECT_EQ(l.ADJUST_AREA_BASEMENT, 0.0);
    EXPECT_EQ(l.KOEFF_FOR_7, 1.0);
    EXPECT_EQ(l.WILLINGNESS_PERCENTAGE_RES, 100.0);
    EXPECT_EQ(l.NAME_OBJECT, QStringLiteral("Житловий будинок"));
}

// --- Structures (purpose 7) ----------------------------------------------------------

TEST(Structure, WithItsDictionaryElementPricedPerUnit)
{
    // The ЕС text with analog type 1, code 0 and sub-code 3 builds 72'090'100'003, which
    // kDictionary holds; the unit comes from MEASUREMENT_UNIT_FOR_7_CODE. CALC_KOEFF is 1 here
    // despite no elements, so CALC_PRICE = 120 × 1.5 = 180. The rebuild price multiplies that by
    // FLOORS_FACT 7.
    OldLetterBundle b = plainLetter();
    b.letter.PURPOSE_CODE = 7;
    b.letter.ANALOG_FOR_7 = QStringLiteral("ЕС");
    b.letter.ANALOG_TYPE = 1;
    b.letter.ANALOG_CODE = 0;
    b.letter.ANALOG_SUB_CODE = 3;
    b.letter.MEASUREMENT_UNIT_FOR_7_CODE = 5;
    b.letter.PRICE = 120.0;
    b.letter.FLOORS_FACT = 7.0;
    b.letter.DEVAL_CODE = 5;
    b.letter.WEAR_PERCENTAGE = 20.0;
    const NewLetter l = mapped(b, plainObject(1.5));
    EXPECT_DOUBLE_EQ(*l.figures.ANALOG_FOR_7, 72'090'100'003.0);
    EXPECT_EQ(l.MEASUREMENT_UNIT, 5);
    EXPECT_DOUBLE_EQ(*l.figures.CALC_KOEFF, 1.0);
    EXPECT_DOUBLE_EQ(*l.figures.SUM_KOEFF, 1.5);
    EXPECT_DOUBLE_EQ(*l.figures.CALC_PRICE, 180.0);
    EXPECT_DOUBLE_EQ(*l.figures.REBUILD_PRICE, 1260.0);  // 7 units
    EXPECT_DOUBLE_EQ(*l.figures.INVENT_PRICE, 857.0);    // 1260 * 0.8 * 0.85 = 856.8
}

TEST(Structure, WithoutDictionaryElementTakesTheAnalogsUnit)
{
    // Without the ANALOG_FOR_7 text the code stays 0. The unit is analogUnit(6, 40) = 2, not the 5
    // set on the letter.
    OldLetterBundle b = plainLetter();
    b.letter.PURPOSE_CODE = 7;
    b.letter.ANALOG_TYPE = 6;
    b.letter.ANALOG_CODE = 40;
    b.letter.MEASUREMENT_UNIT_FOR_7_CODE = 5;
    const NewLetter l = mapped(b);
    EXPECT_DOUBLE_EQ(*l.figures.ANALOG_FOR_7, 0.0);
    EXPECT_EQ(l.MEASUREMENT_UNIT, 2);
}

// --- Recomputation -------------------------------------------------------------------

TEST(Recompute, PricedMeasureOfAnalogType6)
{
    // CALC_PRICE is 100 in every case; only the measure changes, giving 100 × 12.5, 100 × 1 or 100
    // × 40. Type 5 with code 40 takes the volume, so the area rule applies only with type 6.
    const struct {
        int type, code;
        double rebuild;
    } cases[] = {
        {6, 25, 1250}, {6, 39, 1250}, {6, 40, 1250}, {6, 44, 1250},  // per m2 of the first floor (12.5)
        {6, 47, 100},  {6, 48, 100},  {6, 49, 100},                  // per piece
        {6, 45, 4000}, {6, 24, 4000}, {5, 40, 4000},                 // per m3 (40)
    };
    for (const auto& c : cases) {
        OldLetterBundle b = plainLetter();
        b.letter.ANALOG_TYPE = c.type;
        b.letter.ANALOG_CODE = c.code;
        b.elements = {element(QStringLiteral("А"), 1, 0, 0, 100.0)};
        const NewLetter l = mapped(b);
        EXPECT_DOUBLE_EQ(*l.figures.CALC_PRICE, 100.0) << c.type << '/' << c.code;
        EXPECT_DOUBLE_EQ(*l.figures.REBUILD_PRICE, c.rebuild) << c.type << '/' << c.code;
    }
}

TEST(Recompute, HouseWithEveryFactor)
{
    // Household method 0.88, high finish without sub-code 1.05 * 0.98, brick
    // at seismicity 8 points 1.065, index 1.2: 1.15725456 -> 1.1573.
    OldLetterBundle b = plainLetter();
    b.letter.PURPOSE_CODE = 1;
    b.letter.B_TYPE = QStringLiteral("Будинок чи його частина");
    b.letter.BUILD_TYPE = 2;
    b.letter.DECORATIONS = 3;
    b.letter.ANALOG_SUB_CODE = 0;
    b.letter.MATERIALS = 1;
    b.letter.PRICE = 2000.0;
    b.letter.VOLUME = 300.0;
    b.letter.DEVAL_CODE = 5;
    b.elements = {element(QStringLiteral("А"), 1, 0, 0, 100.0, 1.0, 30.0)};
    // With one element of 100, CALC_PRICE = 2000 × 1.1573 = 2314.6. The rebuild price is that
    // times 300 m3, and the letter's wear becomes the element's 30.
    const NewLetter l = mapped(b, plainObject(1.2, 3));
    EXPECT_DOUBLE_EQ(*l.figures.CALC_KOEFF, 1.0);
    EXPECT_DOUBLE_EQ(*l.figures.SUM_KOEFF, 1.1573);
    EXPECT_DOUBLE_EQ(*l.figures.CALC_PRICE, 2314.6);
    EXPECT_DOUBLE_EQ(*l.figures.REBUILD_PRICE, 694380.0);
    EXPECT_DOUBLE_EQ(*l.figures.WEAR_PERCENTAGE, 30.0);
    EXPECT_DOUBLE_EQ(*l.figures.INVENT_PRICE, 413156.0);  // 694380 * 0.85 * 0.7 = 413156.1
}

TEST(Recompute, UnknownDepreciationPeriodLeavesNoInventoryValue)
{
    // The rebuild price is still 100 × 40; only the inventory value, which needs the period's
    // factor, falls to 0.
    OldLetterBundle b = plainLetter();
    b.letter.DEVAL_CODE = 8; // not in the table
    b.elements = {element(QStringLiteral("А"), 1, 0, 0, 100.0)};
    const NewLetter l = mapped(b);
    EXPECT_DOUBLE_EQ(*l.figures.REBUILD_PRICE, 4000.0);
    EXPECT_DOUBLE_EQ(*l.figures.INVENT_PRICE, 0.0);
}

// --- Object, totals, owner --------------------------------------------------------------

TEST(Object, TotalsSplitHousesFromTheRest)
{
    OldObjectBundle old;
    // Only the letter with the house text counts in the MAIN totals; the ALL totals add the shed
    // too.
    old.object.OBJ_CODE = 10;
    old.object.MOUNT_KOEFF = 1.0;
    OldLetterBundle house = plainLetter(QStringLiteral("А"));
    house.letter.B_TYPE = QStringLiteral("Будинок чи його частина");
    house.elements = {element(QStringLiteral("А"), 1, 0, 0, 100.0, 1.0, 10.0)};
    OldLetterBundle shed = plainLetter(QStringLiteral("Б"));
    shed.letter.VOLUME = 10.0;
    shed.elements = {element(QStringLiteral("А"), 1, 0, 0, 100.0, 1.0, 50.0)};
    old.letters = {house, shed};
    const NewObjectRows rows = mapObject(old, lookups());
    // house: 4000 rebuild, 3600 inventory; shed: 1000 and 500 (period 0, coefficient 1).
    EXPECT_DOUBLE_EQ(*rows.object.figures.REBUILD_PRICE_MAIN, 4000.0);
    EXPECT_DOUBLE_EQ(*rows.object.figures.INVENT_PRICE_MAIN, 3600.0);
    EXPECT_DOUBLE_EQ(*rows.object.figures.REBUILD_PRICE_ALL, 5000.0);
    EXPECT_DOUBLE_EQ(*rows.object.figures.INVENT_PRICE_ALL, 4100.0);
}

TEST(Object, WithoutLettersHasZeroTotals)
{
    // ID_OBJ comes from OBJ_CODE as a double and USAGE_FLAG 2 comes out as 0. The calculation date
    // is copied, no inventory date is set, and the totals are 0 rather than empty.
    OldObjectBundle old;
    old.object.OBJ_CODE = 42;
    old.object.USAGE_FLAG = 2;
    old.object.CALCULATION_DATE = QDate(2007, 3, 1);
    const NewObjectRows rows = mapObject(old, lookups());
    EXPECT_TRUE(rows.letters.empty());
    EXPECT_EQ(rows.object.ID_OBJ, 42.0);
    EXPECT_EQ(rows.object.USAGE_FLAG, 0);
    EXPECT_EQ(rows.object.CALCULATION_DATE, QDate(2007, 3, 1));
    EXPECT_FALSE(rows.object.INVENT_DATE.has_value());
    EXPECT_EQ(rows.object.figures.REBUILD_PRICE_MAIN, 0.0);
    EXPECT_EQ(rows.object.figures.INVENT_PRICE_ALL, 0.0);
}

TEST(Owner, EveryObjectGetsItsOwnEvenWithoutAName)
{
    // The second argument becomes OWNER_CODE. Type 1 and share 1.0 are set even when OWNER is
    // empty, in which case the name stays empty.
    OldObject o;
    o.OBJ_CODE = 5;
    const NewOwner empty = mapOwner(o, 3);
    EXPECT_EQ(empty.OWNER_CODE, 3);
    EXPECT_EQ(empty.OWNER_TYPE, 1);
    EXPECT_TRUE(empty.OWNER_NAME.isEmpty());
    EXPECT_EQ(empty.OWNER_PERSENT, 1.0);
    o.OWNER = QStringLiteral("Петренко П. П.");
    EXPECT_EQ(mapOwner(o, 4).OWNER_NAME, QStringLiteral("Петренко П. П."));
}

} // namespace
} // namespace migrator
