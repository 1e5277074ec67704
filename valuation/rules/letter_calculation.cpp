/*
 * Computes a letter's coefficients and prices, and the object's totals from them.
 * RecalculateLetter posts the letter, derives the wear and k0 from the group sums for a building,
 * takes the summary coefficient, then hands over to StorePrices. Each figure is stored through
 * StoreFinite, and the next step reads it back from the record, which is why SUM_KOEFF must be
 * stored before a structure's prices. PriceBuilding and PriceStructure apply the same formulas and
 * return plain values without storing. The totals are sums of what each letter holds.
 */
#include "valuation/rules/letter_calculation.h"

#include <cmath>

#include "valuation/rules/depreciation.h"
#include "valuation/rules/rounding.h"

namespace valuation {
namespace {

constexpr double kHouseholdMethod = 0.88;
constexpr double kSimpleFinish = 0.98;
constexpr double kImprovedFinish = 1.02;
constexpr double kHighQualityFinish = 1.05;

bool HasNoFinishFactor(int purpose) {
  return purpose == kPurposeStructure || purpose == kPurposeNoFinish2 ||
         purpose == kPurposeNoFinish6;
}

double ApplyFinish(double k, int decorations, std::optional<int> analog_sub_code) {
  // An empty or zero sub-code counts as none. A negative one is neither none nor positive, so no
  // finish factor applies to it.
  const bool no_sub_code = Num(analog_sub_code) == 0;
  const bool sub_code = Num(analog_sub_code) > 0;
  if (decorations == 1 && no_sub_code) return k * kSimpleFinish;
  if (decorations == 2 && sub_code) return k * kImprovedFinish;
  // Kept as two products rather than one combined factor, since the floating-point result depends
  // on the order.
  if (decorations == 3 && no_sub_code) {
    k = k * kHighQualityFinish;
    return k * kSimpleFinish;
  }
  if (decorations == 3 && sub_code) return k * kHighQualityFinish;
  // Any other pair, such as DECORATIONS 2 without a sub-code or DECORATIONS 1 with one, leaves k
  // unchanged.
  return k;
}

double SeismicityFactor(int material, int seismicity) {
  if (material == 1) {
    if (seismicity == 2) return 1.03;
    if (seismicity == 3) return 1.065;
  } else if (material == 2) {
    if (seismicity == 2) return 1.022;
    if (seismicity == 3) return 1.047;
  }
  // Materials other than 1 and 2, and seismicity other than 2 or 3, give no factor.
  return 1.0;
}

}  // namespace

bool IsStructure(const LetterRecord& letter) {
  return Num(letter.PURPOSE_CODE) == kPurposeStructure;
}

double GeneralisedCoefficient(const GroupSums& sums) {
  return SumSlots(sums.GroupWeightNew) / 100.0;
}

double DerivedLetterWear(const GroupSums& sums) {
  return RoundHalfEven(SumSlots(sums.GroupWear));
}

double SummaryCoefficient(double k0, const LetterRecord& letter, const ObjectRecord& object) {
  const int purpose = Num(letter.PURPOSE_CODE);
  double k = k0;
  if (Num(letter.BUILD_TYPE) == 2) k = k * kHouseholdMethod;
  if (!HasNoFinishFactor(purpose)) k = ApplyFinish(k, Num(letter.DECORATIONS), letter.ANALOG_SUB_CODE);
  if (purpose == kPurposeHouse) {
    k = k * SeismicityFactor(Num(letter.MATERIAL_OBJ), Num(object.SEISMICITY_OBJ));
  }
  // Rounded to four decimals. With k0 = 0.97, BUILD_TYPE 2, DECORATIONS 1 without a sub-code and
  // MOUNT_KOEFF 1.5: 0.97 * 0.88 = 0.8536, then * 0.98 = 0.836528, then 1.5 * 0.836528 * 10000 =
  // 12547.92, rounded to 12548, so k = 1.2548.
  return RoundHalfEven(Num(object.MOUNT_KOEFF) * k * 10000.0) / 10000.0;
}

PriceMeasure PriceMeasureOf(std::optional<int> analog_type, std::optional<int> analog_code) {
  // An empty type or code counts as 0, which gives the volume measure.
  if (Num(analog_type) != 6) return PriceMeasure::kVolume;
  const int code = Num(analog_code);
  if (code == 25 || (code >= 39 && code <= 44)) return PriceMeasure::kBaseArea;
  if (code >= 47 && code <= 49) return PriceMeasure::kPiece;
  return PriceMeasure::kVolume;
}

namespace {

double BuildingCalcPrice(const LetterRecord& letter, double k) {
  return RoundHalfEven(Num(letter.PRICE) * k * 100.0) / 100.0;
}

double RebuildPrice(const LetterRecord& letter, double calc_price) {
  switch (PriceMeasureOf(letter.ANALOG_TYPE, letter.ANALOG_CODE)) {
    case PriceMeasure::kBaseArea:
      return RoundHalfEven(Num(letter.AREA_FLOOR_1) * calc_price);
    case PriceMeasure::kPiece:
      // Per piece the measure is 1, so only the rounding to a whole number applies.
      return RoundHalfEven(calc_price);
    case PriceMeasure::kVolume:
      break;
  }
  return RoundHalfEven(Num(letter.VOLUME) * calc_price);
}

double BuildingInventPrice(const LetterRecord& letter, double rebuild_price,
                           std::optional<double> deval_koeff) {
  // An empty DEVAL_KOEFF counts as 0 and makes INVENT_PRICE 0.
  return RoundHalfEven(Num(deval_koeff) * rebuild_price * (100.0 - Num(letter.WEAR_PERCENTAGE)) /
                       100.0);
}

double StructureCalcPrice(const LetterRecord& letter) {
  // Reads SUM_KOEFF as stored rather than a passed k. With PRICE 1234.5 and SUM_KOEFF 1.2548:
  // 123450 * 1.2548 = 154905.06, rounded to 154905, so CALC_PRICE = 1549.05.
  return RoundHalfEven(Num(letter.PRICE) * 100.0 * Num(letter.SUM_KOEFF)) / 100.0;
}

double StructureRebuildPrice(const LetterRecord& letter, double calc_price) {
  return RoundHalfEven(calc_price * Num(letter.FLOORS_FACT));
}

double StructureInventPrice(const LetterRecord& letter, double rebuild_price,
                            std::optional<double> deval_koeff) {
  return RoundHalfEven((1.0 - Num(letter.WEAR_PERCENTAGE) / 100.0) * rebuild_price *
                       Num(deval_koeff));
}

}  // namespace

LetterPrices PriceBuilding(const LetterRecord& letter, double k,
                           std::optional<double> deval_koeff) {
  LetterPrices prices;
  prices.CALC_PRICE = BuildingCalcPrice(letter, k);
  prices.REBUILD_PRICE = RebuildPrice(letter, prices.CALC_PRICE);
  prices.INVENT_PRICE = BuildingInventPrice(letter, prices.REBUILD_PRICE, deval_koeff);
  return prices;
}

LetterPrices PriceStructure(const LetterRecord& letter, std::optional<double> deval_koeff) {
  LetterPrices prices;
  prices.CALC_PRICE = StructureCalcPrice(letter);
  prices.REBUILD_PRICE = StructureRebuildPrice(letter, prices.CALC_PRICE);
  prices.INVENT_PRICE = StructureInventPrice(letter, prices.REBUILD_PRICE, deval_koeff);
  return prices;
}

void StorePrices(LetterRecord& letter, bool structure, double k,
                 std::optional<double> deval_koeff) {
  // Every figure is computed from the one stored before it, so that a figure
  // the guard refused does not leak an infinity into the next one.
  if (structure) {
    StoreFinite(letter.CALC_PRICE, StructureCalcPrice(letter));
    StoreFinite(letter.REBUILD_PRICE, StructureRebuildPrice(letter, Num(letter.CALC_PRICE)));
    StoreFinite(letter.INVENT_PRICE,
                StructureInventPrice(letter, Num(letter.REBUILD_PRICE), deval_koeff));
    // The early return keeps the building formulas from overwriting a structure's prices; k is not
    // used on this branch.
    return;
  }
  StoreFinite(letter.CALC_PRICE, BuildingCalcPrice(letter, k));
  StoreFinite(letter.REBUILD_PRICE, RebuildPrice(letter, Num(letter.CALC_PRICE)));
  StoreFinite(letter.INVENT_PRICE,
              BuildingInventPrice(letter, Num(letter.REBUILD_PRICE), deval_koeff));
}

void RecalculateLetter(LetterRecord& letter, const GroupSums& sums, const ObjectRecord& object,
                       std::optional<double> deval_koeff) {
  // The recalculation posts the letter before it takes the summary
  // coefficient, and posting writes the defaults of the choices.
  ApplyPostDefaults(letter);
  const bool structure = IsStructure(letter);
  double k0 = 1.0;
  if (!structure) {
    // A structure skips this step and keeps its typed wear; its CALC_KOEFF is stored as 1.
    StoreFinite(letter.WEAR_PERCENTAGE, DerivedLetterWear(sums));
    k0 = GeneralisedCoefficient(sums);
  }
  StoreFinite(letter.CALC_KOEFF, k0);
  const double k = SummaryCoefficient(k0, letter, object);
  // Stored before StorePrices because a structure's CALC_PRICE reads SUM_KOEFF from the letter,
  // while a building's uses k as computed.
  StoreFinite(letter.SUM_KOEFF, k);
  StorePrices(letter, structure, k, deval_koeff);
}

void RecalculateLetter(LetterRecord& letter, const LetterElements& elements,
                       const ObjectRecord& object, std::span<const DevaluationRow> devaluation) {
  // Works out the group sums and the coefficient for the letter's DEVAL_CODE here, then runs the
  // same steps.
  RecalculateLetter(letter, SumGroups(elements), object,
                    DevaluationKoeff(letter.DEVAL_CODE, devaluation));
}

void AddToTotals(ObjectTotals& totals, const LetterRecord& letter) {
  const double rebuild = Num(letter.REBUILD_PRICE);
  const double invent = Num(letter.INVENT_PRICE);
  // Only a letter whose B_TYPE is kLetterKindHouse adds to the MAIN pair; every letter adds to the
  // ALL pair.
  if (Num(letter.B_TYPE) == kLetterKindHouse) {
    totals.REBUILD_PRICE_MAIN = totals.REBUILD_PRICE_MAIN + rebuild;
    totals.INVENT_PRICE_MAIN = totals.INVENT_PRICE_MAIN + invent;
  }
  totals.REBUILD_PRICE_ALL = totals.REBUILD_PRICE_ALL + rebuild;
  totals.INVENT_PRICE_ALL = totals.INVENT_PRICE_ALL + invent;
}

ObjectTotals ComputeObjectTotals(std::span<const LetterRecord> letters) {
  ObjectTotals totals;
  // Starts from zeros, so an empty set of letters gives four totals of 0.
  for (const LetterRecord& letter : letters) AddToTotals(totals, letter);
  return totals;
}

void StoreTotals(ObjectRecord& object, const ObjectTotals& totals) {
  // A sum that overflowed keeps the object's old value, as the letter figures do.
  StoreFinite(object.REBUILD_PRICE_MAIN, totals.REBUILD_PRICE_MAIN);
  StoreFinite(object.INVENT_PRICE_MAIN, totals.INVENT_PRICE_MAIN);
  StoreFinite(object.REBUILD_PRICE_ALL, totals.REBUILD_PRICE_ALL);
  StoreFinite(object.INVENT_PRICE_ALL, totals.INVENT_PRICE_ALL);
}

void ApplyPostDefaults(LetterRecord& letter) {
  // Only 0 or an empty choice is replaced; any other code stays as it is.
  if (Num(letter.BUILD_TYPE) == 0) letter.BUILD_TYPE = 2;
  if (Num(letter.DECORATIONS) == 0) letter.DECORATIONS = 1;
  if (Num(letter.MATERIAL_OBJ) == 0) letter.MATERIAL_OBJ = 1;
}

}  // namespace valuation
