/*
 * Tests the letter valuation rules step by step: the summary coefficient from a letter's choices,
 * the object's seismicity and index, pricing of buildings and structures, the full recalculation
 * from element group sums, object totals and posting defaults. Expected values are compared
 * exactly, so each rule must already return its figure rounded to the stated decimals.
 */
#include <vector>

#include <gtest/gtest.h>

#include "valuation/rules/letter_calculation.h"

namespace valuation {
namespace {

// One table row: the letter's choices, the object's seismicity and index, the generalised
// coefficient as k0, and the exact rounded result; an empty optional is a choice never made.
struct CoefficientCase {
  const char* what;
  int purpose;
  std::optional<int> build_type;
  std::optional<int> decorations;
  std::optional<int> sub_code;
  std::optional<int> material;
  std::optional<int> seismicity;
  double mount_koeff;
  double k0;
  double expected;
};

// Trace of the first row: build type 2 gives 0.88, high-quality finish without sub-code gives
// 1.029, panel at 8 points gives 1.047 and the index is 1.1, so 0.88 x 1.029 x 1.047 x 1.1 =
// 1.04289, kept as 1.0429. The rows show the finish factor is skipped for purposes 2, 6 and 7, and
// seismicity counts only for purpose 1.
TEST(SummaryCoefficient, FactorsInTheirOrderThenTheIndexToFourDecimals) {
  const CoefficientCase cases[] = {
      {"worked example: 0.88 x 1.05 x 0.98 x 1.047 x 1.1", 1, 2, 3, std::nullopt, 2, 3, 1.1, 1.0,
       1.0429},
      {"purpose 2: no finish factor, no seismicity", 2, 2, 3, std::nullopt, 2, 3, 1.1, 1.0, 0.968},
      {"purpose 6: no finish factor", 6, 1, 1, std::nullopt, 1, 2, 1.0, 1.0, 1.0},
      {"purpose 7: work method and index only", 7, 2, 1, std::nullopt, 1, 3, 1.0, 1.0, 0.88},
      {"simple finish without sub-code", 3, 1, 1, std::nullopt, 1, 1, 1.0, 1.0, 0.98},
      {"sub-code 0 counts as none", 3, 1, 1, 0, 1, 1, 1.0, 1.0, 0.98},
      {"simple finish with a sub-code: no factor", 3, 1, 1, 4, 1, 1, 1.0, 1.0, 1.0},
      {"improved finish with a sub-code", 3, 1, 2, 5, 1, 1, 1.0, 1.0, 1.02},
      {"improved finish without sub-code: no factor", 3, 1, 2, std::nullopt, 1, 1, 1.0, 1.0, 1.0},
      {"high-quality finish with a sub-code", 3, 1, 3, 4, 1, 1, 1.0, 1.0, 1.05},
      {"high-quality finish without sub-code", 3, 1, 3, std::nullopt, 1, 1, 1.0, 1.0, 1.029},
      {"brick, 7 points", 1, 1, 2, std::nullopt, 1, 2, 1.0, 1.0, 1.03},
      {"brick, 8 points", 1, 1, 2, std::nullopt, 1, 3, 1.0, 1.0, 1.065},
      {"panel, 7 points", 1, 1, 2, std::nullopt, 2, 2, 1.0, 1.0, 1.022},
      {"panel, 8 points", 1, 1, 2, std::nullopt, 2, 3, 1.0, 1.0, 1.047},
      {"up to 6 points", 1, 1, 2, std::nullopt, 2, 1, 1.0, 1.0, 1.0},
      {"seismicity for purpose 1 only", 3, 1, 2, std::nullopt, 1, 3, 1.0, 1.0, 1.0},
      {"generalised coefficient enters", 3, 1, 2, std::nullopt, 1, 1, 1.0, 0.8, 0.8},
      {"index tie 2.5 ten-thousandths goes to even", 3, 1, 2, std::nullopt, 1, 1, 1.0, 0.00025,
       0.0002},
  };
  for (const CoefficientCase& c : cases) {
    LetterRecord letter;
    letter.PURPOSE_CODE = c.purpose;
    letter.BUILD_TYPE = c.build_type;
    letter.DECORATIONS = c.decorations;
    letter.ANALOG_SUB_CODE = c.sub_code;
    letter.MATERIAL_OBJ = c.material;
    ObjectRecord object;
    object.SEISMICITY_OBJ = c.seismicity;
    object.MOUNT_KOEFF = c.mount_koeff;
    EXPECT_EQ(SummaryCoefficient(c.k0, letter, object), c.expected) << c.what;
  }
}

// The worked house: with coefficient 1.0429 it prices at 1000 x 1.0429 = 1042.9 per m3, and 540 x
// 1042.9 = 563166 to rebuild.
LetterRecord WorkedExampleLetter() {
  LetterRecord letter;
  letter.PURPOSE_CODE = 1;
  letter.PRICE = 1000;
  letter.VOLUME = 540;
  letter.AREA_FLOOR_1 = 90;
  letter.WEAR_PERCENTAGE = 30;
  return letter;
}

TEST(PriceBuilding, WorkedExample) {
  const LetterPrices prices = PriceBuilding(WorkedExampleLetter(), 1.0429, 0.9);
  EXPECT_EQ(prices.CALC_PRICE, 1042.9);
  EXPECT_EQ(prices.REBUILD_PRICE, 563166.0);
  // 0.9 x 563166 x 70 / 100 = 354794.58
  EXPECT_EQ(prices.INVENT_PRICE, 354795.0);
}

TEST(PriceBuilding, MeasureFollowsTheKindOfAnalog) {
  const struct {
    std::optional<int> type;
    std::optional<int> code;
    double expected_rebuild;
  } cases[] = {
      {6, 25, 93861.0},   // per m2 of base area: 90 x 1042.9
      {6, 39, 93861.0},   {6, 44, 93861.0},
      {6, 47, 1043.0},    // per piece: the corrected price itself, rounded
      {6, 49, 1043.0},    {6, 45, 563166.0},  // per m3
      {6, 38, 563166.0},  {7, 25, 563166.0},  {std::nullopt, std::nullopt, 563166.0},
  };
  // Each case starts from the worked house, so only the analog type and code vary; an empty one
  // prints as -1 and is priced per m3.
  for (const auto& c : cases) {
    LetterRecord letter = WorkedExampleLetter();
    letter.ANALOG_TYPE = c.type;
    letter.ANALOG_CODE = c.code;
    EXPECT_EQ(PriceBuilding(letter, 1.0429, 1.0).REBUILD_PRICE, c.expected_rebuild)
        << c.type.value_or(-1) << "-" << c.code.value_or(-1);
  }
}

TEST(PriceBuilding, WithoutDepreciationCoefficientTheInventoryValueIsZero) {
  EXPECT_EQ(PriceBuilding(WorkedExampleLetter(), 1.0429, std::nullopt).INVENT_PRICE, 0.0);
}

TEST(PriceStructure, PricedPerUnit) {
  LetterRecord letter;
  letter.PURPOSE_CODE = 7;
  letter.PRICE = 150;
  letter.SUM_KOEFF = 1.1;
  letter.FLOORS_FACT = 3;
  letter.WEAR_PERCENTAGE = 20;
  const LetterPrices prices = PriceStructure(letter, 0.9);
  EXPECT_EQ(prices.CALC_PRICE, 165.0);
  EXPECT_EQ(prices.REBUILD_PRICE, 495.0);
  EXPECT_EQ(prices.INVENT_PRICE, 356.0);  // 0.8 x 495 x 0.9 = 356.4
}

// New group weights 60 + 40 give CALC_KOEFF 1.0, and wear shares 18 + 12.4 = 30.4 round to 30, so
// the letter lands on the worked figures.
TEST(RecalculateLetter, WorkedExampleFromTheElements) {
  LetterRecord letter = WorkedExampleLetter();
  letter.BUILD_TYPE = 2;
  letter.DECORATIONS = 3;
  letter.MATERIAL_OBJ = 2;
  ObjectRecord object;
  object.SEISMICITY_OBJ = 3;
  object.MOUNT_KOEFF = 1.1;
  GroupSums sums;
  sums.GroupWeightNew[0] = 60;
  sums.GroupWeightNew[1] = 40;
  sums.GroupWear[0] = 18;
  sums.GroupWear[1] = 12.4;
  RecalculateLetter(letter, sums, object, 0.9);
  EXPECT_EQ(letter.CALC_KOEFF, 1.0);
  EXPECT_EQ(letter.WEAR_PERCENTAGE, 30.0);  // round(30.4)
  EXPECT_EQ(letter.SUM_KOEFF, 1.0429);
  EXPECT_EQ(letter.CALC_PRICE, 1042.9);
  EXPECT_EQ(letter.REBUILD_PRICE, 563166.0);
  EXPECT_EQ(letter.INVENT_PRICE, 354795.0);
}

// 20 + 8.5 = 28.5 rounds down to the even 28, while 20 + 9.5 = 29.5 rounds up to the even 30.
TEST(RecalculateLetter, WearIsDerivedAsAWholeNumberTiesToEven) {
  GroupSums sums;
  sums.GroupWear[2] = 20.0;
  sums.GroupWear[7] = 8.5;
  EXPECT_EQ(DerivedLetterWear(sums), 28.0);
  sums.GroupWear[7] = 9.5;
  EXPECT_EQ(DerivedLetterWear(sums), 30.0);
}

// Purpose 7 ignores the group sums: CALC_KOEFF is 1.0, the typed wear stays, and build type 1 adds
// no factor, so SUM_KOEFF is the index alone.
TEST(RecalculateLetter, StructureKeepsItsWearAndTakesCoefficientOne) {
  LetterRecord letter;
  letter.PURPOSE_CODE = 7;
  letter.BUILD_TYPE = 1;
  letter.PRICE = 150;
  letter.FLOORS_FACT = 3;
  letter.WEAR_PERCENTAGE = 20;
  ObjectRecord object;
  object.MOUNT_KOEFF = 1.1;
  GroupSums sums;  // elements do not count for a structure
  sums.GroupWeightNew[11] = 50;
  sums.GroupWear[11] = 40;
  RecalculateLetter(letter, sums, object, 0.9);
  EXPECT_EQ(letter.CALC_KOEFF, 1.0);
  EXPECT_EQ(letter.WEAR_PERCENTAGE, 20.0);
  EXPECT_EQ(letter.SUM_KOEFF, 1.1);
  EXPECT_EQ(letter.CALC_PRICE, 165.0);
  EXPECT_EQ(letter.REBUILD_PRICE, 495.0);
  EXPECT_EQ(letter.INVENT_PRICE, 356.0);
}

TEST(RecalculateLetter, PostingDefaultsAreInForceForTheCoefficient) {
  // No work method chosen: the post makes it the household method (x 0.88);
  // no finish: simple (x 0.98); no building type: brick.
  LetterRecord letter = WorkedExampleLetter();
  ObjectRecord object;
  object.MOUNT_KOEFF = 1.0;
  object.SEISMICITY_OBJ = 2;
  GroupSums sums;
  sums.GroupWeightNew[0] = 100;
  RecalculateLetter(letter, sums, object, 1.0);
  EXPECT_EQ(letter.BUILD_TYPE, 2);
  EXPECT_EQ(letter.DECORATIONS, 1);
  EXPECT_EQ(letter.MATERIAL_OBJ, 1);
  EXPECT_EQ(letter.SUM_KOEFF, 0.8883);  // 0.88 x 0.98 x 1.03 = 0.888272
}

// Empty group sums give CALC_KOEFF 0, which zeroes every price and the derived wear even though
// the letter has a price and volume.
TEST(RecalculateLetter, NoElementsGiveZeroCoefficientWearAndPrices) {
  LetterRecord letter = WorkedExampleLetter();
  ObjectRecord object;
  object.MOUNT_KOEFF = 1.0;
  RecalculateLetter(letter, GroupSums{}, object, 1.0);
  EXPECT_EQ(letter.CALC_KOEFF, 0.0);
  EXPECT_EQ(letter.WEAR_PERCENTAGE, 0.0);
  EXPECT_EQ(letter.CALC_PRICE, 0.0);
  EXPECT_EQ(letter.REBUILD_PRICE, 0.0);
  EXPECT_EQ(letter.INVENT_PRICE, 0.0);
}

// MAIN sums only B_TYPE 1. ALL sums every letter, counting empty prices as 0: 100 + 50 + 10 = 160
// and 80 + 40 + 5 = 125.
TEST(ObjectTotals, HousesCountInMainEveryLetterInAll) {
  std::vector<LetterRecord> letters(4);
  letters[0].B_TYPE = 1;
  letters[0].REBUILD_PRICE = 100;
  letters[0].INVENT_PRICE = 80;
  letters[1].B_TYPE = 2;
  letters[1].REBUILD_PRICE = 50;
  letters[1].INVENT_PRICE = 40;
  letters[2].B_TYPE = 3;
  letters[2].REBUILD_PRICE = 10;
  letters[2].INVENT_PRICE = 5;
  // letters[3]: no kind and no prices, counted as 0
  const ObjectTotals totals = ComputeObjectTotals(letters);
  EXPECT_EQ(totals.REBUILD_PRICE_MAIN, 100.0);
  EXPECT_EQ(totals.INVENT_PRICE_MAIN, 80.0);
  EXPECT_EQ(totals.REBUILD_PRICE_ALL, 160.0);
  EXPECT_EQ(totals.INVENT_PRICE_ALL, 125.0);
}

// StoreTotals overwrites all four totals, so the old 999 becomes 0.
TEST(ObjectTotals, ObjectWithoutLettersHasZeroTotals) {
  ObjectRecord object;
  object.REBUILD_PRICE_ALL = 999;
  StoreTotals(object, ComputeObjectTotals({}));
  EXPECT_EQ(object.REBUILD_PRICE_MAIN, 0.0);
  EXPECT_EQ(object.INVENT_PRICE_MAIN, 0.0);
  EXPECT_EQ(object.REBUILD_PRICE_ALL, 0.0);
  EXPECT_EQ(object.INVENT_PRICE_ALL, 0.0);
}

// BUILD_TYPE 0 becomes 2 and an empty DECORATIONS becomes 1, while the chosen MATERIAL_OBJ 2
// stays.
TEST(PostDefaults, OnlyZeroOrEmptyChoicesChange) {
  LetterRecord letter;
  letter.BUILD_TYPE = 0;
  letter.MATERIAL_OBJ = 2;
  ApplyPostDefaults(letter);
  EXPECT_EQ(letter.BUILD_TYPE, 2);
  EXPECT_EQ(letter.DECORATIONS, 1);
  EXPECT_EQ(letter.MATERIAL_OBJ, 2);
}

}  // namespace
}  // namespace valuation
