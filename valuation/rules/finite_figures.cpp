/*
 * Replays the recalculation on copies and local values to name the first figure that would not
 * come out finite, without changing any stored letter or object. FindUncomputableFigure runs the
 * geometry, then each row, then the letter's wear, coefficients and prices, returning at the first
 * failure. FindUncomputableTotal does the same for the object's sums. TypeElementValue checks a
 * typed row value the same way and calls the row's setter only after every check has passed.
 * Letter-level answers carry group -1 and no element code; row answers carry the row's group and
 * CONSTR_CODE.
 */
#include "valuation/rules/finite_figures.h"

#include <cmath>

#include "valuation/rules/element_groups.h"
#include "valuation/rules/element_rules.h"
#include "valuation/rules/geometry.h"
#include "valuation/rules/letter_calculation.h"

namespace valuation {
namespace {

std::optional<UncomputableFigure> Figure(const char* column) { return UncomputableFigure{column, -1, std::nullopt}; }

std::optional<UncomputableFigure> GeometryFigure(const LetterRecord& letter) {
  const double area_all = ComputeAreaAll(letter);
  if (!std::isfinite(area_all)) return Figure("AREA_ALL");
  const double s = Num(letter.AREA_FLOOR_1);
  // While S is not positive the recalculation writes only AREA_ALL, so every other geometric
  // figure keeps its old value and there is nothing more to check.
  if (!(s > 0.0)) return std::nullopt;  // nothing else is computed
  const double n = area_all / s;
  const double h = Num(letter.VOLUME) / s;
  if (!std::isfinite(Num(letter.PERIMETER) / s)) return Figure("PS");
  if (!std::isfinite(n)) return Figure("N");
  if (!std::isfinite(h)) return Figure("H");
  if (n > 0.0 && !std::isfinite(h / n)) return Figure("H_F");
  const std::optional<double> k = ComputeSideRatio(s, Num(letter.PERIMETER));
  if (!k) return Figure("K");
  // With N = 0 the geometry leaves A unwritten as an expected case, so this is not reported as an
  // overflow.
  if (n != 0.0 && !ComputeParameterA(n, *k)) return Figure("A");
  return std::nullopt;
}

std::optional<UncomputableFigure> RowFigure(const char* column, int group, const ElementRow& row) {
  return UncomputableFigure{column, group, row.CONSTR_CODE};
}

std::optional<UncomputableFigure> RowsFigure(const LetterElements& elements, const GroupSums& sums) {
  // While the group weights sum to more than 0, each row's share is renormalised from its
  // PERCENTAGE_NEW against that sum. Otherwise the row's stored PERCENTAGE_ADD is taken as it
  // stands.
  const double total = SumSlots(sums.GroupWeightNew);
  for (int g = 0; g < kElementGroupCount; ++g) {
    for (const ElementRow& row : elements[g]) {
      if (!std::isfinite(CorrectedWeight(row.KOEFF, row.PERCENTAGE_OLD))) {
        return RowFigure("PERCENTAGE_NEW", g, row);
      }
      std::optional<double> share = row.PERCENTAGE_ADD;
      if (total > 0.0) {
        share = RenormalisedWeight(row.PERCENTAGE_NEW, total);
        if (!share) return RowFigure("PERCENTAGE_ADD", g, row);
      }
      if (!std::isfinite(WearShare(share, row.WEAR_PERCENTAGE))) {
        return RowFigure("WEAR_PERCENTAGE_RES", g, row);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<UncomputableFigure> FindUncomputableFigure(const LetterRecord& given,
                                                         const LetterElements& elements,
                                                         const ObjectRecord& object,
                                                         std::optional<double> deval_koeff) {
  if (auto figure = GeometryFigure(given)) return figure;
  // Works on a copy so the caller's letter is left untouched. The posting defaults go in here
  // because k depends on them.
  LetterRecord letter = given;
  ApplyPostDefaults(letter);
  const GroupSums sums = SumGroups(elements);
  if (auto figure = RowsFigure(elements, sums)) return figure;
  const bool structure = IsStructure(letter);
  double k0 = 1.0;
  if (!structure) {
    const double wear = DerivedLetterWear(sums);
    if (!std::isfinite(wear)) return Figure("WEAR_PERCENTAGE");
    // The derived wear goes into the copy because a building's INVENT_PRICE reads WEAR_PERCENTAGE
    // from the letter.
    letter.WEAR_PERCENTAGE = wear;
    k0 = GeneralisedCoefficient(sums);
    if (!std::isfinite(k0)) return Figure("CALC_KOEFF");
  }
  const double k = SummaryCoefficient(k0, letter, object);
  if (!std::isfinite(k)) return Figure("SUM_KOEFF");
  // PriceStructure reads SUM_KOEFF from the letter rather than taking k, so the value must be in
  // the copy first.
  letter.SUM_KOEFF = k;
  const LetterPrices prices =
      structure ? PriceStructure(letter, deval_koeff) : PriceBuilding(letter, k, deval_koeff);
  // Each price is built from the one before it, so a non-finite CALC_PRICE would also spoil the
  // later two; checking in this order names the first.
  if (!std::isfinite(prices.CALC_PRICE)) return Figure("CALC_PRICE");
  if (!std::isfinite(prices.REBUILD_PRICE)) return Figure("REBUILD_PRICE");
  if (!std::isfinite(prices.INVENT_PRICE)) return Figure("INVENT_PRICE");
  return std::nullopt;
}

std::optional<UncomputableFigure> FindUncomputableTotal(std::span<const LetterRecord> letters) {
  const ObjectTotals totals = ComputeObjectTotals(letters);
  if (!std::isfinite(totals.REBUILD_PRICE_MAIN)) return Figure("REBUILD_PRICE_MAIN");
  if (!std::isfinite(totals.INVENT_PRICE_MAIN)) return Figure("INVENT_PRICE_MAIN");
  if (!std::isfinite(totals.REBUILD_PRICE_ALL)) return Figure("REBUILD_PRICE_ALL");
  if (!std::isfinite(totals.INVENT_PRICE_ALL)) return Figure("INVENT_PRICE_ALL");
  return std::nullopt;
}

std::optional<UncomputableFigure> TypeElementValue(ElementRow& row, int group, ElementValue column,
                                                   std::optional<double> value,
                                                   std::optional<double> basement_height) {
  // Captures row by reference, so each answer carries the row's group and CONSTR_CODE.
  const auto figure = [&](const char* name) { return RowFigure(name, group, row); };
  switch (column) {
    case ElementValue::KOEFF:
      // Checked before SetKoeff runs, so a refused value leaves the row as it was.
      if (!std::isfinite(CorrectedWeight(value, row.PERCENTAGE_OLD))) return figure("PERCENTAGE_NEW");
      SetKoeff(row, value);
      return std::nullopt;
    case ElementValue::USER_KOEFF:
    case ElementValue::FACING_PRICE: {
      const bool user = column == ElementValue::USER_KOEFF;
      // A trial copy holding the value lets the coefficient be worked out without touching row;
      // the real setter runs only after all checks pass.
      ElementRow typed = row;
      (user ? typed.USER_KOEFF : typed.FACING_PRICE) = value;
      // The coefficient the rule gives the row: in the engineering group the
      // appraiser's own, elsewhere the one of the prices while there is a
      // price by the analog, else the one the row has.
      std::optional<double> koeff = typed.KOEFF;
      if (user && group == kGroupEngineering) {
        koeff = typed.USER_KOEFF;
      } else if (Num(typed.PRICE_OLD) > 0.0) {
        koeff = CoefficientFromPrices(group, typed, typed.USER_KOEFF, basement_height);
        if (!koeff) return figure("KOEFF");
      }
      if (!std::isfinite(CorrectedWeight(koeff, typed.PERCENTAGE_OLD))) return figure("PERCENTAGE_NEW");
      // Only USER_KOEFF is checked for UNITARY_PRICE, as the product of the coefficient and
      // PRICE_OLD.
      if (user && !std::isfinite(Num(koeff) * Num(typed.PRICE_OLD))) return figure("UNITARY_PRICE");
      if (user) {
        SetUserKoeff(row, group, value, basement_height);
      } else {
        SetFacingPrice(row, group, value, basement_height);
      }
      return std::nullopt;
    }
    case ElementValue::PERCENTAGE_ADD:
      if (!std::isfinite(WearShare(value, row.WEAR_PERCENTAGE))) return figure("WEAR_PERCENTAGE_RES");
      SetPercentageAdd(row, value);
      return std::nullopt;
    // These three are stored without a rule or a check.
    case ElementValue::PERCENTAGE_OLD:
      row.PERCENTAGE_OLD = value;
      return std::nullopt;
    case ElementValue::PERCENTAGE_NEW:
      row.PERCENTAGE_NEW = value;
      return std::nullopt;
    case ElementValue::WEAR_PERCENTAGE_RES:
      row.WEAR_PERCENTAGE_RES = value;
      return std::nullopt;
  }
  return std::nullopt;
}

bool IsMeasuredValueAccepted(std::optional<double> value) {
  // NaN and the infinities fail isfinite; -0.0 compares equal to 0.0 and passes.
  return !value || (std::isfinite(*value) && *value >= 0.0);
}

}  // namespace valuation
