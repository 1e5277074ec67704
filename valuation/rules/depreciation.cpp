/*
 * Maps a year of building to its depreciation period code, then a code to its coefficient, each by
 * a linear scan of the same table.
 */
#include "valuation/rules/depreciation.h"

namespace valuation {

int DevaluationPeriod(std::optional<int> year, std::span<const DevaluationRow> table) {
  int code = 0;
  if (!year || *year < kEarliestDatedYear) return code;
  for (const DevaluationRow& row : table) {
    if (row.MIN_YEAR && row.MAX_YEAR && *row.MIN_YEAR <= *year && *year <= *row.MAX_YEAR) {
      code = row.CODE;
    }
  }
  return code;
}

std::optional<double> DevaluationKoeff(std::optional<int> deval_code,
                                       std::span<const DevaluationRow> table) {
  if (!deval_code) return std::nullopt;
  for (const DevaluationRow& row : table) {
    // Returns on the first match, unlike the period scan.
    if (row.CODE == *deval_code) return row.KOEFF;
  }
  return std::nullopt;
}

}  // namespace valuation
