#include <vector>

#include <gtest/gtest.h>

#include "valuation/rules/element_groups.h"
#include "valuation/rules/valuation_session.h"

namespace valuation {
namespace {

const std::vector<DevaluationRow> kPeriods = {{1, 1900, 1990, 0.7}, {2, 1991, 2100, 0.9}};

ObjectRecord WorkedObject() {
  ObjectRecord object;
  object.MOUNT_KOEFF = 1.1;
  object.SEISMICITY_OBJ = 3;
  return object;
}

// The 10 x 9 house of the worked example, purpose 1, panel, household method,
// high-quality finish without sub-code, 1000 per m3.
LetterRecord WorkedHouse() {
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
  SessionTest() : session_(WorkedObject(), kPeriods) {}

  int AddWorkedHouse(double koeff_walls = 1.0) {
    const int letter = session_.AddLetter(WorkedHouse());
    session_.AddElement(letter, kGroupFoundation, Element(192001, 60, 1.0, 30));
    session_.AddElement(letter, kGroupWalls, Element(193001, 40, koeff_walls, 30));
    return letter;
  }

  static constexpr ElementKey kFoundation{kGroupFoundation, 192001};
  static constexpr ElementKey kWalls{kGroupWalls, 193001};
  ValuationSession session_;
};

TEST_F(SessionTest, EnteringTheWorkedHouseGivesItsFigures) {
  const int letter = AddWorkedHouse();
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
  const LetterRecord& house = session_.Letter(letter);
  EXPECT_EQ(house.AREA_ALL, 90.0);
  EXPECT_NEAR(*house.K, 10.0 / 9.0, 1e-9);
  EXPECT_EQ(house.DEVAL_CODE, 2);
  EXPECT_EQ(session_.DevalKoeff(letter), 0.9);
  EXPECT_EQ(house.CALC_KOEFF, 1.0);
  EXPECT_EQ(house.WEAR_PERCENTAGE, 30.0);
  EXPECT_EQ(house.SUM_KOEFF, 1.0429);
  EXPECT_EQ(house.CALC_PRICE, 1042.9);
  EXPECT_EQ(house.REBUILD_PRICE, 563166.0);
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
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->PERCENTAGE_ADD, 60.0);
  EXPECT_EQ(session_.FindElement(letter, kWalls)->PERCENTAGE_ADD, 40.0);
  EXPECT_EQ(session_.Letter(letter).CALC_KOEFF, 0.8);
  EXPECT_EQ(session_.Sums(letter).GroupWeightAdd[kGroupWalls], 40.0);
}

TEST_F(SessionTest, RowsAreKeptInElementCodeOrder) {
  const int letter = session_.AddLetter(WorkedHouse());
  for (double code : {193003.0, 193001.0, 193002.0}) {
    session_.AddElement(letter, kGroupWalls, Element(code, 10, 1, 0));
  }
  const std::vector<ElementRow>& walls = session_.Elements(letter)[kGroupWalls];
  ASSERT_EQ(walls.size(), 3u);
  EXPECT_EQ(walls[0].CONSTR_CODE, 193001.0);
  EXPECT_EQ(walls[1].CONSTR_CODE, 193002.0);
  EXPECT_EQ(walls[2].CONSTR_CODE, 193003.0);
  EXPECT_FALSE(session_.AddElement(letter, kSlotExtensions, Element(1, 1, 1, 0)));
}

TEST_F(SessionTest, TypedLetterWearGoesToEveryElement) {
  const int letter = AddWorkedHouse();
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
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
  EXPECT_FALSE(session_.SetLetterWear(letter, 95.5));
  EXPECT_FALSE(session_.SetLetterWear(letter, -1));
  EXPECT_FALSE(session_.SetElementWear(letter, kWalls, 96));
  EXPECT_TRUE(session_.SetElementWear(letter, kWalls, 95));
  EXPECT_EQ(session_.Letter(letter).WEAR_PERCENTAGE, 30.0);
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->WEAR_PERCENTAGE, 30.0);
  EXPECT_FALSE(session_.SetMountKoeff(0.05));
  EXPECT_FALSE(session_.SetMountKoeff(100.5));
  EXPECT_EQ(session_.Object().MOUNT_KOEFF, 1.1);
}

TEST_F(SessionTest, DeletingEveryElementZeroesTheLetter) {
  const int letter = AddWorkedHouse();
  const ElementKey order[] = {kFoundation, kWalls};
  ASSERT_TRUE(EnterLetter(session_, letter, order));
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
  letter_record.BUILD_TYPE.reset();
  letter_record.DECORATIONS = 0;
  const int letter = session_.AddLetter(letter_record);
  session_.SetYearOfBuilding(letter, 1950);
  EXPECT_EQ(session_.Letter(letter).DEVAL_CODE, 1);
  EXPECT_EQ(session_.Letter(letter).BUILD_TYPE, 2);
  EXPECT_EQ(session_.Letter(letter).DECORATIONS, 1);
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
  session_.SetSeismicity(1);
  // 0.88 x 1.05 x 0.98 = 0.90552 -> 0.9055; 540 x 905.5 = 488970
  for (int letter : {first, second}) {
    EXPECT_EQ(session_.Letter(letter).SUM_KOEFF, 0.9055);
    EXPECT_EQ(session_.Letter(letter).REBUILD_PRICE, 488970.0);
  }
  EXPECT_EQ(session_.Object().REBUILD_PRICE_ALL, 977940.0);
}

TEST_F(SessionTest, StructureIsPricedBeforeTheTotalsAreTaken) {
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
  EXPECT_EQ(session_.Letter(letter).REBUILD_PRICE, 495.0);
  EXPECT_EQ(session_.Letter(letter).INVENT_PRICE, 356.0);
  EXPECT_EQ(session_.Letter(letter).WEAR_PERCENTAGE, 20.0);
  EXPECT_EQ(session_.Object().REBUILD_PRICE_ALL, 495.0);
  EXPECT_EQ(session_.Object().INVENT_PRICE_ALL, 356.0);
  EXPECT_EQ(session_.Object().REBUILD_PRICE_MAIN, 0.0);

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
  session_.SetBasementHeight(letter, 1.5, kFoundation);
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->KOEFF, 1.5);
  EXPECT_EQ(session_.FindElement(letter, kFoundation)->PERCENTAGE_NEW, 15.0);
  EXPECT_EQ(session_.Letter(letter).CALC_KOEFF, 1.05);  // (15 + 90) / 100
}

TEST(SessionWithoutLetters, RecalculationZeroesTheTotals) {
  ObjectRecord object = WorkedObject();
  object.REBUILD_PRICE_ALL = 12345;
  object.INVENT_PRICE_MAIN = 678;
  ValuationSession session(object, kPeriods);
  session.RecalculateAllLetters();
  EXPECT_EQ(session.Object().REBUILD_PRICE_ALL, 0.0);
  EXPECT_EQ(session.Object().INVENT_PRICE_MAIN, 0.0);
}

}  // namespace
}  // namespace valuation
