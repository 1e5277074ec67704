// Depreciation period of a letter from its year of building.
//
// The period (DEVAL_CODE) is 0 unless the year is known and at least 1000;
// then the depreciation table is read from its first row to its last and every
// row with MIN_YEAR <= year <= MAX_YEAR gives its CODE, so that of two
// overlapping periods the later row wins. A row with an empty bound matches no
// year: an empty bound satisfies no comparison.
//
// The coefficient of a period (DEVAL_KOEFF) is looked up by CODE, the first
// row with that code answering. It is empty when no row has the code (period 0
// usually has none); the inventory value then reads it as 0.
#pragma once

#include <optional>
#include <span>

#include "valuation/rules/records.h"

namespace valuation {

inline constexpr int kEarliestDatedYear = 1000;

int DevaluationPeriod(std::optional<int> year, std::span<const DevaluationRow> table);

std::optional<double> DevaluationKoeff(std::optional<int> deval_code,
                                       std::span<const DevaluationRow> table);

}  // namespace valuation
