// The rows that the valuation rules read and write, with the columns of the
// work database as member names.
//
// A column that the database may leave empty is a std::optional. Wherever a
// rule computes with an empty number it reads it as 0, exactly as a dataset
// field read as a number answers 0 when it is null; the helpers at the end of
// this file do that reading. A rule that writes a value writes a number, never
// an empty field, unless it says otherwise.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace valuation {

// The thirteen element groups of a letter (0 to 12) and the slot of the
// extensions (13), which takes part in no sum. See element_groups.h.
inline constexpr int kElementGroupCount = 13;
inline constexpr int kGroupSlotCount = 14;

// Purposes the rules treat apart. Any other purpose code is valued like an
// ordinary building; which codes exist is the reference base's business.
inline constexpr int kPurposeHouse = 1;      // the seismicity factors apply
inline constexpr int kPurposeNoFinish2 = 2;  // no factor for the level of finish
inline constexpr int kPurposeNoFinish6 = 6;  // no factor for the level of finish
inline constexpr int kPurposeStructure = 7;  // priced per unit, not by an analog

// Kind of letter (B_TYPE): only houses count in the object's MAIN totals.
inline constexpr int kLetterKindHouse = 1;

// The object of valuation (table OBJ): the two object-wide corrections and the
// four totals that every recalculation rebuilds.
struct ObjectRecord {
  std::optional<double> MOUNT_KOEFF;  // index of construction cost, 0.1 to 100
  std::optional<int> SEISMICITY_OBJ;  // 1 up to 6 points, 2 seven, 3 eight
  std::optional<double> REBUILD_PRICE_MAIN;
  std::optional<double> INVENT_PRICE_MAIN;
  std::optional<double> REBUILD_PRICE_ALL;
  std::optional<double> INVENT_PRICE_ALL;
};

// A letter (table OBJECTS): a building or structure of the object.
struct LetterRecord {
  std::string OBJ_SUB_CODE;
  std::optional<int> PURPOSE_CODE;
  std::optional<int> B_TYPE;

  // Measured values, typed by the appraiser.
  std::optional<double> VOLUME;
  std::optional<double> PERIMETER;
  std::optional<double> AREA_BASEMENT;
  std::optional<double> AREA_GROUND_FLOOR;
  std::optional<double> AREA_FLOOR_1;  // the base area S
  std::optional<double> AREA_FLOOR_2;
  std::optional<double> AREA_FLOOR_3;
  std::optional<double> AREA_FLOOR_4;
  std::optional<double> AREA_GARRET;
  std::optional<double> AREA_OTHER;

  // Choices of the letter.
  std::optional<int> BUILD_TYPE;    // 1 contract, 2 household method
  std::optional<int> DECORATIONS;   // 1 simple, 2 improved, 3 high-quality finish
  std::optional<int> MATERIAL_OBJ;  // 1 brick or equal, 2 panel building
  std::optional<int> DATE_OF_BUILDING;
  std::optional<int> DEVAL_CODE;    // depreciation period of the year
  std::optional<double> BASEMENT_HEIGHT;

  // The analog and the base price it gave; for a structure the unit price.
  std::optional<int> ANALOG_TYPE;
  std::optional<int> ANALOG_CODE;
  std::optional<int> ANALOG_SUB_CODE;
  std::optional<double> ANALOG_FOR_7;
  std::optional<double> PRICE;
  std::optional<double> FLOORS_FACT;  // for a structure: the number of units

  // Wear: derived from the elements, typed for a structure.
  std::optional<double> WEAR_PERCENTAGE;

  // Computed and stored.
  std::optional<double> AREA_ALL;
  std::optional<double> PS;
  std::optional<double> N;
  std::optional<double> H;
  std::optional<double> H_F;
  std::optional<double> K;
  std::optional<double> A;
  std::optional<double> CALC_KOEFF;
  std::optional<double> SUM_KOEFF;
  std::optional<double> CALC_PRICE;
  std::optional<double> REBUILD_PRICE;
  std::optional<double> INVENT_PRICE;
};

// A construction element of a letter (table OBJECT_ELEMENTS). The group it
// belongs to is known from where it is kept (LetterElements).
struct ElementRow {
  std::optional<double> CONSTR_CODE;
  std::optional<double> PERCENTAGE_OLD;  // the analog's specific weight, %
  std::optional<double> KOEFF;           // correction coefficient
  std::optional<double> PERCENTAGE_NEW;  // weight after correction
  std::optional<double> PERCENTAGE_ADD;  // corrected weight renormalised to 100
  std::optional<double> WEAR_PERCENTAGE; // wear of the element, 0 to 95
  std::optional<double> WEAR_PERCENTAGE_RES;  // its share of the letter's wear
  std::optional<double> USER_KOEFF;
  std::optional<double> PRICE_OLD;
  std::optional<double> PRICE_NEW;
  std::optional<double> FACING_PRICE;
  std::optional<double> UNITARY_PRICE;
};

// The elements of one letter, one vector per group, each in the order the
// letter's element datasets keep them (ascending CONSTR_CODE). Sums walk the
// rows in that order, and the order of additions shows in the last digits.
using LetterElements = std::array<std::vector<ElementRow>, kElementGroupCount>;

// A depreciation period (table DEVALUATION).
struct DevaluationRow {
  int CODE = 0;
  std::optional<int> MIN_YEAR;
  std::optional<int> MAX_YEAR;
  std::optional<double> KOEFF;
};

// An empty number read as a number.
inline double Num(const std::optional<double>& value) { return value.value_or(0.0); }
inline int Num(const std::optional<int>& value) { return value.value_or(0); }

}  // namespace valuation
