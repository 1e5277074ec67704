// Geometry of a letter: from the measured volume, perimeter and storey areas
// to the figures that describe the building's shape and that the analog
// search compares with the analogs.
//
//   AREA_ALL = AREA_BASEMENT + AREA_FLOOR_1 + AREA_FLOOR_2 + AREA_FLOOR_3
//              + AREA_FLOOR_4 + AREA_GROUND_FLOOR + AREA_GARRET + AREA_OTHER
//   with S = AREA_FLOOR_1 (the base area), only while S > 0:
//   PS  = PERIMETER / S        ratio P/S
//   N   = AREA_ALL / S         reduced number of storeys
//   H   = VOLUME / S           computed height of the building
//   H_F = H / N                computed storey height, only while N > 0
//   K   = ComputeSideRatio(S, P)    long side / short side of the rectangle
//                                   with this perimeter and base area
//   A   = ComputeParameterA(N, K)
//
// None of these is rounded. While S is not positive PS, N, H, H_F, K and A
// keep the values they had; AREA_ALL is always recomputed. An empty measured
// value counts as 0.
//
// Guards: a figure that cannot be computed (N = 0 or K = -1 in A, a perimeter
// so long against the area that K has no finite value, an overflow) is not
// written and keeps its previous value, like the others do while S <= 0.
#pragma once

#include <optional>

#include "valuation/rules/records.h"

namespace valuation {

// Sum of the eight areas in the order written above, an empty area as 0.
double ComputeAreaAll(const LetterRecord& letter);

// With D = PS^2 - 16 / S: K = (PS + sqrt D) / (PS - sqrt D) when D >= 0,
// otherwise 1 (a plan more compact than a square). A square gives D = 0 and
// K = 1. Empty when the quotient has no finite value.
//
// Taken from P and S directly: S^2 D = P^2 - 16 S and K = (P + r) / (P - r)
// with r = sqrt(P^2 - 16 S). Through PS the two nearly equal terms of D are
// each rounded before they cancel, which left a square plan (10 x 10) at
// K = 1.0000000263 and near-square plans wrong from the eighth digit. A
// difference P^2 - 16 S within the rounding of the typed values themselves
// (a few units in the last place of P^2) is a square: D = 0.
double SideRatioDiscriminant(double s, double perimeter);  // P^2 - 16 S
std::optional<double> ComputeSideRatio(double s, double perimeter);

// A = K / (4 * N * (K + 1)^2); for a rectangle A = S / (N * P^2). Empty when
// the divisor is 0 or the result is not finite.
std::optional<double> ComputeParameterA(double n, double k);

// Recomputes AREA_ALL, PS, N, H, H_F, K and A of the letter as described
// above. This is the whole reaction to a change of a measured value or of the
// purpose, except what happens to the letter's analog, which asks the
// appraiser and is the caller's.
void UpdateGeometry(LetterRecord& letter);

// Checks before the analog search; the first failing check gives the answer.
enum class GeometryCheck {
  kPassed = 0,
  kNoVolume = 1,          // VOLUME <= 0 and purpose is not 7
  kNoPerimeter = 2,       // PERIMETER <= 0 and purpose 1
  kNoBaseArea = 3,        // AREA_FLOOR_1 <= 0
  kImpossibleShape = 4,   // purpose 1 and S > P^2 / (4 pi): no plane figure
  kSideRatioIsOne = 5,    // purpose 1 and P^2 - 16 S < 0: K taken as 1
};
GeometryCheck ValidateLetterGeometry(const LetterRecord& letter);

}  // namespace valuation
