/*
 * Implements the rules of analog search: row filters by storeys, shape and volume deviation, the
 * figures an analog gets at the letter's shape, and the two search procedures. The searches work
 * on indexes into the caller's span of analogs. They narrow index lists stage by stage and call
 * the caller's FigureFunction for each analog that remains, so figures are produced where the
 * caller stores them. The remaining functions decide the sort items, perimeter sizing, the
 * simplified factor, the price source, the basement height and the runners-up passed on with a
 * choice.
 */
#include "valuation/rules/analog_search.h"

#include <cmath>

#include "valuation/rules/analog_tables.h"
#include "valuation/rules/rounding.h"

namespace valuation {

namespace {

constexpr double kStoreyTolerance = 0.5;
constexpr double kCloseDeviation = 3.0;
constexpr double kTableDeviation = 20.0;
constexpr double kWidenedDeviation = 100.0;
constexpr double kCellarBasementHeight = 0.65;
constexpr int kPurposeCellar = 6;

// The bounds and the letter's A are compared as the search's filter carried
// them: N +- 0.5 with two decimals, A with ten.
double ToDecimals(double value, double scale) { return RoundHalfEven(value * scale) / scale; }

// Only table kinds 1 and 2 may reach the wider deviation bounds.
bool HasTables(std::optional<int> t_type) { return Num(t_type) == 1 || Num(t_type) == 2; }

}  // namespace

bool PassesStoreyFilter(const PotentialAnalog& analog, int purpose, double letter_n) {
  if (analog.OBJ_TYPE != purpose || !analog.N) return false;
  // The bounds are rounded half to even at two decimals: a letter N of 2.123 gives 2.62 and 1.62,
  // so an analog with N 2.625 is out.
  const double upper = ToDecimals(letter_n + kStoreyTolerance, 100.0);
  const double lower = ToDecimals(letter_n - kStoreyTolerance, 100.0);
  return *analog.N <= upper && *analog.N >= lower;
}

bool PassesShapeFilter(const PotentialAnalog& analog, double letter_a) {
  if (!analog.A_MIN || !analog.A_MAX) return false;
  const double a = ToDecimals(letter_a, 1e10);
  return *analog.A_MIN <= a && *analog.A_MAX >= a;
}

bool PassesDeviationRule(const PotentialAnalog& analog, std::optional<double> delta_v,
                         DeviationBound bound) {
  if (!delta_v) return false;
  // Up to 3 % passes for any kind. Above that, only kinds 1 and 2 pass, up to and including 20 %,
  // or strictly below 100 % under the widened bound: 15 % passes for kind 1 but not for kind 3.
  if (*delta_v <= kCloseDeviation) return true;
  if (!HasTables(analog.T_TYPE)) return false;
  return bound == DeviationBound::k20Percent ? *delta_v <= kTableDeviation
                                             : *delta_v < kWidenedDeviation;
}

std::optional<double> SignedVolumeDeviation(std::optional<double> letter_volume, double c_volume) {
  const double volume = Num(letter_volume);
  // The negated test also turns away a NaN volume.
  if (!(volume > 0.0)) return std::nullopt;
  // A letter volume of 200 and an analog volume of 250 give -25; a larger analog makes the
  // deviation negative.
  const double deviation = (volume - c_volume) * 100.0 / volume;
  if (!std::isfinite(deviation)) return std::nullopt;
  return deviation;
}

std::optional<double> VolumeDeviation(std::optional<double> letter_volume, double c_volume) {
  const double volume = Num(letter_volume);
  if (!(volume > 0.0)) return std::nullopt;
  const double deviation = std::fabs(volume - c_volume) * 100.0 / volume;
  if (!std::isfinite(deviation)) return std::nullopt;
  return deviation;
}

AnalogFigures ParametricFigures(const LetterRecord& letter, const PotentialAnalog& analog,
                                AnalogTableSource& tables) {
  AnalogFigures figures;
  const int kind = Num(analog.T_TYPE);
  if (kind == 3) {
    // Kind 3 carries its own volume and price; every other kind looks both up in the analog's
    // tables at the letter's P/S and storey height, passing the analog's kind.
    figures.C_VOLUME = Num(analog.VOLUME);
    figures.C_PRICE = Num(analog.B_PRICE);
  } else {
    figures.C_VOLUME = tables.Volume(kind, Num(letter.PS), Num(letter.H_F));
    figures.C_PRICE = tables.Price(kind, Num(letter.PS), Num(letter.H_F));
  }
  figures.DELTA_V = VolumeDeviation(letter.VOLUME, *figures.C_VOLUME);
  return figures;
}

AnalogFigures KeywordFigures(const LetterRecord& letter, const PotentialAnalog& analog,
                             AnalogTableSource& tables) {
  AnalogFigures figures;
  const int kind = Num(analog.T_TYPE);
  // A perimeter that rounds to a whole number of metres above 0.
  const bool has_perimeter = RoundHalfEven(Num(letter.PERIMETER)) > 0.0;
  if (kind == 4 && has_perimeter) {
    figures.C_VOLUME = tables.Volume(4, Num(letter.PS), Num(letter.H_F));
    figures.DELTA_V = SignedVolumeDeviation(letter.VOLUME, *figures.C_VOLUME);
    figures.C_PRICE = tables.Price(4, Num(letter.PS), Num(letter.H_F));
  } else if (kind == 5 && has_perimeter) {
    figures.C_VOLUME = Num(analog.VOLUME);
    figures.DELTA_V = VolumeDeviation(letter.VOLUME, *figures.C_VOLUME);
    figures.C_PRICE = tables.Price(5, Num(letter.PS), Num(letter.H_F));
  } else {
    figures.C_PRICE = Num(analog.B_PRICE);
    figures.C_VOLUME = Num(analog.VOLUME);
    figures.DELTA_V = VolumeDeviation(letter.VOLUME, *figures.C_VOLUME);
  }
  return figures;
}

namespace {

std::vector<std::size_t> Keep(const std::vector<std::size_t>& from,
                              const std::function<bool(std::size_t)>& passes) {
  std::vector<std::size_t> kept;
  for (std::size_t i : from) {
    if (passes(i)) kept.push_back(i);
  }
  return kept;
}

}  // namespace

SearchResult ParametricSearch(const LetterRecord& letter, std::span<const PotentialAnalog> analogs,
                              const FigureFunction& compute) {
  SearchResult result;
  const int purpose = Num(letter.PURPOSE_CODE);
  // The indexes run from 0 to n-1, so every list the search returns names positions in the given
  // span.
  std::vector<std::size_t> all(analogs.size());
  for (std::size_t i = 0; i < analogs.size(); ++i) all[i] = i;

  const std::vector<std::size_t> by_storeys = Keep(all, [&](std::size_t i) {
    return PassesStoreyFilter(analogs[i], purpose, Num(letter.N));
  });
  if (by_storeys.empty()) {
    result.notices.push_back(SearchNotice::kNoAnalogsByStoreys);
    result.stopped = true;
    return result;
  }
  std::vector<std::size_t> by_shape = Keep(by_storeys, [&](std::size_t i) {
    return PassesShapeFilter(analogs[i], Num(letter.A));
  });
  if (by_shape.empty()) {
    result.notices.push_back(SearchNotice::kShapeFilterDropped);
    by_shape = by_storeys;
  }

  // Figures are sized for every analog but filled only for those past the shape stage; the rest
  // keep empty deviations, which pass no deviation rule.
  std::vector<AnalogFigures> figures(analogs.size());
  for (std::size_t i : by_shape) figures[i] = compute(i);

  const auto within = [&](DeviationBound bound) {
    return Keep(by_shape, [&](std::size_t i) {
      return PassesDeviationRule(analogs[i], figures[i].DELTA_V, bound);
    });
  };
  result.listed = within(DeviationBound::k20Percent);
  if (result.listed.empty()) {
    result.notices.push_back(SearchNotice::kNoneWithin20Percent);
    result.listed = within(DeviationBound::kBelow100Percent);
    if (result.listed.empty()) {
      result.notices.push_back(SearchNotice::kNoAnalogs);
      result.stopped = true;
    }
  }
  return result;
}

SearchResult KeywordSearch(const LetterRecord& letter, bool has_keyword,
                           std::span<const PotentialAnalog> analogs,
                           const std::function<bool(std::size_t)>& name_matches,
                           const FigureFunction& compute) {
  SearchResult result;
  const int purpose = Num(letter.PURPOSE_CODE);
  for (std::size_t i = 0; i < analogs.size(); ++i) {
    if (analogs[i].OBJ_TYPE != purpose) continue;
    // When there is no keyword, name_matches is never called, because of the short-circuit.
    if (has_keyword && !name_matches(i)) continue;
    result.listed.push_back(i);
  }
  if (result.listed.empty()) {
    result.notices.push_back(SearchNotice::kNoKeywordMatch);
    result.stopped = true;
    return result;
  }
  // The returned figures are not kept here; each compute call is made for what it records on the
  // caller's side.
  for (std::size_t i : result.listed) compute(i);
  return result;
}

bool SortKeyRefused(int item, std::optional<int> purpose) {
  // Letters up to kPurposeHouse may sort by any item. Beyond it, item 2 and items 4 to 8 are
  // refused, so item 5 (K) is refused while item 3 (deviation) is not.
  if (Num(purpose) <= kPurposeHouse) return false;
  const auto key = static_cast<AnalogSortKey>(item);
  return key == AnalogSortKey::kWallMaterial ||
         (key >= AnalogSortKey::kStoreys && key <= AnalogSortKey::kAMax);
}

bool AnalogNeedsPerimeter(int obj_type, int obj_code) {
  switch (obj_type) {
    case 2: return obj_code >= 1 && obj_code <= 4;
    case 3: return obj_code == 1 || obj_code == 2 || obj_code == 3 || obj_code == 5 || obj_code == 6;
    case 4: return obj_code == 23 || obj_code == 24;
    default: return false;
  }
}

bool IsSimplifiedAnalog(int obj_type, int obj_code) {
  return obj_type == 1 && obj_code >= 17 && obj_code <= 20;
}

bool PriceFromFittedPoint(std::optional<double> analog_delta, int obj_type,
                          std::optional<int> t_type) {
  // All three conditions must hold: a deviation of exactly 3 is not enough, and the kind must have
  // price columns in its layout.
  return Num(analog_delta) > kCloseDeviation && obj_type == kPurposeHouse &&
         LayoutOfKind(Num(t_type)).price_columns > 0;
}

std::optional<double> BasementHeightOnChoice(std::optional<int> purpose) {
  if (Num(purpose) == kPurposeCellar) return kCellarBasementHeight;
  return std::nullopt;
}

std::vector<std::size_t> RunnersUp(std::span<const std::string> codes, const std::string& chosen) {
  std::vector<std::size_t> runners_up;
  // Every row carrying the chosen code is skipped, duplicates included: codes A, B, A, C, D, E
  // with A chosen give indexes 1, 3, 4 and 5.
  for (std::size_t i = 0; i < codes.size() && runners_up.size() < kRunnersUp; ++i) {
    if (codes[i] != chosen) runners_up.push_back(i);
  }
  return runners_up;
}

}  // namespace valuation
