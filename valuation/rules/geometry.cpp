#include "valuation/rules/geometry.h"

#include <cmath>
#include <limits>

#include "valuation/rules/rounding.h"

namespace valuation {

double ComputeAreaAll(const LetterRecord& letter) {
  return Num(letter.AREA_BASEMENT) + Num(letter.AREA_FLOOR_1) + Num(letter.AREA_FLOOR_2) +
         Num(letter.AREA_FLOOR_3) + Num(letter.AREA_FLOOR_4) + Num(letter.AREA_GROUND_FLOOR) +
         Num(letter.AREA_GARRET) + Num(letter.AREA_OTHER);
}

double SideRatioDiscriminant(double s, double perimeter) {
  // The typed values carry a relative error of half a unit in the last
  // place each; P^2 and 16 S then differ by up to about 3 units of P^2 even
  // for a square typed exactly.
  constexpr double kSquareTolerance = 8.0 * std::numeric_limits<double>::epsilon();
  const double p2 = perimeter * perimeter;
  const double d = p2 - 16.0 * s;
  if (!std::isfinite(d)) return d;  // no side ratio: K is not finite
  if (std::fabs(d) <= kSquareTolerance * p2) return 0.0;
  return d;
}

std::optional<double> ComputeSideRatio(double s, double perimeter) {
  const double d = SideRatioDiscriminant(s, perimeter);
  if (!(d >= 0.0)) return 1.0;
  const double root = std::sqrt(d);
  const double k = (perimeter + root) / (perimeter - root);
  if (!std::isfinite(k)) return std::nullopt;
  return k;
}

std::optional<double> ComputeParameterA(double n, double k) {
  const double k_plus_1 = k + 1.0;
  const double a = k / (4.0 * n * (k_plus_1 * k_plus_1));
  if (!std::isfinite(a)) return std::nullopt;
  return a;
}

void UpdateGeometry(LetterRecord& letter) {
  StoreFinite(letter.AREA_ALL, ComputeAreaAll(letter));
  const double s = Num(letter.AREA_FLOOR_1);
  if (!(s > 0.0)) return;

  StoreFinite(letter.PS, Num(letter.PERIMETER) / s);
  StoreFinite(letter.N, Num(letter.AREA_ALL) / s);
  StoreFinite(letter.H, Num(letter.VOLUME) / s);
  // Each step reads the stored fields, so a value the guard kept is the one
  // the later steps build on, as they would on the letter's record.
  if (Num(letter.N) > 0.0) StoreFinite(letter.H_F, Num(letter.H) / Num(letter.N));
  if (auto k = ComputeSideRatio(s, Num(letter.PERIMETER))) letter.K = *k;
  if (auto a = ComputeParameterA(Num(letter.N), Num(letter.K))) letter.A = *a;
}

GeometryCheck ValidateLetterGeometry(const LetterRecord& letter) {
  constexpr double kFourPi = 12.566370614359172954;
  const int purpose = Num(letter.PURPOSE_CODE);
  const double volume = Num(letter.VOLUME);
  const double perimeter = Num(letter.PERIMETER);
  const double s = Num(letter.AREA_FLOOR_1);

  if (volume <= 0.0 && purpose != kPurposeStructure) return GeometryCheck::kNoVolume;
  if (perimeter <= 0.0 && purpose == kPurposeHouse) return GeometryCheck::kNoPerimeter;
  if (s <= 0.0) return GeometryCheck::kNoBaseArea;
  if (purpose != kPurposeHouse) return GeometryCheck::kPassed;
  if (s > perimeter * perimeter / kFourPi) return GeometryCheck::kImpossibleShape;
  if (SideRatioDiscriminant(s, perimeter) < 0.0) return GeometryCheck::kSideRatioIsOne;
  return GeometryCheck::kPassed;
}

}  // namespace valuation
