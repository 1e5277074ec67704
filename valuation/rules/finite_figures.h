// Whether every figure of a letter can be computed as a finite number.
//
// The rules never store a figure without a finite value (StoreFinite): the
// field keeps what it held. A value typed so large that a figure overflows (a
// volume of 1e308 against a price of 1000) would therefore leave a figure of
// an earlier state in place, or none at all, and the valuation would look
// complete. The places that take typed values ask here first and refuse the
// value instead.
//
// The figures are recomputed from what the letter and its rows hold, by the
// same functions the recalculation uses, in the order it computes them:
// geometry (while the base area is positive), each row's corrected weight,
// share of the total and share of the wear, the letter's wear, CALC_KOEFF,
// SUM_KOEFF, CALC_PRICE, REBUILD_PRICE, INVENT_PRICE. The first one without a
// finite value is named by its column.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "valuation/rules/records.h"

namespace valuation {

struct UncomputableFigure {
  std::string column;                 // e.g. "REBUILD_PRICE", "PERCENTAGE_ADD"
  int group = -1;                     // for a row's figure: its group
  std::optional<double> constr_code;  // and its element code
};

std::optional<UncomputableFigure> FindUncomputableFigure(const LetterRecord& letter,
                                                         const LetterElements& elements,
                                                         const ObjectRecord& object,
                                                         std::optional<double> deval_koeff);

// The object's four totals over these letters.
std::optional<UncomputableFigure> FindUncomputableTotal(std::span<const LetterRecord> letters);

// The values of an element row that are typed and that the figures read.
enum class ElementValue {
  KOEFF,
  USER_KOEFF,
  FACING_PRICE,
  PERCENTAGE_OLD,
  PERCENTAGE_NEW,
  PERCENTAGE_ADD,
  WEAR_PERCENTAGE_RES,
};

// A value typed into an element row: assigns it and runs the rule its change
// sets off (element_rules.h), as the row's reactions do. Answers the figure of
// the row that rule has no finite value for and would therefore leave as it
// was: PERCENTAGE_NEW after KOEFF; the coefficient the prices give (KOEFF)
// after USER_KOEFF or FACING_PRICE, then the row's PERCENTAGE_NEW and, after
// USER_KOEFF, its UNITARY_PRICE; WEAR_PERCENTAGE_RES after PERCENTAGE_ADD.
// `row` is left as the rule leaves it only when nothing is answered; the
// letter's own figures are FindUncomputableFigure's, with this row in place.
std::optional<UncomputableFigure> TypeElementValue(ElementRow& row, int group, ElementValue column,
                                                   std::optional<double> value,
                                                   std::optional<double> basement_height);

// The measured values of a letter: volume, perimeter and the eight areas.
// None of them is ever negative.
struct MeasuredColumn {
  const char* column;
  std::optional<double> LetterRecord::*member;
};
inline constexpr MeasuredColumn kMeasuredColumns[] = {
    {"VOLUME", &LetterRecord::VOLUME},
    {"PERIMETER", &LetterRecord::PERIMETER},
    {"AREA_BASEMENT", &LetterRecord::AREA_BASEMENT},
    {"AREA_FLOOR_1", &LetterRecord::AREA_FLOOR_1},
    {"AREA_FLOOR_2", &LetterRecord::AREA_FLOOR_2},
    {"AREA_FLOOR_3", &LetterRecord::AREA_FLOOR_3},
    {"AREA_FLOOR_4", &LetterRecord::AREA_FLOOR_4},
    {"AREA_OTHER", &LetterRecord::AREA_OTHER},
    {"AREA_GROUND_FLOOR", &LetterRecord::AREA_GROUND_FLOOR},
    {"AREA_GARRET", &LetterRecord::AREA_GARRET},
};
bool IsMeasuredValueAccepted(std::optional<double> value);  // empty, or finite and not negative

}  // namespace valuation
