/*
 * Tests for the correction rules that rework element rows for one letter. These are the basement
 * reduction of the foundation, the volume-dependent equipment weights, facing prices, chosen and
 * added elements, and the sharing of a group quantity among its rows. Each test fills an
 * ElementRow or LetterRecord by hand, calls one rule and compares the fields it writes. Wherever a
 * divisor is zero or missing, the test expects an empty result or a false return.
 */
#include <vector>

#include <gtest/gtest.h>

#include "valuation/rules/corrections.h"
#include "valuation/rules/element_groups.h"

namespace valuation {
namespace {

TEST(BasementCorrection, ReducesTheFoundationByTheBasementValuedApart) {
  // 1 - 0.7 × 50 / 100 = 0.65, compared exactly, so the rule's order of operations must give the
  // same double as the literal.
  EXPECT_EQ(BasementCorrection(50, 100), 0.65);
  // 1 - 0.7 x 143 / 100 = -0.001: no positive coefficient.
  EXPECT_FALSE(BasementCorrection(143, 100).has_value());
  // 1 - 0.7 × 100 / 70 is 0, so a zero coefficient is refused just like a negative one.
  EXPECT_FALSE(BasementCorrection(100, 70).has_value());  // exactly 0
  // Without a base area the division is refused.
  EXPECT_FALSE(BasementCorrection(50, 0).has_value());
  // A missing base area is treated like a zero one.
  EXPECT_FALSE(BasementCorrection(50, std::nullopt).has_value());
}

TEST(VolumeDependentEquipment, WeightFromTheLetterVolumeWithinLimits) {
  // The weight falls as the volume rises: 2.8 at the lower bound, 2.4 at 1000 and 1.95 at the
  // upper bound.
  EXPECT_DOUBLE_EQ(VolumeDependentWeight(2070100001, 100), 2.8);   // taken as 200
  EXPECT_DOUBLE_EQ(VolumeDependentWeight(2070100001, 1000), 2.4);
  EXPECT_DOUBLE_EQ(VolumeDependentWeight(2070100001, 5000), 1.95);  // taken as 1900
  // The expected weight is spelled as a sum so it matches the rule's own arithmetic within
  // EXPECT_DOUBLE_EQ's few ulps.
  EXPECT_DOUBLE_EQ(VolumeDependentWeight(2070800001, 1000), -0.16 + 0.368);
  EXPECT_TRUE(IsVolumeDependentEquipment(2070500001));
  EXPECT_FALSE(IsVolumeDependentEquipment(2070900001));
  // A code outside the volume-dependent set gets weight 0.0.
  EXPECT_EQ(VolumeDependentWeight(2070900001, 1000), 0.0);
}

TEST(Facing, FoundationCoefficientIgnoresTheUserCoefficient) {
  ElementRow row;
  row.PRICE_OLD = 100;
  row.PRICE_NEW = 100;
  row.PERCENTAGE_OLD = 10;
  row.USER_KOEFF = 0.5;
  // The foundation coefficient is (FACING_PRICE + PRICE_NEW) / PRICE_OLD times the last argument.
  // USER_KOEFF 0.5 plays no part. PERCENTAGE_NEW and UNITARY_PRICE are then 1.8 × 10 and 1.8 ×
  // 100.
  ASSERT_TRUE(ApplyFacing(row, kGroupFoundation, 20, 1.5));
  EXPECT_EQ(row.FACING_PRICE, 20.0);
  // (20 + 100) / 100 x 1.5 is 1.7999999999999998 in binary, taken in this order.
  EXPECT_NEAR(*row.KOEFF, 1.8, 1e-12);
  EXPECT_NEAR(*row.PERCENTAGE_NEW, 18.0, 1e-12);
  EXPECT_NEAR(*row.UNITARY_PRICE, 180.0, 1e-12);
}

TEST(Facing, RowWithoutAnalogPriceIsRefusedUnchanged) {
  ElementRow row;
  row.PRICE_NEW = 100;
  row.KOEFF = 1.1;
  // With no PRICE_OLD, ApplyFacing returns false before writing anything, so FACING_PRICE stays
  // empty and KOEFF keeps 1.1.
  EXPECT_FALSE(ApplyFacing(row, kGroupWalls, 20, 1.0));
  EXPECT_FALSE(row.FACING_PRICE.has_value());
  EXPECT_EQ(row.KOEFF, 1.1);
}

TEST(ChosenElement, CorrectedWeightIsNotRounded) {
  // The KOEFF rule writes a rounded weight first; the unrounded one stands.
  ElementRow row;
  row.PRICE_OLD = 300;
  row.PRICE_NEW = 100;
  row.PERCENTAGE_OLD = 10;
  // KOEFF is PRICE_NEW / PRICE_OLD = 1/3. PERCENTAGE_NEW is KOEFF × PERCENTAGE_OLD and
  // UNITARY_PRICE is KOEFF × PRICE_OLD, both left unrounded.
  ASSERT_TRUE(ApplyChosenElementKoeff(row, kGroupWalls, 1.0));
  EXPECT_EQ(row.KOEFF, 100.0 / 300.0);
  EXPECT_EQ(row.PERCENTAGE_NEW, (100.0 / 300.0) * 10.0);
  EXPECT_NE(row.PERCENTAGE_NEW, 3.33);
  EXPECT_EQ(row.UNITARY_PRICE, (100.0 / 300.0) * 300.0);
}

TEST(AddedElement, WeightIsItsCostShareOfTheLetter) {
  // 2 units at 500 in a letter of 100 m3 at 250 per m3.
  const auto weight = AddedElementWeight(500, 2, 100, 250);
  ASSERT_TRUE(weight.has_value());
  EXPECT_EQ(*weight, 4.0);
  ElementRow row;
  row.PRICE_OLD = 500;
  row.PRICE_NEW = 500;
  row.PERCENTAGE_OLD = *weight;
  // Equal old and new prices give KOEFF 1, so the corrected weight equals the added weight.
  ASSERT_TRUE(ApplyChosenElementKoeff(row, kGroupWalls, 1.0));
  EXPECT_EQ(row.KOEFF, 1.0);
  EXPECT_EQ(row.PERCENTAGE_NEW, 4.0);
  // A letter without volume or price has no cost to share.
  EXPECT_FALSE(AddedElementWeight(500, 2, 0, 250).has_value());
  EXPECT_FALSE(AddedElementWeight(500, 2, 100, std::nullopt).has_value());
}

TEST(GroupShares, OneRowHoldsTheWholeQuantity) {
  std::vector<ElementRow> rows(1);
  rows[0].PRICE_OLD = 200;
  rows[0].PRICE_NEW = 250;
  rows[0].PERCENTAGE_OLD = 30;
  // 37.5 agrees with 30 % of the letter cost 25000 divided by the unit cost 200. With a single
  // row, QuantityShare gives it the whole 100 %.
  const auto quantity = GroupQuantity(rows, 100, 250);
  ASSERT_TRUE(quantity.has_value());
  EXPECT_EQ(*quantity, 37.5);
  EXPECT_EQ(QuantityShare(rows[0], *quantity, 100, 250), 100.0);

  LetterRecord letter;
  letter.VOLUME = 100;
  letter.PRICE = 250;
  letter.WEAR_PERCENTAGE = 40;
  letter.BASEMENT_HEIGHT = 1;
  // KOEFF is 250 / 200 = 1.25, PERCENTAGE_NEW is 1.25 × 30 and UNITARY_PRICE is 1.25 × 200.
  // USER_KOEFF is reset to 1 and the wear is copied from the letter.
  ASSERT_TRUE(ApplyQuantityShare(rows[0], kGroupWalls, 100.0, *quantity, letter));
  EXPECT_EQ(rows[0].USER_KOEFF, 1.0);
  EXPECT_EQ(rows[0].PERCENTAGE_OLD, 30.0);
  EXPECT_EQ(rows[0].WEAR_PERCENTAGE, 40.0);
  EXPECT_EQ(rows[0].KOEFF, 1.25);
  EXPECT_EQ(rows[0].PERCENTAGE_NEW, 37.5);
  EXPECT_EQ(rows[0].UNITARY_PRICE, 250.0);
}

TEST(GroupShares, UndefinedQuantitiesAreRefused) {
  std::vector<ElementRow> rows(2);
  rows[0].PRICE_OLD = 200;
  rows[0].PERCENTAGE_OLD = 30;
  rows[1].PERCENTAGE_OLD = 10;  // inserted without an element: no unit cost
  // One row lacking PRICE_OLD makes the quantity of the whole group undefined.
  EXPECT_FALSE(GroupQuantity(rows, 100, 250).has_value());
  rows.pop_back();
  EXPECT_FALSE(GroupQuantity(rows, 0, 250).has_value());  // quantity 0
  // A zero quantity would be a divisor, so no share is given.
  EXPECT_FALSE(QuantityShare(rows[0], 0.0, 100, 250).has_value());
  LetterRecord no_volume;
  no_volume.PRICE = 250;
  // A letter with PRICE but no VOLUME has no cost, so the share is refused.
  EXPECT_FALSE(ApplyQuantityShare(rows[0], kGroupWalls, 100.0, 37.5, no_volume));
}

TEST(GroupShares, MustAddUpToAHundredWithinOneHundredth) {
  const std::vector<double> exact = {33.33, 33.33, 33.34};
  const std::vector<double> short_by_two = {50.0, 49.98};
  const std::vector<double> one = {100.0};
  // 33.33 + 33.33 + 33.34 reaches 100 within a hundredth, while 50 + 49.98 falls 0.02 short.
  EXPECT_TRUE(SharesAddUpTo100(exact));
  EXPECT_TRUE(SharesAddUpTo100(one));
  EXPECT_FALSE(SharesAddUpTo100(short_by_two));
}

}  // namespace
}  // namespace valuation
