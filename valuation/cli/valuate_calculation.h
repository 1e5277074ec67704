// The valuation that `valuate` performs on a checked input document.
//
// Each letter is valued as if the appraiser had entered it: its measured
// values typed in the order of the letter page, its year of building typed,
// then each element, in the order of the document, with its KOEFF and
// WEAR_PERCENTAGE typed and the row posted. The analog stays as given, a
// structure (purpose 7) keeps its typed wear, any other letter derives it.
// Every recalculation rebuilds the object's totals, so they end up summing
// the final figures of all letters.
//
// Each point of an analog table is looked up in the volume and price tables
// that the table's kind selects; kinds 1 and 2 also fit the point onto the
// analog's iso-volume line and price the fitted point.
//
// A figure that has no finite value (the input's values are too large for
// it) refuses the whole input with an InputError naming the letter and the
// figure; nothing is written.
#pragma once

#include <optional>
#include <vector>

#include "valuate_input.h"
#include "valuation/rules/analog_tables.h"
#include "valuation/rules/valuation_session.h"

namespace valuate {

struct PointResult {
  double C_VOLUME = 0.0;
  int SECTOR_NUMBER = 0;
  double C_PRICE = 0.0;
  std::optional<valuation::ShapePoint> fit;  // kinds 1 and 2
  double FIT_PRICE = 0.0;
};

struct ValuateResult {
  valuation::ValuationSession session;
  std::vector<std::vector<PointResult>> points;  // per table, per point
};

ValuateResult Valuate(const ValuateInput& input);

}  // namespace valuate
