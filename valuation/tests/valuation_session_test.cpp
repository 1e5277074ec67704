/*
 * Checks that ValuationSession and EnterLetter give the expected figures for letters, element rows
 * and object totals, starting from a worked house. A fixture builds a session from an object with
 * mount coefficient 1.1, seismicity 3 and two devaluation periods. Rows are added to a letter by
 * group, then EnterLetter types them in a given key order and posts. Later setters (wear,
 * coefficients, year, basement height, structure fields, object choices) must recalculate the
 * letters and the object totals. The last test enters each case a second time, row by row through
 * the setters and PostElement, and requires identical figures.
 */
#include <vector>

#include <gtest/gtest.h>

#include "valuation/rules/element_groups.h"
#include "valuation/rules/valuation_session.h"

namespace valuation {
namespace {

// Each period row reads code, first year, last year, coefficient: 2005 falls in the second period
// (code 2, 0.9) and 1950 in the first (code 1), while 999 falls in neither.
const std::vector<DevaluationRow> kPeriods = {{1, 1900, 1990, 0.7}, {2, 1991, 2100, 0.9}};

// Its mount coefficient 1.1 and seismicity 3 feed SUM_KOEFF for every letter until SetMountKoeff
// or SetSeismicity change them.
ObjectRecord WorkedObject() {
  ObjectRecord object;
  object.MOUNT_KOEFF = 1.1;
  object.SEISMICITY_OBJ = 3;
  return object;
}

// The 10 x 9 house of the worked example, purpose 1, panel, household method,
// high-quality finish without sub-code, 1000 per m3.
LetterRecord WorkedHouse() {
  // Perimeter 38 and area 90 give sides 10 and 9, since 2 x (10 + 9) = 38 and 10 x 9 = 90; volume
  // 540 is that area times a height of 6.
  LetterRecord letter;
  letter.OBJ_SUB_CODE = "А";
  letter.PURPOSE_CODE = 1;
  letter.B_TYPE = 1;
  letter.VOLUME = 540;
  letter.PERIMETER = 38;
  letter.AREA_FLOOR_1 = 90;
  letter.BUILD_TYPE = 2;
  letter.DECORATIONS = 3;
  letter.MATERIAL_OBJ = 2;
  letter.DATE_OF_BUILDING = 2005;
  letter.ANALOG_TYPE = 1;
  letter.ANALOG_CODE = 3;
  letter.PRICE = 1000;
  return letter;
}

// Builds a row with only code, stored weight, coefficient and typed wear set; the other fields
// stay at their defaults for the session to derive.
ElementRow Element(double code, double percentage_old, double koeff, double wear) {
  ElementRow row;
  row.CONSTR_CODE = code;
  row.PERCENTAGE_OLD = percentage_old;
  row.KOEFF = koeff;
  row.WEAR_PERCENTAGE = wear;
  return row;
}

class SessionTest : public ::testing::Test {
 protected:
  // Every test on this fixture starts from the same object and periods, so the expected figures
  // below depend on both.
  SessionTest() : session_(WorkedObject(), kPeriods) {}

  // Weights 60 and 40 sum to 100, so with coefficient 1 the corrected shares equal the stored ones
  // and CALC_KOEFF comes out as 1.
  int AddWorkedHouse(double koeff_walls = 1.0) {
    const int letter = session_.AddLetter(WorkedHouse());
    session_.AddElement(letter, kGroupFoundation, Element(192001, 60, 1.0, 30));
    session_.AddElement(letter, kGroupWalls, Element(193001, 40, koeff_walls, 30));
    return letter;
  }

  // An ElementKey is a group plus a row code, which is how tests find a row after the session has
  // sorted it.
  static constexpr ElementKey kFoundation{kGroupFoundation, 192001};
  static constexpr ElementKey kWalls{kGroupWalls, 193001};
  ValuationSession session_;
};

TEST_F(SessionTest, EnteringTheWorkedHouseGivesItsFigures) {
  const int letter = AddWorkedHouse();
  const ElementKey order[] = {kFoundation, kWalls};
  // EnterLetter is given the keys in the order the rows are typed.
  ASSERT_TRUE(EnterLetter(session_, letter, order));
  const LetterRecord& house = session_.Letter(letter);
  EXPECT_EQ(house.AREA_ALL, 90.0);
  // The expected K is the ratio of the two sides, 10 / 9.
  EXPECT_NEAR(*house.K, 10.0 / 9.0, 1e-9);
  EXPECT_EQ(house.DEVAL_CODE, 2);
  EXPECT_EQ(session_.DevalKoeff(letter), 0.9);
  EXPECT_EQ(house.CALC_KOEFF, 1.0);
  // Wear is weighted by share: 60 x 30 / 100 + 40 x 30 / 100 = 18 + 12 = 30.
  EXPECT_EQ(house.WEAR_PERCENTAGE, 30.0);
  EXPECT_EQ(house.SUM_KOEFF, 1.0429);
  // CALC_PRICE is PRICE times SUM_KOEFF: 1000 x 1.0429 = 1042.9.
  EXPECT_EQ(house.CALC_PRICE, 1042.9);
  // REBUILD_PRICE is VOLUME times CALC_PRICE: 540 x 1042.9 = 563166.
  EXPECT_EQ(house.REBUILD_PRICE, 563166.0);
  // INVENT_PRICE applies the devaluation coefficient and what is left after wear: 563166 x 0.9 x
  // 70 / 100 = 354794.58, rounded to 354795.
  EXPECT_EQ(house.INVENT_PRICE, 354795.0);
  EXPECT_EQ(session_.Object().REBUILD_PRICE_MAIN, 563166.0);
  EXPECT_EQ(session_.Object().INVENT_PRICE_ALL, 354795.0);
}

TEST_F(SessionTest, PostingARowRenormalisesEveryGroup) {
  // 60 x 0.8 = 48 and 40 x 0.8 = 32: T = 80.
  const int letter = session_.AddLetter(WorkedHouse());
  session_.AddElement(letter, kGroupFoundation, Element(192001, 60, 0.8, 30));
  session_.AddElement(letter, kGroupWalls, Element(193001, 40, 0.8, 30));
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->PERCENTAGE_NEW, 48.0);
  EXPECT_EQ(session_.FindElement(letter, kWalls)->PERCENTAGE_NEW, 32.0);
  // PERCENTAGE_ADD rescales each corrected weight by the total T: 48 / 80 x 100 = 60 and 32 / 80 x
  // 100 = 40, while CALC_KOEFF is T / 100 = 0.8.
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->PERCENTAGE_ADD, 60.0);
  EXPECT_EQ(session_.FindElement(letter, kWalls)->PERCENTAGE_ADD, 40.0);
  EXPECT_EQ(session_.Letter(letter).CALC_KOEFF, 0.8);
  EXPECT_EQ(session_.Sums(letter).GroupWeightAdd[kGroupWalls], 40.0);
}

TEST_F(SessionTest, RowsAreKeptInElementCodeOrder) {
  const int letter = session_.AddLetter(WorkedHouse());
  // Codes are added out of order to show the session sorts each group by CONSTR_CODE on insertion.
  for (double code : {193003.0, 193001.0, 193002.0}) {
    session_.AddElement(letter, kGroupWalls, Element(code, 10, 1, 0));
  }
  const std::vector<ElementRow>& walls = session_.Elements(letter)[kGroupWalls];
  ASSERT_EQ(walls.size(), 3u);
  EXPECT_EQ(walls[0].CONSTR_CODE, 193001.0);
  EXPECT_EQ(walls[1].CONSTR_CODE, 193002.0);
  EXPECT_EQ(walls[2].CONSTR_CODE, 193003.0);
  // Adding a row in the extensions slot is refused and returns false.
  EXPECT_FALSE(session_.AddElement(letter, kSlotExtensions, Element(1, 1, 1, 0)));
}

TEST_F(SessionTest, TypedLetterWearGoesToEveryElement) {
  const int letter = AddWorkedHouse();
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
  // SetLetterWear overwrites every row's typed wear, so each row's share of wear follows: walls
  // get 40 x 40 / 100 = 16.
  ASSERT_TRUE(session_.SetLetterWear(letter, 40));
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->WEAR_PERCENTAGE, 40.0);
  EXPECT_EQ(session_.FindElement(letter, kWalls)->WEAR_PERCENTAGE_RES, 16.0);
  EXPECT_EQ(session_.Letter(letter).WEAR_PERCENTAGE, 40.0);
  // 0.9 x 563166 x 60 / 100 = 304109.64
  EXPECT_EQ(session_.Letter(letter).INVENT_PRICE, 304110.0);
}

TEST_F(SessionTest, WearOutsideItsRangeIsRefused) {
  const int letter = AddWorkedHouse();
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
  // Accepted wear runs from 0 to 95; 95.5 and -1 are refused.
  EXPECT_FALSE(session_.SetLetterWear(letter, 95.5));
  EXPECT_FALSE(session_.SetLetterWear(letter, -1));
  EXPECT_FALSE(session_.SetElementWear(letter, kWalls, 96));
  EXPECT_TRUE(session_.SetElementWear(letter, kWalls, 95));
  // After an accepted SetElementWear the letter's wear still reads 30, so a row's wear alone does
  // not refresh the letter; the replay test below posts after each row for that reason.
  EXPECT_EQ(session_.Letter(letter).WEAR_PERCENTAGE, 30.0);
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->WEAR_PERCENTAGE, 30.0);
  // Mount coefficients of 0.05 and 100.5 are refused and leave the stored 1.1 untouched.
  EXPECT_FALSE(session_.SetMountKoeff(0.05));
  EXPECT_FALSE(session_.SetMountKoeff(100.5));
  EXPECT_EQ(session_.Object().MOUNT_KOEFF, 1.1);
}

TEST_F(SessionTest, DeletingEveryElementZeroesTheLetter) {
  const int letter = AddWorkedHouse();
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
  // Each deletion recalculates, so once no rows are left every derived figure of the letter and
  // the object total drop to 0.
  ASSERT_TRUE(session_.DeleteElement(letter, kFoundation));
  ASSERT_TRUE(session_.DeleteElement(letter, kWalls));
  const LetterRecord& house = session_.Letter(letter);
  EXPECT_EQ(house.CALC_KOEFF, 0.0);
  EXPECT_EQ(house.WEAR_PERCENTAGE, 0.0);
  EXPECT_EQ(house.CALC_PRICE, 0.0);
  EXPECT_EQ(house.REBUILD_PRICE, 0.0);
  EXPECT_EQ(house.INVENT_PRICE, 0.0);
  EXPECT_EQ(session_.Object().REBUILD_PRICE_ALL, 0.0);
}

TEST_F(SessionTest, WithoutCorrectedWeightsTheStoredSharesStay) {
  // All coefficients 0: T = 0, so PERCENTAGE_ADD keeps the stored 55 and the
  // wear typed afterwards is shared by it.
  const int letter = session_.AddLetter(WorkedHouse());
  // Coefficient 0 makes the corrected weight 0; the typed wear of 20 is then spread over the
  // stored share: 55 x 20 / 100 = 11.
  ElementRow row = Element(193001, 40, 0.0, 20);
  row.PERCENTAGE_ADD = 55;
  session_.AddElement(letter, kGroupWalls, row);
  const ElementKey order[] = {kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
  EXPECT_EQ(session_.FindElement(letter, kWalls)->PERCENTAGE_NEW, 0.0);
  EXPECT_EQ(session_.FindElement(letter, kWalls)->PERCENTAGE_ADD, 55.0);
  EXPECT_EQ(session_.FindElement(letter, kWalls)->WEAR_PERCENTAGE_RES, 11.0);
  EXPECT_EQ(session_.Letter(letter).WEAR_PERCENTAGE, 11.0);
  EXPECT_EQ(session_.Letter(letter).CALC_KOEFF, 0.0);
  EXPECT_EQ(session_.Letter(letter).REBUILD_PRICE, 0.0);
}

TEST_F(SessionTest, YearOfBuildingSetsThePeriodAndTheDefaults) {
  LetterRecord letter_record = WorkedHouse();
  // With BUILD_TYPE unset and DECORATIONS 0, setting the year also fills the defaults 2 and 1.
  letter_record.BUILD_TYPE.reset();
  letter_record.DECORATIONS = 0;
  const int letter = session_.AddLetter(letter_record);
  session_.SetYearOfBuilding(letter, 1950);
  EXPECT_EQ(session_.Letter(letter).DEVAL_CODE, 1);
  EXPECT_EQ(session_.Letter(letter).BUILD_TYPE, 2);
  EXPECT_EQ(session_.Letter(letter).DECORATIONS, 1);
  // A year outside every period leaves DEVAL_CODE 0 and no devaluation coefficient at all.
  session_.SetYearOfBuilding(letter, 999);
  EXPECT_EQ(session_.Letter(letter).DEVAL_CODE, 0);
  EXPECT_FALSE(session_.DevalKoeff(letter).has_value());
}

TEST_F(SessionTest, ObjectChoicesRecalculateEveryLetter) {
  const int first = AddWorkedHouse();
  const int second = AddWorkedHouse();
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, first, order));
  ASSERT_TRUE(EnterLetter(session_, second, order));
  ASSERT_TRUE(session_.SetMountKoeff(1.0));
  // Both letters are recalculated by the object-level setters, and the object total is their sum:
  // 2 x 488970 = 977940.
  session_.SetSeismicity(1);
  // 0.88 x 1.05 x 0.98 = 0.90552 -> 0.9055; 540 x 905.5 = 488970
  for (int letter : {first, second}) {
    EXPECT_EQ(session_.Letter(letter).SUM_KOEFF, 0.9055);
    EXPECT_EQ(session_.Letter(letter).REBUILD_PRICE, 488970.0);
  }
  EXPECT_EQ(session_.Object().REBUILD_PRICE_ALL, 977940.0);
}

TEST_F(SessionTest, StructureIsPricedBeforeTheTotalsAreTaken) {
  // A letter priced without element rows: CALC_KOEFF stays 1 and SUM_KOEFF is 1.1.
  LetterRecord shed;
  shed.OBJ_SUB_CODE = "Г";
  shed.PURPOSE_CODE = 7;
  shed.B_TYPE = 3;
  shed.AREA_FLOOR_1 = 12;
  shed.BUILD_TYPE = 1;
  shed.PRICE = 150;
  shed.FLOORS_FACT = 3;
  shed.WEAR_PERCENTAGE = 20;
  shed.DATE_OF_BUILDING = 2001;
  const int letter = session_.AddLetter(shed);
  ASSERT_TRUE(EnterLetter(session_, letter, {}));
  EXPECT_EQ(session_.Letter(letter).CALC_KOEFF, 1.0);
  EXPECT_EQ(session_.Letter(letter).SUM_KOEFF, 1.1);
  // The price is PRICE x FLOORS_FACT x SUM_KOEFF: 150 x 3 x 1.1 = 495; the inventory price is 495
  // x 0.9 x 80 / 100 = 356.4, rounded to 356.
  EXPECT_EQ(session_.Letter(letter).REBUILD_PRICE, 495.0);
  EXPECT_EQ(session_.Letter(letter).INVENT_PRICE, 356.0);
  EXPECT_EQ(session_.Letter(letter).WEAR_PERCENTAGE, 20.0);
  EXPECT_EQ(session_.Object().REBUILD_PRICE_ALL, 495.0);
  EXPECT_EQ(session_.Object().INVENT_PRICE_ALL, 356.0);
  // This letter counts towards REBUILD_PRICE_ALL but adds nothing to REBUILD_PRICE_MAIN, unlike
  // the worked house in the first test.
  EXPECT_EQ(session_.Object().REBUILD_PRICE_MAIN, 0.0);

  // Changing a structure field reprices the letter and the object at once: 150 x 4 x 1.1 = 660.
  session_.SetStructureField(letter, ValuationSession::StructureField::FLOORS_FACT, 4);
  EXPECT_EQ(session_.Letter(letter).REBUILD_PRICE, 660.0);
  EXPECT_EQ(session_.Object().REBUILD_PRICE_ALL, 660.0);
}

TEST_F(SessionTest, BasementHeightCorrectsTheCurrentFoundationRow) {
  const int letter = session_.AddLetter(WorkedHouse());
  ElementRow foundation = Element(192001, 10, 1.0, 0);
  foundation.PRICE_OLD = 100;
  foundation.PRICE_NEW = 100;
  foundation.USER_KOEFF = 1;
  session_.AddElement(letter, kGroupFoundation, foundation);
  session_.AddElement(letter, kGroupWalls, Element(193001, 90, 1.0, 0));
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
  // The basement height becomes the coefficient of the named foundation row, so its weight of 10
  // is corrected to 15.
  session_.SetBasementHeight(letter, 1.5, kFoundation);
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->KOEFF, 1.5);
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->PERCENTAGE_NEW, 15.0);
  EXPECT_EQ(session_.Letter(letter).CALC_KOEFF, 1.05);  // (15 + 90) / 100
}

TEST(SessionWithoutLetters, RecalculationZeroesTheTotals) {
  ObjectRecord object = WorkedObject();
  object.REBUILD_PRICE_ALL = 12345;
  object.INVENT_PRICE_MAIN = 678;
  // The totals stored in the object are stale inputs; recalculating with no letters must reset
  // them to 0.
  ValuationSession session(object, kPeriods);
  session.RecalculateAllLetters();
  EXPECT_EQ(session.Object().REBUILD_PRICE_ALL, 0.0);
  EXPECT_EQ(session.Object().INVENT_PRICE_MAIN, 0.0);
}

}  // namespace
}  // namespace valuation

namespace valuation {
namespace {

// Entering a letter types its rows and posts once where that gives what a
// post after every row gives. The reference here is that post-by-post entry
// through the session's own setters; the rows mix groups and codes, and the
// stored weights before typing are those a letter read from the database may
// hold.
struct ReplayCase {
  const char* what;
  std::vector<std::pair<int, ElementRow>> rows;  // in the order they are typed
};

// Lets a case start from corrected and added weights as a letter read from the database might
// already hold them, including none at all.
ElementRow StoredRow(double code, double percentage_old, double koeff, double wear,
                     std::optional<double> stored_new, std::optional<double> stored_add) {
  ElementRow row = Element(code, percentage_old, koeff, wear);
  row.PERCENTAGE_NEW = stored_new;
  row.PERCENTAGE_ADD = stored_add;
  return row;
}

// Compares rows group by group and index by index, so it relies on both sessions keeping rows in
// the same code order. A size mismatch stops the comparison for that call only.
void ExpectSameRows(const LetterElements& a, const LetterElements& b, const char* what) {
  for (int g = 0; g < kElementGroupCount; ++g) {
    ASSERT_EQ(a[g].size(), b[g].size()) << what;
    for (std::size_t i = 0; i < a[g].size(); ++i) {
      EXPECT_EQ(a[g][i].PERCENTAGE_NEW, b[g][i].PERCENTAGE_NEW) << what << " group " << g << " row " << i;
      EXPECT_EQ(a[g][i].PERCENTAGE_ADD, b[g][i].PERCENTAGE_ADD) << what << " group " << g << " row " << i;
      EXPECT_EQ(a[g][i].WEAR_PERCENTAGE_RES, b[g][i].WEAR_PERCENTAGE_RES)
          << what << " group " << g << " row " << i;
    }
  }
}

TEST(EnterLetter, GivesTheFiguresOfAPostAfterEveryRow) {
  std::vector<std::pair<int, ElementRow>> many;
  // Group i % 13 holds rows i, i + 13 and i + 26. Their codes 1000 + (i x 7919) % 97 never repeat
  // within a group, because 97 is prime and divides neither 7919 nor 13 nor 26. Typed wear runs
  // from 0 to 90 in steps of 5, inside the accepted range.
  for (int i = 0; i < 40; ++i) {
    // Weights that do not add up to 100 and shares that round at ties.
    many.push_back({i % 13, Element(1000 + (i * 7919) % 97, 1.0 + i % 9 * 0.37, 0.8 + i % 5 * 0.1,
                                    static_cast<double>(i % 19 * 5))});
  }
  // The smaller cases hit the edges of the total T: coefficients that zero it, a positive total
  // that disappears at the last row, a total that is never positive, and a negative coefficient.
  const ReplayCase cases[] = {
      {"forty rows in thirteen groups", many},
      {"all weights zero after typing, positive while typing",
       {{0, StoredRow(1, 60, 0, 10, 60, 55)},
        {1, StoredRow(2, 40, 0, 20, 40, 45)},
        {2, StoredRow(3, 30, 0, 30, 30, 5)}}},
      {"the last positive total before the last row",
       {{0, StoredRow(1, 60, 1, 10, std::nullopt, 10)},
        {1, StoredRow(2, 40, 0, 20, std::nullopt, 90)},
        {1, StoredRow(3, 30, 0, 30, 7, 3)}}},
      {"never a positive total", {{0, StoredRow(1, 0, 1, 10, 0, 33)}, {4, StoredRow(2, 5, 0, 20, 0, 67)}}},
      {"a negative weight", {{0, StoredRow(1, 60, 1, 10, 0, 0)}, {3, StoredRow(2, 40, -1.5, 20, 0, 0)}}},
  };
  for (const ReplayCase& c : cases) {
    ValuationSession entered(WorkedObject(), kPeriods);
    entered.AddLetter(WorkedHouse());
    // The letter is the first one added to a fresh session, so its index is taken as 0.
    for (const auto& [group, row] : c.rows) entered.AddElement(0, group, row);
    std::vector<ElementKey> order;
    // The keys list the rows in the order they were typed, which is also the order the reference
    // replays them.
    for (const auto& [group, row] : c.rows) order.push_back({group, *row.CONSTR_CODE});
    ASSERT_TRUE(EnterLetter(entered, 0, order)) << c.what;

    // The reference session receives the same rows but types each one through the setters and
    // posts it before the next.
    ValuationSession reference(WorkedObject(), kPeriods);
    const int letter = reference.AddLetter(WorkedHouse());
    for (const auto& [group, row] : c.rows) reference.AddElement(letter, group, row);
    ASSERT_TRUE(EnterLetter(reference, letter, {}));  // geometry and year, no rows
    for (std::size_t i = 0; i < order.size(); ++i) {
      const ElementRow& typed = c.rows[i].second;
      // Coefficient and wear are set before each post so that every post sees the rows typed so
      // far.
      ASSERT_TRUE(reference.SetElementKoeff(letter, order[i], typed.KOEFF)) << c.what;
      ASSERT_TRUE(reference.SetElementWear(letter, order[i], typed.WEAR_PERCENTAGE)) << c.what;
      reference.PostElement(letter);
    }

    ExpectSameRows(entered.Elements(0), reference.Elements(letter), c.what);
    const LetterRecord& a = entered.Letter(0);
    const LetterRecord& b = reference.Letter(letter);
    EXPECT_EQ(a.CALC_KOEFF, b.CALC_KOEFF) << c.what;
    EXPECT_EQ(a.SUM_KOEFF, b.SUM_KOEFF) << c.what;
    EXPECT_EQ(a.WEAR_PERCENTAGE, b.WEAR_PERCENTAGE) << c.what;
    EXPECT_EQ(a.CALC_PRICE, b.CALC_PRICE) << c.what;
    EXPECT_EQ(a.REBUILD_PRICE, b.REBUILD_PRICE) << c.what;
    EXPECT_EQ(a.INVENT_PRICE, b.INVENT_PRICE) << c.what;
    // Object totals are compared too, since a post also refreshes them.
    EXPECT_EQ(entered.Object().REBUILD_PRICE_ALL, reference.Object().REBUILD_PRICE_ALL) << c.what;
    EXPECT_EQ(entered.Object().INVENT_PRICE_MAIN, reference.Object().INVENT_PRICE_MAIN) << c.what;
  }
}

}  // namespace
}  // namespace valuation
