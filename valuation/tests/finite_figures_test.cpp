/*
 * Tests for TypeElementValue, which applies a typed value to one field of an element row and runs
 * that field's rule. If any resulting figure would not be finite, it returns an UncomputableFigure
 * naming the column, group and CONSTR_CODE, and it leaves the row unchanged. Otherwise it returns
 * nothing and the row ends exactly as the field's own rule leaves it. Rows come from builder
 * functions so each case starts from a fresh, self-consistent row.
 */
#include <gtest/gtest.h>

#include <limits>

#include "valuation/rules/element_groups.h"
#include "valuation/rules/element_rules.h"
#include "valuation/rules/finite_figures.h"

namespace valuation {
namespace {

// A row whose coefficient follows its prices: 100 by the analog, 100 now,
// no facing; 50 % of the letter, worn 20 %.
ElementRow PricedRow() {
  // The figures agree with the rules: KOEFF 1 = 100 / 100, PERCENTAGE_NEW = 1 × 50,
  // WEAR_PERCENTAGE_RES = 50 × 20 / 100 and UNITARY_PRICE = 1 × 100.
  ElementRow row;
  row.CONSTR_CODE = 5;
  row.PRICE_OLD = 100.0;
  row.PRICE_NEW = 100.0;
  row.FACING_PRICE = 0.0;
  row.USER_KOEFF = 1.0;
  row.KOEFF = 1.0;
  row.PERCENTAGE_OLD = 50.0;
  row.PERCENTAGE_NEW = 50.0;
  row.PERCENTAGE_ADD = 50.0;
  row.WEAR_PERCENTAGE = 20.0;
  row.WEAR_PERCENTAGE_RES = 10.0;
  row.UNITARY_PRICE = 100.0;
  return row;
}

// With PRICE_OLD gone, only engineering can still derive a coefficient.
ElementRow WithoutAnalogPrice() {
  ElementRow row = PricedRow();
  row.PRICE_OLD.reset();
  return row;
}

// Any factor above 1 applied to this value overflows.
constexpr double kMax = std::numeric_limits<double>::max();

// Each value names the figure of its row that its rule cannot compute; the
// row is then left as it was.
TEST(TypedElementValues, AValueWithoutAFiniteFigureOfItsRowNamesTheFigure) {
  // 1e307 × 50 overflows the product itself. 1e306 × 50 is finite, but the × 100 in the case names
  // overflows. In the foundation, 1e10 × 1e300 already overflows KOEFF. A facing of kMax gives a
  // finite KOEFF near 1.8e306, but PERCENTAGE_NEW overflows. 1e308 × 20 % overflows the wear
  // share.
  const struct {
    const char* what;
    ElementRow (*row)();  // a builder, not a row: GCC 12 at -O3 fails on a table of built rows
    int group;
    ElementValue column;
    double value;
    double basement_height;
    const char* figure;
  } cases[] = {
      {"coefficient x weight x 100", PricedRow, kGroupWalls, ElementValue::KOEFF, 1e307, 1.0,
       "PERCENTAGE_NEW"},
      {"weight x coefficient x 100", PricedRow, kGroupWalls, ElementValue::PERCENTAGE_OLD, 1e308, 1.0,
       ""},  // PERCENTAGE_OLD alone runs no rule: the letter's check finds it
      {"prices x user coefficient", PricedRow, kGroupWalls, ElementValue::USER_KOEFF, kMax, 1.0, "KOEFF"},
      {"a coefficient of 1e306 from the prices", PricedRow, kGroupWalls, ElementValue::USER_KOEFF, 1e306,
       1.0, "PERCENTAGE_NEW"},
      {"the basement height in the foundation", PricedRow, kGroupFoundation, ElementValue::USER_KOEFF, 1e300,
       1e10, "KOEFF"},
      {"the engineering coefficient is the user's", WithoutAnalogPrice, kGroupEngineering,
       ElementValue::USER_KOEFF, 1e307, 1.0, "PERCENTAGE_NEW"},
      {"no price by the analog: the coefficient stays", WithoutAnalogPrice, kGroupWalls,
       ElementValue::USER_KOEFF, 1e307, 1.0, ""},
      {"facing price", PricedRow, kGroupWalls, ElementValue::FACING_PRICE, kMax, 1.0, "PERCENTAGE_NEW"},
      {"corrected weight x wear", PricedRow, kGroupWalls, ElementValue::PERCENTAGE_ADD, 1e308, 1.0,
       "WEAR_PERCENTAGE_RES"},
  };
  for (const auto& c : cases) {
    const ElementRow original = c.row();
    ElementRow row = original;
    const std::optional<UncomputableFigure> figure =
        TypeElementValue(row, c.group, c.column, c.value, c.basement_height);
    // An empty figure name means the case expects no error.
    if (*c.figure == '\0') {
      EXPECT_FALSE(figure) << c.what << ": " << figure->column;
      continue;
    }
    ASSERT_TRUE(figure) << c.what;
    EXPECT_EQ(figure->column, c.figure) << c.what;
    EXPECT_EQ(figure->group, c.group) << c.what;
    EXPECT_EQ(figure->constr_code, 5.0) << c.what;
    // A refused value must leave every derived field as the builder set it.
    EXPECT_EQ(row.KOEFF, original.KOEFF) << c.what;
    EXPECT_EQ(row.USER_KOEFF, original.USER_KOEFF) << c.what;
    EXPECT_EQ(row.PERCENTAGE_NEW, original.PERCENTAGE_NEW) << c.what;
  }
}

// The engineering row's unit price: its coefficient times its price by the
// analog, which weighs nothing here.
TEST(TypedElementValues, TheUnitPriceOfAUserCoefficientIsChecked) {
  // PERCENTAGE_OLD 0 keeps PERCENTAGE_NEW at 0, so the only figure to overflow is 1e300 × 1e10.
  ElementRow row = PricedRow();
  row.PRICE_OLD = 1e10;
  row.PERCENTAGE_OLD = 0.0;
  const std::optional<UncomputableFigure> figure =
      TypeElementValue(row, kGroupEngineering, ElementValue::USER_KOEFF, 1e300, 1.0);
  ASSERT_TRUE(figure);
  EXPECT_EQ(figure->column, "UNITARY_PRICE");
}

// Ordinary values: the row ends as the rule of the changed field leaves it.
TEST(TypedElementValues, AFiniteValueRunsTheRuleOfItsField) {
  // The same height is passed to TypeElementValue and to the direct rule, so the foundation cases
  // compare like with like.
  const double height = 1.4;
  const struct {
    const char* what;
    ElementRow (*row)();  // a builder, not a row: GCC 12 at -O3 fails on a table of built rows
    int group;
    ElementValue column;
    double value;
    void (*rule)(ElementRow&, int, double, double);
  } cases[] = {
      {"coefficient", PricedRow, kGroupWalls, ElementValue::KOEFF, 1.25,
       [](ElementRow& r, int, double v, double) { SetKoeff(r, v); }},
      {"user coefficient", PricedRow, kGroupWalls, ElementValue::USER_KOEFF, 1.3,
       [](ElementRow& r, int g, double v, double h) { SetUserKoeff(r, g, v, h); }},
      {"user coefficient of the foundation", PricedRow, kGroupFoundation, ElementValue::USER_KOEFF, 0.8,
       [](ElementRow& r, int g, double v, double h) { SetUserKoeff(r, g, v, h); }},
      {"user coefficient of the engineering", WithoutAnalogPrice, kGroupEngineering,
       ElementValue::USER_KOEFF, 2.0, [](ElementRow& r, int g, double v, double h) { SetUserKoeff(r, g, v, h); }},
      {"facing price", PricedRow, kGroupWalls, ElementValue::FACING_PRICE, 30.0,
       [](ElementRow& r, int g, double v, double h) { SetFacingPrice(r, g, v, h); }},
      {"corrected weight", PricedRow, kGroupWalls, ElementValue::PERCENTAGE_ADD, 40.0,
       [](ElementRow& r, int, double v, double) { SetPercentageAdd(r, v); }},
      {"weight by the analog", PricedRow, kGroupWalls, ElementValue::PERCENTAGE_OLD, 30.0,
       [](ElementRow& r, int, double v, double) { r.PERCENTAGE_OLD = v; }},
  };
  // Runs the value through TypeElementValue on one copy and through the field's rule directly on
  // another, then requires the two rows to match field by field.
  for (const auto& c : cases) {
    const ElementRow original = c.row();
    ElementRow typed = original;
    EXPECT_FALSE(TypeElementValue(typed, c.group, c.column, c.value, height)) << c.what;
    ElementRow expected = original;
    c.rule(expected, c.group, c.value, height);
    EXPECT_EQ(typed.KOEFF, expected.KOEFF) << c.what;
    EXPECT_EQ(typed.USER_KOEFF, expected.USER_KOEFF) << c.what;
    EXPECT_EQ(typed.FACING_PRICE, expected.FACING_PRICE) << c.what;
    EXPECT_EQ(typed.PERCENTAGE_OLD, expected.PERCENTAGE_OLD) << c.what;
    EXPECT_EQ(typed.PERCENTAGE_NEW, expected.PERCENTAGE_NEW) << c.what;
    EXPECT_EQ(typed.PERCENTAGE_ADD, expected.PERCENTAGE_ADD) << c.what;
    EXPECT_EQ(typed.WEAR_PERCENTAGE_RES, expected.WEAR_PERCENTAGE_RES) << c.what;
    EXPECT_EQ(typed.UNITARY_PRICE, expected.UNITARY_PRICE) << c.what;
    // Guards against a case whose value happens to leave the row as it was, which would make the
    // comparison prove nothing.
    EXPECT_FALSE(typed.PERCENTAGE_NEW == original.PERCENTAGE_NEW && typed.KOEFF == original.KOEFF &&
                 typed.PERCENTAGE_ADD == original.PERCENTAGE_ADD && typed.PERCENTAGE_OLD == original.PERCENTAGE_OLD)
        << c.what << ": the value changed nothing";
  }
}

}  // namespace
}  // namespace valuation
