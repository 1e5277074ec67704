/*
 * Turns the appraiser's dialog choices into element-row values and weights. A chosen element, a
 * facing and a confirmed group share all end in ApplyChosenElementKoeff, which writes KOEFF
 * through SetKoeff and then overwrites the fields that rule derives. Added elements and group
 * shares are priced against the letter's cost VOLUME * PRICE. Divisors are checked before the
 * first write, and a refused step answers an empty optional or false.
 */
#include "valuation/rules/corrections.h"

#include <array>
#include <cmath>

#include "valuation/rules/element_groups.h"
#include "valuation/rules/element_rules.h"
#include "valuation/rules/rounding.h"

namespace valuation {

std::optional<double> ChosenElementKoeff(int group, const ElementRow& row,
                                         std::optional<double> basement_height) {
  const double price_old = Num(row.PRICE_OLD);
  if (!(price_old > 0.0)) return std::nullopt;
  double koeff = (Num(row.FACING_PRICE) + Num(row.PRICE_NEW)) / price_old;
  if (group == kGroupFoundation) koeff = koeff * Num(basement_height);
  // The foundation multiplication comes before this test, so an overflow caused by it is refused
  // too.
  if (!std::isfinite(koeff)) return std::nullopt;
  return koeff;
}

bool ApplyChosenElementKoeff(ElementRow& row, int group, std::optional<double> basement_height) {
  const auto koeff = ChosenElementKoeff(group, row, basement_height);
  if (!koeff) return false;
  // SetKoeff writes a rounded PERCENTAGE_NEW; the next line must follow it so that the unrounded
  // product is what stays.
  SetKoeff(row, *koeff);
  StoreFinite(row.PERCENTAGE_NEW, Num(row.KOEFF) * Num(row.PERCENTAGE_OLD));
  StoreFinite(row.UNITARY_PRICE, Num(row.KOEFF) * Num(row.PRICE_OLD));
  return true;
}

bool ApplyFacing(ElementRow& row, int group, double facing_price,
                 std::optional<double> basement_height) {
  // Checked here because SetFacingPrice assigns FACING_PRICE unconditionally; without this guard a
  // refused facing would still change the row.
  if (!(Num(row.PRICE_OLD) > 0.0)) return false;
  SetFacingPrice(row, group, facing_price, basement_height);
  return ApplyChosenElementKoeff(row, group, basement_height);
}

namespace {

std::optional<double> LetterCost(std::optional<double> volume, std::optional<double> price) {
  const double cost = Num(volume) * Num(price);
  if (cost == 0.0 || !std::isfinite(cost)) return std::nullopt;
  return cost;
}

std::optional<double> Finite(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> AddedElementWeight(double price, double quantity,
                                         std::optional<double> letter_volume,
                                         std::optional<double> letter_price) {
  const auto cost = LetterCost(letter_volume, letter_price);
  if (!cost) return std::nullopt;
  return Finite(price * quantity * 100.0 / *cost);
}

std::optional<double> GroupQuantity(std::span<const ElementRow> rows,
                                    std::optional<double> letter_volume,
                                    std::optional<double> letter_price) {
  double quantity = 0.0;
  for (const ElementRow& row : rows) {
    const double price_old = Num(row.PRICE_OLD);
    if (!(price_old > 0.0)) return std::nullopt;
    quantity = quantity + Num(letter_volume) * Num(letter_price) * Num(row.PERCENTAGE_OLD) /
                              (price_old * 100.0);
  }
  // Example: V 500, P 1000, PERCENTAGE_OLD 10 and PRICE_OLD 2000 give 500 * 1000 * 10 / 200000 =
  // 25.
  if (!(quantity > 0.0) || !std::isfinite(quantity)) return std::nullopt;
  return quantity;
}

std::optional<double> QuantityShare(const ElementRow& row, double quantity,
                                    std::optional<double> letter_volume,
                                    std::optional<double> letter_price) {
  const double price_old = Num(row.PRICE_OLD);
  if (!(price_old > 0.0) || !(quantity > 0.0)) return std::nullopt;
  // The rounding is of share * 100, so the share keeps two decimals. Example: with Q 25 and the
  // row above alone, 10 * 10000 * 500 * 1000 / (2000 * 100 * 25) = 10000, giving 100.00.
  return Finite(RoundHalfEven(Num(row.PERCENTAGE_OLD) * 10000.0 * Num(letter_volume) *
                              Num(letter_price) / (price_old * 100.0 * quantity)) /
                100.0);
}

bool SharesAddUpTo100(std::span<const double> shares) {
  double sum = 0.0;
  // Each share is rounded to two decimals before adding, so the test is on the figures as shown; a
  // difference of exactly 0.01 still passes.
  for (double share : shares) sum = sum + RoundHalfEven(share * 100.0) / 100.0;
  return !(std::fabs(sum - 100.0) > 0.01);
}

bool ApplyQuantityShare(ElementRow& row, int group, double share, double quantity,
                        const LetterRecord& letter) {
  const auto cost = LetterCost(letter.VOLUME, letter.PRICE);
  if (!cost || !(Num(row.PRICE_OLD) > 0.0)) return false;
  // Inverse of QuantityShare: with the example above, 2000 * 25 * 100 / 500000 gives back
  // PERCENTAGE_OLD 10.
  const auto percentage_old = Finite(Num(row.PRICE_OLD) * quantity * share / *cost);
  if (!percentage_old) return false;

  // SetUserKoeff runs before PERCENTAGE_OLD is replaced, so the PERCENTAGE_NEW it writes is
  // provisional; the final ApplyChosenElementKoeff recomputes it from the new PERCENTAGE_OLD.
  if (Num(row.USER_KOEFF) == 0.0) SetUserKoeff(row, group, 1.0, letter.BASEMENT_HEIGHT);
  row.PERCENTAGE_OLD = *percentage_old;
  if (Num(row.WEAR_PERCENTAGE) == 0.0) SetWear(row, letter.WEAR_PERCENTAGE);
  return ApplyChosenElementKoeff(row, group, letter.BASEMENT_HEIGHT);
}

std::optional<double> BasementCorrection(double basement_area,
                                         std::optional<double> area_floor_1) {
  const double base_area = Num(area_floor_1);
  if (!(base_area > 0.0)) return std::nullopt;
  // Example: s 50 on a base of 100 gives 1 - 0.35 = 0.65; s 150 gives -0.05 and is refused, as is
  // any s of at least base / 0.7.
  const double correction = 1.0 - 0.7 * basement_area / base_area;
  if (!(correction > 0.0) || !std::isfinite(correction)) return std::nullopt;
  return correction;
}

namespace {

struct VolumeLine {
  double code;
  double a;
  double b;
};

// Searched in this order; the first row with the element's code applies.
constexpr std::array<VolumeLine, 9> kVolumeLines{{
    {2070100001.0, -0.0005, 2.9},
    {2070100002.0, -0.0005, 2.9},
    {2070200001.0, -0.0006666666, 1.866666666},
    {2070300001.0, 0.00035714285, 3.05714285714286},
    {2070400001.0, -0.0010666666, 7.42},
    {2070700001.0, -0.00083870967, 2.151612903},
    {2070600001.0, 0.00285714286, 0.71428571429},
    {2070500001.0, -0.00037142857, 0.831428571},
    {2070800001.0, -0.00016, 0.368},
}};

constexpr double kSmallestVolume = 200.0;
constexpr double kLargestVolume = 1900.0;

const VolumeLine* FindVolumeLine(double constr_code) {
  for (const VolumeLine& line : kVolumeLines) {
    if (line.code == constr_code) return &line;
  }
  return nullptr;
}

}  // namespace

bool IsVolumeDependentEquipment(double constr_code) {
  return FindVolumeLine(constr_code) != nullptr;
}

double VolumeDependentWeight(double constr_code, std::optional<double> letter_volume) {
  const VolumeLine* line = FindVolumeLine(constr_code);
  if (line == nullptr) return 0.0;
  double volume = Num(letter_volume);
  // Example for the first line (a -0.0005, b 2.9): a volume of 100 is raised to 200 and gives 2.8;
  // 3000 is cut to 1900 and gives 1.95.
  if (volume < kSmallestVolume) volume = kSmallestVolume;
  if (volume > kLargestVolume) volume = kLargestVolume;
  return line->a * volume + line->b;
}

}  // namespace valuation
