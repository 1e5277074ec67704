/*
 * Tests for the rules that recompute an element row after one field changes, and for the
 * renormalisation and summing of corrected weights across the groups of a letter. SetKoeff,
 * SetUserKoeff, SetFacingPrice, SetPercentageAdd, SetWear and ApplyBasementHeight each write
 * KOEFF, PERCENTAGE_NEW, UNITARY_PRICE or WEAR_PERCENTAGE_RES from the fields already present. The
 * coefficient formula depends on the group. RenormaliseGroupWeights rescales PERCENTAGE_NEW over
 * every group to PERCENTAGE_ADD and returns GroupSums. Group names and dictionary classes are
 * looked up by group index.
 */
#include <gtest/gtest.h>

#include "valuation/rules/element_groups.h"
#include "valuation/rules/element_rules.h"

namespace valuation {
namespace {

// Leaves KOEFF, USER_KOEFF, PERCENTAGE_NEW and UNITARY_PRICE empty, so each test sees exactly what
// its rule fills in.
ElementRow PricedRow(double price_old, double price_new, double facing, double percentage_old) {
  ElementRow row;
  row.PRICE_OLD = price_old;
  row.PRICE_NEW = price_new;
  row.FACING_PRICE = facing;
  row.PERCENTAGE_OLD = percentage_old;
  return row;
}

// PERCENTAGE_NEW is KOEFF × PERCENTAGE_OLD rounded to hundredths with ties to even, for example
// 0.8 × 60 = 48. If either factor is missing the result is 0.0, not empty.
TEST(ElementRules, KoeffGivesTheCorrectedWeightToTwoDecimalsTiesToEven) {
  const struct {
    std::optional<double> koeff;
    std::optional<double> percentage_old;
    double expected;
  } cases[] = {
      {1.0, 0.125, 0.12},  // 12.5 hundredths: the even neighbour, not 0.13
      {1.0, 0.375, 0.38},  // 37.5 hundredths: up to the even 38
      {0.8, 60.0, 48.0},
      {1.0, 0.625, 0.62},  // 62.5 hundredths: down to the even 62
      {std::nullopt, 60.0, 0.0},
      {1.2, std::nullopt, 0.0},
  };
  for (const auto& c : cases) {
    ElementRow row;
    row.PERCENTAGE_OLD = c.percentage_old;
    SetKoeff(row, c.koeff);
    EXPECT_EQ(row.PERCENTAGE_NEW, c.expected) << c.koeff.value_or(-1) << " x "
                                               << c.percentage_old.value_or(-1);
  }
}

// WEAR_PERCENTAGE_RES is PERCENTAGE_ADD × WEAR_PERCENTAGE / 100, recomputed by whichever of the
// two is set. Before any wear it is 0, then 60 × 30 / 100 = 18, 40 × 30 / 100 = 12 and 40 × 33 /
// 100 = 13.2.
TEST(ElementRules, WearShareFollowsBothWearAndCorrectedWeight) {
  ElementRow row;
  SetPercentageAdd(row, 60.0);
  EXPECT_EQ(row.WEAR_PERCENTAGE_RES, 0.0);
  SetWear(row, 30.0);
  EXPECT_EQ(row.WEAR_PERCENTAGE_RES, 18.0);
  SetPercentageAdd(row, 40.0);
  EXPECT_EQ(row.WEAR_PERCENTAGE_RES, 12.0);
  SetWear(row, 33.0);
  EXPECT_DOUBLE_EQ(*row.WEAR_PERCENTAGE_RES, 13.2);  // not rounded
}

TEST(ElementRules, UserKoeffByGroup) {
  // Foundation: BASEMENT_HEIGHT * USER_KOEFF * (FACING_PRICE + PRICE_NEW) / PRICE_OLD.
  ElementRow foundation = PricedRow(100, 100, 20, 10);
  // 1.5 × 1.0 × (20 + 100) / 100 = 1.8, compared exactly here, so reordering the factors can move
  // the last bit and fail. UNITARY_PRICE is KOEFF × PRICE_OLD.
  SetUserKoeff(foundation, kGroupFoundation, 1.0, 1.5);
  EXPECT_EQ(foundation.KOEFF, 1.8);
  EXPECT_EQ(foundation.PERCENTAGE_NEW, 18.0);
  EXPECT_EQ(foundation.UNITARY_PRICE, 180.0);

  // Any other group: (PRICE_NEW + FACING_PRICE) * USER_KOEFF / PRICE_OLD.
  ElementRow wall = PricedRow(100, 100, 20, 10);
  // The basement height 1.5 is ignored outside the foundation: (100 + 20) × 0.5 / 100 = 0.6.
  SetUserKoeff(wall, kGroupWalls, 0.5, 1.5);
  EXPECT_EQ(wall.KOEFF, 0.6);
  EXPECT_EQ(wall.PERCENTAGE_NEW, 6.0);
  EXPECT_EQ(wall.UNITARY_PRICE, 60.0);

  // Engineering: the coefficient is the appraiser's own, whatever the prices.
  ElementRow engineering = PricedRow(100, 200, 0, 10);
  // For engineering, KOEFF is the user value itself, 1.3, and the prices only enter UNITARY_PRICE
  // = 1.3 × 100.
  SetUserKoeff(engineering, kGroupEngineering, 1.3, 1.0);
  EXPECT_EQ(engineering.KOEFF, 1.3);
  EXPECT_EQ(engineering.PERCENTAGE_NEW, 13.0);
  EXPECT_EQ(engineering.UNITARY_PRICE, 130.0);

  ElementRow engineering_unpriced = PricedRow(0, 0, 0, 4);
  // With PRICE_OLD 0 the coefficient still applies to the weight, giving 1.5 × 4 = 6, while the
  // unit price becomes 0.
  SetUserKoeff(engineering_unpriced, kGroupEngineering, 1.5, 1.0);
  EXPECT_EQ(engineering_unpriced.KOEFF, 1.5);
  EXPECT_EQ(engineering_unpriced.PERCENTAGE_NEW, 6.0);
  EXPECT_EQ(engineering_unpriced.UNITARY_PRICE, 0.0);
}

TEST(ElementRules, UserKoeffLeavesTheCoefficientWithoutAnAnalogPrice) {
  ElementRow row = PricedRow(0, 100, 0, 10);
  row.KOEFF = 1.1;
  row.PERCENTAGE_NEW = 11.0;
  // Only USER_KOEFF is stored. KOEFF and PERCENTAGE_NEW keep their old values, since PRICE_OLD 0
  // cannot divide, but UNITARY_PRICE is still written.
  SetUserKoeff(row, kGroupWalls, 2.0, 1.0);
  EXPECT_EQ(row.USER_KOEFF, 2.0);
  EXPECT_EQ(row.KOEFF, 1.1);
  EXPECT_EQ(row.PERCENTAGE_NEW, 11.0);
  EXPECT_EQ(row.UNITARY_PRICE, 0.0);  // KOEFF * PRICE_OLD
}

TEST(ElementRules, FacingPriceRecomputesTheCoefficientButNotTheUnitPrice) {
  ElementRow row = PricedRow(100, 100, 0, 10);
  row.USER_KOEFF = 1.0;
  row.UNITARY_PRICE = 100.0;
  // (100 + 20) × 1 / 100 = 1.2 feeds PERCENTAGE_NEW, but UNITARY_PRICE keeps its 100 instead of
  // becoming 120.
  SetFacingPrice(row, kGroupPartitions, 20.0, 1.0);
  EXPECT_EQ(row.KOEFF, 1.2);
  EXPECT_EQ(row.PERCENTAGE_NEW, 12.0);
  EXPECT_EQ(row.UNITARY_PRICE, 100.0);
}

TEST(ElementRules, BasementHeightCorrectsThePricedFoundationRow) {
  ElementRow row = PricedRow(100, 100, 0, 10);
  row.USER_KOEFF = 1.0;
  // KOEFF is 1.5 × 1 × 100 / 100. On an unpriced row the call returns false and KOEFF stays empty.
  EXPECT_TRUE(ApplyBasementHeight(row, 1.5));
  EXPECT_EQ(row.KOEFF, 1.5);
  EXPECT_EQ(row.PERCENTAGE_NEW, 15.0);
  EXPECT_EQ(row.UNITARY_PRICE, 150.0);

  ElementRow unpriced = PricedRow(0, 100, 0, 10);
  unpriced.USER_KOEFF = 1.0;
  EXPECT_FALSE(ApplyBasementHeight(unpriced, 1.5));
  EXPECT_FALSE(unpriced.KOEFF.has_value());
}

// Fills only the fields that renormalisation and summing read.
ElementRow Weighted(double constr_code, std::optional<double> percentage_new, double wear) {
  ElementRow row;
  row.CONSTR_CODE = constr_code;
  row.PERCENTAGE_NEW = percentage_new;
  row.WEAR_PERCENTAGE = wear;
  return row;
}

// The corrected weights sum to 80, so 48 / 80 × 100 = 60 and 32 / 80 × 100 = 40. Wear shares
// follow as 60 × 30 / 100 = 18 and 40 × 20 / 100 = 8, for a total of 26.
TEST(Renormalisation, CorrectedWeightsOf48And32Become60And40) {
  LetterElements elements;
  elements[kGroupFoundation].push_back(Weighted(192001, 48, 30));
  elements[kGroupWalls].push_back(Weighted(193001, 32, 20));
  const GroupSums sums = RenormaliseGroupWeights(elements);
  EXPECT_EQ(elements[kGroupFoundation][0].PERCENTAGE_ADD, 60.0);
  EXPECT_EQ(elements[kGroupWalls][0].PERCENTAGE_ADD, 40.0);
  EXPECT_EQ(elements[kGroupFoundation][0].WEAR_PERCENTAGE_RES, 18.0);
  EXPECT_EQ(elements[kGroupWalls][0].WEAR_PERCENTAGE_RES, 8.0);
  EXPECT_EQ(SumSlots(sums.GroupWeightNew), 80.0);
  EXPECT_EQ(sums.GroupWeightAdd[kGroupFoundation], 60.0);
  EXPECT_EQ(sums.GroupWeightAdd[kGroupWalls], 40.0);
  EXPECT_EQ(SumSlots(sums.GroupWear), 26.0);
}

// The total of 30 spans two groups, and each 10 becomes 33.33 with no row adjusted to close the
// gap.
TEST(Renormalisation, RoundedSharesAreNotCorrectedToAHundred) {
  LetterElements elements;
  elements[kGroupRoof].push_back(Weighted(196001, 10, 0));
  elements[kGroupRoof].push_back(Weighted(196002, 10, 0));
  elements[kGroupDoors].push_back(Weighted(203001, 10, 0));
  const GroupSums sums = RenormaliseGroupWeights(elements);
  for (int g : {kGroupRoof, kGroupDoors}) {
    for (const ElementRow& row : elements[g]) EXPECT_EQ(row.PERCENTAGE_ADD, 33.33);
  }
  EXPECT_NEAR(SumSlots(sums.GroupWeightAdd), 99.99, 1e-9);
}

// With a total of zero every row keeps its PERCENTAGE_ADD and wear share, even an empty one.
// RenormalisedWeight also refuses a negative total.
TEST(Renormalisation, NothingIsRenormalisedWhileTheWeightsSumToZero) {
  LetterElements elements;
  elements[kGroupWalls].push_back(Weighted(193001, 0, 30));
  elements[kGroupWalls].push_back(Weighted(193002, std::nullopt, 30));
  elements[kGroupWalls][0].PERCENTAGE_ADD = 55.0;
  elements[kGroupWalls][0].WEAR_PERCENTAGE_RES = 16.5;
  RenormaliseGroupWeights(elements);
  EXPECT_EQ(elements[kGroupWalls][0].PERCENTAGE_ADD, 55.0);
  EXPECT_EQ(elements[kGroupWalls][0].WEAR_PERCENTAGE_RES, 16.5);
  EXPECT_FALSE(elements[kGroupWalls][1].PERCENTAGE_ADD.has_value());
  EXPECT_FALSE(RenormalisedWeight(10.0, 0.0).has_value());
  EXPECT_FALSE(RenormalisedWeight(10.0, -5.0).has_value());
}

// An empty PERCENTAGE_NEW adds nothing to the total and receives 0, so the other row takes all
// 100.
TEST(Renormalisation, RowWithoutCorrectedWeightGetsAZeroShare) {
  LetterElements elements;
  elements[kGroupWalls].push_back(Weighted(193001, 50, 30));
  elements[kGroupWalls].push_back(Weighted(193002, std::nullopt, 30));
  RenormaliseGroupWeights(elements);
  EXPECT_EQ(elements[kGroupWalls][0].PERCENTAGE_ADD, 100.0);
  EXPECT_EQ(elements[kGroupWalls][1].PERCENTAGE_ADD, 0.0);
}

TEST(GroupSums, AddUpRowsInTheirOrderAndSkipEmptyFields) {
  // (0.1 + 0.2) + 0.3 differs from (0.3 + 0.2) + 0.1 in the last digit.
  LetterElements elements;
  elements[kGroupWalls] = {Weighted(1, 0.1, 0), Weighted(2, 0.2, 0), Weighted(3, std::nullopt, 0),
                           Weighted(4, 0.3, 0)};
  // The sum must follow row order exactly, and the empty third row is skipped rather than counted
  // as zero.
  const GroupSums sums = SumGroups(elements);
  EXPECT_EQ(sums.GroupWeightNew[kGroupWalls], (0.1 + 0.2) + 0.3);
  EXPECT_NE(sums.GroupWeightNew[kGroupWalls], (0.3 + 0.2) + 0.1);
  // A slot with no rows sums to 0.0.
  EXPECT_EQ(sums.GroupWeightNew[kSlotExtensions], 0.0);
}

TEST(ElementGroups, FixedOrderNamesAndDictionaryClasses) {
  EXPECT_EQ(GroupName(kGroupFoundation), "Фундаменти та цоколь");
  EXPECT_EQ(GroupName(kGroupAdditionalEquipment), "Додаткове обладнання");
  EXPECT_EQ(GroupDictionaryClass(kGroupEngineering), 207);
  EXPECT_EQ(GroupDictionaryClass(kGroupBuildingElements), 7);
  // kSlotExtensions has a sum slot but no name, and an out-of-range index gives dictionary class
  // 0.
  EXPECT_TRUE(GroupName(kSlotExtensions).empty());
  EXPECT_EQ(GroupDictionaryClass(-1), 0);
}

}  // namespace
}  // namespace valuation
