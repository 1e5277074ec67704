#include <vector>

#include <gtest/gtest.h>

#include "valuation/rules/depreciation.h"

namespace valuation {
namespace {

const std::vector<DevaluationRow> kPeriods = {
    {1, 1900, 1950, 0.5},
    {2, 1945, 1990, 0.7},   // overlaps the first in 1945 to 1950
    {3, 1991, 2100, 0.9},
    {4, std::nullopt, 2000, 0.1},  // an open bound matches nothing
    {5, 1000, 1000, 0.2},
    {2, 1800, 1800, 0.3},  // a second row with code 2: the lookup takes the first
};

TEST(DevaluationPeriod, FindsThePeriodOfTheYear) {
  const struct {
    std::optional<int> year;
    int expected;
  } cases[] = {
      {1920, 1},           {1950, 2},        // the later of two matching rows wins
      {1945, 2},           {1990, 2},        {1991, 3},
      {2100, 3},           {2101, 0},        {1000, 5},  // bounds are inclusive
      {999, 0},            {std::nullopt, 0},
      {1899, 0},           {1800, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DevaluationPeriod(c.year, kPeriods), c.expected)
        << "year " << c.year.value_or(-1);
  }
}

TEST(DevaluationPeriod, EmptyTableGivesPeriodZero) {
  EXPECT_EQ(DevaluationPeriod(1960, {}), 0);
}

TEST(DevaluationKoeff, LooksUpTheFirstRowOfTheCode) {
  EXPECT_EQ(DevaluationKoeff(2, kPeriods), 0.7);
  EXPECT_EQ(DevaluationKoeff(3, kPeriods), 0.9);
  EXPECT_FALSE(DevaluationKoeff(0, kPeriods).has_value());
  EXPECT_FALSE(DevaluationKoeff(std::nullopt, kPeriods).has_value());
}

}  // namespace
}  // namespace valuation
