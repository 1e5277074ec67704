/*
 * Implements the row rules as Set* functions that assign a field and then recompute the fields
 * depending on it, along with the letter-wide sums and the renormalisation of weights.
 * CoefficientFromPrices is shared by the USER_KOEFF, facing and basement rules. SetKoeff is the
 * one place that derives PERCENTAGE_NEW, and SetPercentageAdd and SetWear share the
 * WEAR_PERCENTAGE_RES formula. RenormaliseGroupWeights reads only PERCENTAGE_NEW and writes only
 * PERCENTAGE_ADD and WEAR_PERCENTAGE_RES, so its total stays valid through its loop.
 */
#include "valuation/rules/element_rules.h"

#include <cmath>

#include "valuation/rules/element_groups.h"
#include "valuation/rules/rounding.h"

namespace valuation {

double CorrectedWeight(std::optional<double> koeff, std::optional<double> percentage_old) {
  // Example: KOEFF 1.1 and PERCENTAGE_OLD 12 give 13.2 before and after the two-decimal rounding.
  return RoundHalfEven(Num(koeff) * Num(percentage_old) * 100.0) / 100.0;
}

double WearShare(std::optional<double> percentage_add, std::optional<double> wear) {
  return Num(percentage_add) * Num(wear) / 100.0;
}

std::optional<double> CoefficientFromPrices(int group, const ElementRow& row,
                                            std::optional<double> user_koeff,
                                            std::optional<double> basement_height) {
  const double price_old = Num(row.PRICE_OLD);
  if (!(price_old > 0.0)) return std::nullopt;
  double koeff = 0.0;
  if (group == kGroupFoundation) {
    // The two formulas multiply in different orders, which can shift the last digits of the
    // result.
    koeff = Num(basement_height) * Num(user_koeff) * (Num(row.FACING_PRICE) + Num(row.PRICE_NEW)) /
            price_old;
  } else {
    koeff = (Num(row.PRICE_NEW) + Num(row.FACING_PRICE)) * Num(user_koeff) / price_old;
  }
  if (!std::isfinite(koeff)) return std::nullopt;
  return koeff;
}

void SetKoeff(ElementRow& row, std::optional<double> koeff) {
  // A non-finite value leaves the row untouched; an empty one is stored and PERCENTAGE_NEW is
  // recomputed from it.
  if (koeff && !std::isfinite(*koeff)) return;
  row.KOEFF = koeff;
  StoreFinite(row.PERCENTAGE_NEW, CorrectedWeight(row.KOEFF, row.PERCENTAGE_OLD));
}

void SetPercentageAdd(ElementRow& row, std::optional<double> percentage_add) {
  row.PERCENTAGE_ADD = percentage_add;
  StoreFinite(row.WEAR_PERCENTAGE_RES, WearShare(row.PERCENTAGE_ADD, row.WEAR_PERCENTAGE));
}

void SetWear(ElementRow& row, std::optional<double> wear) {
  row.WEAR_PERCENTAGE = wear;
  StoreFinite(row.WEAR_PERCENTAGE_RES, WearShare(row.PERCENTAGE_ADD, row.WEAR_PERCENTAGE));
}

void SetUserKoeff(ElementRow& row, int group, std::optional<double> user_koeff,
                  std::optional<double> basement_height) {
  row.USER_KOEFF = user_koeff;
  // When the prices give no coefficient, KOEFF keeps its previous value.
  if (auto koeff = CoefficientFromPrices(group, row, row.USER_KOEFF, basement_height)) {
    SetKoeff(row, *koeff);
  }
  // Runs after the price formula so that the engineering row ends with USER_KOEFF even when
  // PRICE_OLD is positive.
  if (group == kGroupEngineering) SetKoeff(row, row.USER_KOEFF);
  // Must come last: it reads the final KOEFF.
  StoreFinite(row.UNITARY_PRICE, Num(row.KOEFF) * Num(row.PRICE_OLD));
}

void SetFacingPrice(ElementRow& row, int group, std::optional<double> facing_price,
                    std::optional<double> basement_height) {
  row.FACING_PRICE = facing_price;
  if (auto koeff = CoefficientFromPrices(group, row, row.USER_KOEFF, basement_height)) {
    SetKoeff(row, *koeff);
  }
}

bool ApplyBasementHeight(ElementRow& foundation_row, std::optional<double> basement_height) {
  auto koeff = CoefficientFromPrices(kGroupFoundation, foundation_row, foundation_row.USER_KOEFF,
                                     basement_height);
  if (!koeff) return false;
  SetKoeff(foundation_row, *koeff);
  StoreFinite(foundation_row.UNITARY_PRICE,
              Num(foundation_row.KOEFF) * Num(foundation_row.PRICE_OLD));
  return true;
}

namespace {

template <typename Field>
double SumField(std::span<const ElementRow> rows, Field field) {
  double sum = 0.0;
  for (const ElementRow& row : rows) {
    if (const std::optional<double>& value = row.*field) sum = sum + *value;
  }
  return sum;
}

}  // namespace

double SumPercentageNew(std::span<const ElementRow> rows) {
  return SumField(rows, &ElementRow::PERCENTAGE_NEW);
}

double SumPercentageAdd(std::span<const ElementRow> rows) {
  return SumField(rows, &ElementRow::PERCENTAGE_ADD);
}

double SumWearShares(std::span<const ElementRow> rows) {
  return SumField(rows, &ElementRow::WEAR_PERCENTAGE_RES);
}

double SumSlots(const std::array<double, kGroupSlotCount>& slots) {
  double sum = 0.0;
  for (double value : slots) sum = sum + value;
  return sum;
}

GroupSums SumGroups(const LetterElements& elements) {
  GroupSums sums;
  for (int g = 0; g < kElementGroupCount; ++g) {
    sums.GroupWeightNew[g] = SumPercentageNew(elements[g]);
    sums.GroupWeightAdd[g] = SumPercentageAdd(elements[g]);
    sums.GroupWear[g] = SumWearShares(elements[g]);
  }
  return sums;
}

std::optional<double> RenormalisedWeight(std::optional<double> percentage_new, double total) {
  if (!(total > 0.0)) return std::nullopt;
  // Example: T 80 and PERCENTAGE_NEW 20 give 20 * 10000 / 80 = 2500, so 25.00.
  const double weight = RoundHalfEven(Num(percentage_new) * 100.0 * 100.0 / total) / 100.0;
  if (!std::isfinite(weight)) return std::nullopt;
  return weight;
}

GroupSums RenormaliseGroupWeights(LetterElements& elements) {
  GroupSums sums;
  for (int g = 0; g < kElementGroupCount; ++g) {
    sums.GroupWeightNew[g] = SumPercentageNew(elements[g]);
  }
  // Slot 13 is never written here and stays 0, so the total is the sum of the thirteen groups.
  const double total = SumSlots(sums.GroupWeightNew);
  for (int g = 0; g < kElementGroupCount; ++g) {
    for (ElementRow& row : elements[g]) {
      // A row with no renormalised weight keeps its old PERCENTAGE_ADD and wear share.
      if (auto weight = RenormalisedWeight(row.PERCENTAGE_NEW, total)) {
        SetPercentageAdd(row, *weight);
      }
    }
    // The group sums are taken after the group's rows are rewritten, so they reflect the new
    // values.
    sums.GroupWeightAdd[g] = SumPercentageAdd(elements[g]);
    sums.GroupWear[g] = SumWearShares(elements[g]);
  }
  return sums;
}

}  // namespace valuation
