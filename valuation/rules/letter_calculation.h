// The recalculation of a letter and of the object's totals.
//
// 1. Generalised coefficient k0 (CALC_KOEFF): 1 for a structure (purpose 7);
//    for any other letter the sum of the corrected weights PERCENTAGE_NEW of
//    all its elements divided by 100. Before it, such a letter's wear is
//    derived: WEAR_PERCENTAGE = round(sum of WEAR_PERCENTAGE_RES), a whole
//    number, which is the mean element wear weighted by the corrected weights.
//    A structure keeps the wear the appraiser typed.
// 2. Summary coefficient k (SUM_KOEFF): starting from k0, in this order,
//    - household work method (BUILD_TYPE 2): * 0.88;
//    - level of finish, unless the purpose is 7, 2 or 6 ("no sub-code" is an
//      ANALOG_SUB_CODE that is empty or 0):
//        DECORATIONS 1, no sub-code   * 0.98
//        DECORATIONS 2, sub-code > 0  * 1.02
//        DECORATIONS 3, no sub-code   * 1.05, then * 0.98
//        DECORATIONS 3, sub-code > 0  * 1.05
//    - seismicity, purpose 1 only, by MATERIAL_OBJ and the object's
//      SEISMICITY_OBJ: brick 1 / 1.03 / 1.065, panel 1 / 1.022 / 1.047 for
//      seismicity 1 / 2 / 3;
//    - index of construction cost: k = round(MOUNT_KOEFF * k * 10000) / 10000.
// 3. Prices of a building (any purpose but 7):
//      CALC_PRICE    = round(PRICE * k * 100) / 100
//      REBUILD_PRICE = round(measure * CALC_PRICE), the measure being
//                      AREA_FLOOR_1 for an analog of type 6 with code 25 or 39
//                      to 44 (priced per m2), 1 for type 6 with code 47 to 49
//                      (priced per piece), VOLUME otherwise
//      INVENT_PRICE  = round(DEVAL_KOEFF * REBUILD_PRICE * (100 - WEAR_PERCENTAGE) / 100)
//    Prices of a structure, per unit of its dictionary element:
//      CALC_PRICE    = round(PRICE * 100 * SUM_KOEFF) / 100
//      REBUILD_PRICE = round(CALC_PRICE * FLOORS_FACT)   (FLOORS_FACT = units)
//      INVENT_PRICE  = round((1 - WEAR_PERCENTAGE / 100) * REBUILD_PRICE * DEVAL_KOEFF)
//    Each step takes the previous one's figure as stored, i.e. rounded.
// 4. Totals of the object: REBUILD_PRICE and INVENT_PRICE summed over its
//    letters; the MAIN pair over the houses (B_TYPE 1) only, the ALL pair over
//    every letter. An empty figure counts as 0.
//
// Products are taken left to right as written; floating-point results depend
// on the order. A figure that has no finite value is not stored (see
// StoreFinite). The defaults that a letter gets when it is posted are here too.
#pragma once

#include <optional>
#include <span>

#include "valuation/rules/element_rules.h"
#include "valuation/rules/records.h"

namespace valuation {

bool IsStructure(const LetterRecord& letter);

double GeneralisedCoefficient(const GroupSums& sums);   // k0 of a building
double DerivedLetterWear(const GroupSums& sums);        // whole number

double SummaryCoefficient(double k0, const LetterRecord& letter, const ObjectRecord& object);

enum class PriceMeasure { kVolume, kBaseArea, kPiece };
PriceMeasure PriceMeasureOf(std::optional<int> analog_type, std::optional<int> analog_code);

struct LetterPrices {
  double CALC_PRICE = 0.0;
  double REBUILD_PRICE = 0.0;
  double INVENT_PRICE = 0.0;
};

// Prices of a building from its PRICE, k, measure and WEAR_PERCENTAGE.
LetterPrices PriceBuilding(const LetterRecord& letter, double k,
                           std::optional<double> deval_koeff);
// Prices of a structure from its PRICE, SUM_KOEFF, FLOORS_FACT and wear.
LetterPrices PriceStructure(const LetterRecord& letter, std::optional<double> deval_koeff);

// Writes the three prices; a figure without a finite value keeps the old one,
// and the later figures are computed from what is stored.
void StorePrices(LetterRecord& letter, bool structure, double k,
                 std::optional<double> deval_koeff);

// The whole letter: steps 1 to 3 above, from the group sums of its elements
// (ignored for a structure) and the coefficient of its depreciation period.
// The recalculation posts the letter before step 2, so the defaults of
// ApplyPostDefaults are in force when k is taken.
void RecalculateLetter(LetterRecord& letter, const GroupSums& sums, const ObjectRecord& object,
                       std::optional<double> deval_koeff);
void RecalculateLetter(LetterRecord& letter, const LetterElements& elements,
                       const ObjectRecord& object, std::span<const DevaluationRow> devaluation);

struct ObjectTotals {
  double REBUILD_PRICE_MAIN = 0.0;
  double INVENT_PRICE_MAIN = 0.0;
  double REBUILD_PRICE_ALL = 0.0;
  double INVENT_PRICE_ALL = 0.0;
};
void AddToTotals(ObjectTotals& totals, const LetterRecord& letter);
ObjectTotals ComputeObjectTotals(std::span<const LetterRecord> letters);
void StoreTotals(ObjectRecord& object, const ObjectTotals& totals);

// Defaults written when a letter is posted (without setting off any
// recalculation): BUILD_TYPE 0 becomes 2, DECORATIONS 0 becomes 1,
// MATERIAL_OBJ 0 becomes 1; an empty choice counts as 0.
void ApplyPostDefaults(LetterRecord& letter);

}  // namespace valuation
