// Rules of a construction element row and of the weights of a letter.
//
// Each row rule runs when a field of the row changes, and a change it makes
// sets off the rules of the field it writes:
//   KOEFF changed           PERCENTAGE_NEW = round(KOEFF * PERCENTAGE_OLD * 100) / 100
//   PERCENTAGE_ADD changed  WEAR_PERCENTAGE_RES = PERCENTAGE_ADD * WEAR_PERCENTAGE / 100
//   WEAR_PERCENTAGE changed WEAR_PERCENTAGE_RES = PERCENTAGE_ADD * WEAR_PERCENTAGE / 100
//   USER_KOEFF changed      if PRICE_OLD > 0:
//                             KOEFF = (PRICE_NEW + FACING_PRICE) * USER_KOEFF / PRICE_OLD,
//                             in the foundation group
//                             KOEFF = BASEMENT_HEIGHT * USER_KOEFF
//                                     * (FACING_PRICE + PRICE_NEW) / PRICE_OLD;
//                           in the engineering group then KOEFF = USER_KOEFF whatever
//                           PRICE_OLD is; last UNITARY_PRICE = KOEFF * PRICE_OLD
//   FACING_PRICE changed    KOEFF as for USER_KOEFF while PRICE_OLD > 0 (no engineering
//                           override, UNITARY_PRICE untouched)
//   BASEMENT_HEIGHT of the letter changed, on the foundation row: the foundation KOEFF
//                           while PRICE_OLD > 0, and UNITARY_PRICE = KOEFF * PRICE_OLD
// The Set* functions below assign the field and run the rules it sets off.
//
// Weights of a letter. PERCENTAGE_NEW is the element's weight after its
// correction; the letter's corrected weights sum to T, the generalised
// coefficient is T / 100, and PERCENTAGE_ADD is each weight renormalised so
// that a letter's weights sum to 100:
//   PERCENTAGE_ADD = round(PERCENTAGE_NEW * 100 * 100 / T) / 100   while T > 0.
// The rounded shares need not add up to exactly 100 and nothing corrects the
// remainder. While T is not positive nothing is renormalised.
//
// Sums run over a group's rows in the group's order and then over the 14 slots
// from the first, an empty field skipped: the order of the additions shows in
// the last digits and so, at a tie, in a rounded figure.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "valuation/rules/records.h"

namespace valuation {

// --- One row -------------------------------------------------------------

double CorrectedWeight(std::optional<double> koeff, std::optional<double> percentage_old);
double WearShare(std::optional<double> percentage_add, std::optional<double> wear);

// KOEFF from the element's prices and the appraiser's coefficient, by the
// formula of the group (foundation or other). Empty while PRICE_OLD is not
// positive or the quotient is not finite: the coefficient then stays.
std::optional<double> CoefficientFromPrices(int group, const ElementRow& row,
                                            std::optional<double> user_koeff,
                                            std::optional<double> basement_height);

void SetKoeff(ElementRow& row, std::optional<double> koeff);
void SetPercentageAdd(ElementRow& row, std::optional<double> percentage_add);
void SetWear(ElementRow& row, std::optional<double> wear);
void SetUserKoeff(ElementRow& row, int group, std::optional<double> user_koeff,
                  std::optional<double> basement_height);
void SetFacingPrice(ElementRow& row, int group, std::optional<double> facing_price,
                    std::optional<double> basement_height);
// The letter's BASEMENT_HEIGHT changed: the rule on the foundation group's
// current row. Answers whether the row changed (and is to be posted).
bool ApplyBasementHeight(ElementRow& foundation_row, std::optional<double> basement_height);

// --- Weights of a letter -------------------------------------------------

// The three per-group working sums of the data module, indexed by group; slot
// 13 stays 0.
struct GroupSums {
  std::array<double, kGroupSlotCount> GroupWeightNew{};
  std::array<double, kGroupSlotCount> GroupWeightAdd{};
  std::array<double, kGroupSlotCount> GroupWear{};
};

double SumPercentageNew(std::span<const ElementRow> rows);   // SumObjPercentage
double SumPercentageAdd(std::span<const ElementRow> rows);   // SumAdds
double SumWearShares(std::span<const ElementRow> rows);      // SumWearPercentage
double SumSlots(const std::array<double, kGroupSlotCount>& slots);

GroupSums SumGroups(const LetterElements& elements);

// round(PERCENTAGE_NEW * 100 * 100 / T) / 100; empty while T is not positive
// or the result is not finite.
std::optional<double> RenormalisedWeight(std::optional<double> percentage_new, double total);

// After a row of any group is posted or deleted: every row of every group
// gets its renormalised PERCENTAGE_ADD (and so its WEAR_PERCENTAGE_RES).
// Answers the sums as they stand afterwards.
GroupSums RenormaliseGroupWeights(LetterElements& elements);

}  // namespace valuation
