/*
 * Checks RoundHalfEven on ties, near-ties, negatives and whole numbers beyond 2^52 under each
 * floating-point rounding mode, and checks how StoreFinite handles non-finite values.
 */
#include <cfenv>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "valuation/rules/rounding.h"

namespace valuation {
namespace {

struct RoundingCase {
  double input;
  double expected;
};

// Ties go to the even neighbour; the doubles next to 2.5 and 0.5 are not ties and round by
// distance.
const RoundingCase kRoundingCases[] = {
    {0.5, 0.0},   {1.5, 2.0},   {2.5, 2.0},  {3.5, 4.0},   {-0.5, 0.0},
    {-1.5, -2.0}, {-2.5, -2.0}, {2.4, 2.0},  {2.6, 3.0},   {-2.6, -3.0},
    // Neighbours of a tie are not ties.
    {2.4999999999999996, 2.0}, {2.5000000000000004, 3.0}, {0.49999999999999994, 0.0},
    // Whole numbers, including those past 2^52 where no fraction exists.
    {563166.0, 563166.0}, {4503599627370497.0, 4503599627370497.0}, {1e300, 1e300},
};

TEST(RoundHalfEven, RoundsToNearestWithTiesToEven) {
  for (const RoundingCase& c : kRoundingCases) {
    EXPECT_EQ(RoundHalfEven(c.input), c.expected) << "input " << c.input;
  }
}

// A negative input that rounds to zero must give +0, not -0.
TEST(RoundHalfEven, GivesZeroWithoutSign) {
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.4)));
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.5)));
}

TEST(RoundHalfEven, DoesNotDependOnTheRoundingModeOfTheUnit) {
  // The mode is saved here and restored after the loop, so later tests in the process run under
  // the usual mode.
  const int saved = std::fegetround();
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const RoundingCase& c : kRoundingCases) {
      EXPECT_EQ(RoundHalfEven(c.input), c.expected) << "mode " << mode << " input " << c.input;
    }
    EXPECT_FALSE(std::signbit(RoundHalfEven(-0.4))) << "mode " << mode;
  }
  std::fesetround(saved);
}

// A non-finite value returns false and leaves the field untouched; a finite one is stored and
// returns true.
TEST(StoreFinite, KeepsTheFieldWhenTheValueIsNotANumber) {
  std::optional<double> field = 7.0;
  EXPECT_FALSE(StoreFinite(field, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(StoreFinite(field, std::nan("")));
  EXPECT_EQ(field, 7.0);
  EXPECT_TRUE(StoreFinite(field, 8.0));
  EXPECT_EQ(field, 8.0);
}

}  // namespace
}  // namespace valuation
