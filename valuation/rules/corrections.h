// Corrections of a letter's elements that the appraiser makes through the
// dialogs of the calculation page, as far as they are arithmetic: choosing an
// element or a facing for a row, adding an element the analog lacks,
// redistributing a group by shares of quantity, the basement correction and
// the weight of volume-dependent engineering equipment.
//
// Choosing an element or a facing, and the group shares, end in the same
// coefficient:
//   KOEFF          = (FACING_PRICE + PRICE_NEW) / PRICE_OLD, times the letter's
//                    BASEMENT_HEIGHT in the foundation group (USER_KOEFF does
//                    not enter it)
//   PERCENTAGE_NEW = KOEFF * PERCENTAGE_OLD   (not rounded: it is written after
//                    the KOEFF rule has written its rounded value)
//   UNITARY_PRICE  = KOEFF * PRICE_OLD
// An added element's weight is its cost as a percentage of the letter's cost
// by the analog: price * quantity * 100 / (VOLUME * PRICE).
// Group shares: Q = sum of VOLUME * PRICE * PERCENTAGE_OLD / (PRICE_OLD * 100)
// is the group's number of units implied by the analog's weights, each row's
// share PERC = round(PERCENTAGE_OLD * 10000 * V * P / (PRICE_OLD * 100 * Q)) / 100,
// the shares must add up to 100 within 0.01, and a confirmed share gives back
// PERCENTAGE_OLD = PRICE_OLD * Q * PERC / (V * P).
// Basement correction: the foundation's USER_KOEFF = 1 - 0.7 * s / AREA_FLOOR_1
// for a basement of s m2 valued apart; refused unless it is positive.
// Volume-dependent engineering equipment: weight = a * V' + b with the letter's
// volume V limited to 200 ... 1900 m3 and (a, b) from a table of nine codes.
//
// Guards: these divisions are left open by the dialogs that use them. Each
// function answers "no value" (an empty optional, or false with the row
// unchanged) where it would divide by a zero or non-positive PRICE_OLD, a zero
// VOLUME * PRICE, a non-positive Q or a non-positive base area; the caller
// refuses the step with its message.
#pragma once

#include <optional>
#include <span>

#include "valuation/rules/records.h"

namespace valuation {

// (FACING_PRICE + PRICE_NEW) / PRICE_OLD (x BASEMENT_HEIGHT in the foundation).
std::optional<double> ChosenElementKoeff(int group, const ElementRow& row,
                                         std::optional<double> basement_height);

// Writes KOEFF (through its rule), then the unrounded PERCENTAGE_NEW and
// UNITARY_PRICE as above. False, and nothing written, while PRICE_OLD is not
// positive.
bool ApplyChosenElementKoeff(ElementRow& row, int group, std::optional<double> basement_height);

// A facing chosen for the row: FACING_PRICE (through its rule), then the
// coefficient as above. False, and nothing written, while PRICE_OLD is not
// positive.
bool ApplyFacing(ElementRow& row, int group, double facing_price,
                 std::optional<double> basement_height);

// price * quantity * 100 / (VOLUME * PRICE) of the letter.
std::optional<double> AddedElementWeight(double price, double quantity,
                                         std::optional<double> letter_volume,
                                         std::optional<double> letter_price);

std::optional<double> GroupQuantity(std::span<const ElementRow> rows,
                                    std::optional<double> letter_volume,
                                    std::optional<double> letter_price);
std::optional<double> QuantityShare(const ElementRow& row, double quantity,
                                    std::optional<double> letter_volume,
                                    std::optional<double> letter_price);
// Shares, each taken to two decimals, add up to 100 within 0.01.
bool SharesAddUpTo100(std::span<const double> shares);
// A confirmed share written back into a row: USER_KOEFF 1 when empty or 0,
// PERCENTAGE_OLD from the share, WEAR_PERCENTAGE the letter's when empty or 0,
// then the coefficient as above. False, and nothing written, when the row has
// no positive PRICE_OLD or the letter has no VOLUME * PRICE.
bool ApplyQuantityShare(ElementRow& row, int group, double share, double quantity,
                        const LetterRecord& letter);

// 1 - 0.7 * s / AREA_FLOOR_1; empty when the base area or the result is not
// positive ("Неможлива площа підвалу!").
std::optional<double> BasementCorrection(double basement_area,
                                         std::optional<double> area_floor_1);

bool IsVolumeDependentEquipment(double constr_code);
// The weight of a volume-dependent element for the letter's volume; 0 for any
// other code.
double VolumeDependentWeight(double constr_code, std::optional<double> letter_volume);

}  // namespace valuation
