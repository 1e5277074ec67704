/*
 * Tests for the letter's plan geometry. UpdateGeometry derives AREA_ALL, PS, N, H, H_F, K and A
 * from the base area AREA_FLOOR_1, the other areas, the perimeter and the volume, keeping any
 * earlier figure it cannot compute finitely. ValidateLetterGeometry reports the first failing
 * check, and some checks apply only to certain purpose codes.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "valuation/rules/geometry.h"

namespace valuation {
namespace {

// Purpose 1 is the one the validation cases call a house, so every check applies.
LetterRecord Plan(std::optional<double> s, std::optional<double> perimeter,
                  std::optional<double> volume) {
  LetterRecord letter;
  letter.PURPOSE_CODE = 1;
  letter.AREA_FLOOR_1 = s;
  letter.PERIMETER = perimeter;
  letter.VOLUME = volume;
  return letter;
}

// PS = 38 / 90. N = AREA_ALL / S = 1. H = 540 / 90 = 6 and H_F = H / N. K = 10 / 9, the sides of
// the plan. A = 90 / 38² ≈ 0.0623269.
TEST(Geometry, TenByNinePlan) {
  LetterRecord letter = Plan(90, 38, 540);
  UpdateGeometry(letter);
  EXPECT_EQ(letter.AREA_ALL, 90.0);
  EXPECT_DOUBLE_EQ(*letter.PS, 0.42222222222222222);
  EXPECT_EQ(letter.N, 1.0);
  EXPECT_EQ(letter.H, 6.0);
  EXPECT_EQ(letter.H_F, 6.0);
  EXPECT_NEAR(*letter.K, 10.0 / 9.0, 1e-15);
  EXPECT_NEAR(*letter.A, 0.0623269, 5e-8);
  // For a rectangle A = S / (N * P^2).
  EXPECT_NEAR(*letter.A, 90.0 / (1.0 * 38.0 * 38.0), 1e-12);
}

TEST(Geometry, SquarePlanGivesSideRatioOneAndAOneSixteenthExactly) {
  // Sides typed with decimals are squares too, although neither P^2 nor 16 S
  // is exact in binary.
  const struct {
    double side;
  } squares[] = {{8}, {10}, {8.5}, {7.3}, {12.35}, {0.9}, {31.7}};
  for (const auto& c : squares) {
    // The area is rounded to four decimals as a user would type it, with the perimeter 4 × side
    // and the volume 3 × S. K and A must still be exactly 1 and 1/16.
    const double s = std::round(c.side * c.side * 10000) / 10000;
    LetterRecord letter = Plan(s, 4 * c.side, 3 * s);
    UpdateGeometry(letter);
    EXPECT_EQ(letter.K, 1.0) << c.side;
    EXPECT_EQ(letter.A, 1.0 / 16.0) << c.side;
    EXPECT_EQ(ValidateLetterGeometry(letter), GeometryCheck::kPassed) << c.side;
  }
}

TEST(Geometry, NearSquarePlanIsNotTakenForASquare) {
  // 10 x 9.99: K = 10 / 9.99 as far as the binary forms of 99.9 and 39.98
  // allow (through P / S the error was some 1e-8).
  LetterRecord letter = Plan(99.9, 39.98, 300);
  UpdateGeometry(letter);
  EXPECT_NEAR(*letter.K, 10.0 / 9.99, 1e-11);
  EXPECT_NEAR(*letter.A, 99.9 / (39.98 * 39.98), 1e-16);
}

TEST(Geometry, PlanMoreCompactThanASquareGivesSideRatioOne) {
  // With S = 100 and PS = 0.38 the perimeter is 38, shorter than the square's 40, so the ratio is
  // held at 1.
  EXPECT_EQ(ComputeSideRatio(100, 0.38), 1.0);
}

TEST(Geometry, AllAreasEnterTheTotalAndTheReducedStoreys) {
  // 100 + 80 + 100 + 10 + 5 + 3 + 1.5 + 0.5 = 300. The basement counts too, so N = 300 / 100 = 3,
  // H = 900 / 100 = 9 and H_F = 9 / 3.
  LetterRecord letter = Plan(100, 40, 900);
  letter.AREA_BASEMENT = 80;
  letter.AREA_FLOOR_2 = 100;
  letter.AREA_FLOOR_3 = 10;
  letter.AREA_FLOOR_4 = 5;
  letter.AREA_GROUND_FLOOR = 3;
  letter.AREA_GARRET = 1.5;
  letter.AREA_OTHER = 0.5;
  UpdateGeometry(letter);
  EXPECT_EQ(letter.AREA_ALL, 300.0);
  EXPECT_EQ(letter.N, 3.0);
  EXPECT_EQ(letter.H, 9.0);
  EXPECT_EQ(letter.H_F, 3.0);
}

TEST(Geometry, WithoutBaseAreaOnlyTheTotalAreaIsRecomputed) {
  // A zero, negative or missing base area still adds to AREA_ALL, as 0 when missing, giving 20, 15
  // or 20. Every other figure keeps its earlier value.
  for (std::optional<double> s : {std::optional<double>(0.0), std::optional<double>(-5.0),
                                  std::optional<double>()}) {
    LetterRecord letter = Plan(s, 38, 540);
    letter.AREA_FLOOR_2 = 20;
    letter.PS = 1.5;
    letter.N = 2.5;
    letter.H = 3.5;
    letter.H_F = 4.5;
    letter.K = 5.5;
    letter.A = 6.5;
    UpdateGeometry(letter);
    EXPECT_EQ(letter.AREA_ALL, 20.0 + s.value_or(0.0));
    EXPECT_EQ(letter.PS, 1.5);
    EXPECT_EQ(letter.N, 2.5);
    EXPECT_EQ(letter.H, 3.5);
    EXPECT_EQ(letter.H_F, 4.5);
    EXPECT_EQ(letter.K, 5.5);
    EXPECT_EQ(letter.A, 6.5);
  }
}

TEST(Geometry, NoReducedStoreysKeepsStoreyHeightAndParameterA) {
  // A negative basement typed against the base area makes N = 0: H_F is not
  // divided and A, which divides by N, keeps its value instead of infinity.
  LetterRecord letter = Plan(50, 30, 150);
  letter.AREA_BASEMENT = -50;
  letter.H_F = 2.75;
  letter.A = 0.07;
  UpdateGeometry(letter);
  EXPECT_EQ(letter.AREA_ALL, 0.0);
  EXPECT_EQ(letter.N, 0.0);
  EXPECT_EQ(letter.H, 3.0);
  EXPECT_EQ(letter.H_F, 2.75);
  EXPECT_EQ(letter.A, 0.07);
  EXPECT_TRUE(letter.K.has_value());
}

TEST(Geometry, FiguresWithoutFiniteValueKeepThePreviousOnes) {
  // A perimeter so long against the base area that PS^2 - 16/S rounds to PS^2:
  // the divisor PS - sqrt(D) is 0.
  EXPECT_FALSE(ComputeSideRatio(1, 1e10).has_value());
  // ComputeParameterA gives nothing for a zero first or negative second argument.
  EXPECT_FALSE(ComputeParameterA(0, 1).has_value());
  EXPECT_FALSE(ComputeParameterA(1, -1).has_value());

  // 1e10 / 1e-300 overflows, so PS and H keep their earlier values, while K and N still come out
  // finite.
  LetterRecord letter = Plan(1e-300, 1e10, 1e10);
  letter.PS = 0.4;
  letter.H = 3.0;
  letter.K = 1.2;
  UpdateGeometry(letter);
  EXPECT_EQ(letter.PS, 0.4);
  EXPECT_EQ(letter.H, 3.0);
  EXPECT_TRUE(std::isfinite(*letter.K));
  EXPECT_TRUE(std::isfinite(*letter.N));
}

// One validation input: purpose code, volume, perimeter and base area, with the check expected to
// fail first.
struct CheckCase {
  const char* what;
  int purpose;
  double volume;
  double perimeter;
  double s;
  GeometryCheck expected;
};

TEST(ValidateLetterGeometry, FirstFailingCheckAnswers) {
  // Volume is checked before perimeter. Purpose 7 skips both checks but not the base area, and
  // purpose 2 skips the perimeter and shape checks. A perimeter of 10 encloses at most 100 / (4π)
  // ≈ 7.96, less than 8.
  const CheckCase cases[] = {
      {"10 x 9 house", 1, 540, 38, 90, GeometryCheck::kPassed},
      {"no volume", 1, 0, 38, 90, GeometryCheck::kNoVolume},
      {"no volume, no perimeter: volume first", 1, 0, 0, 90, GeometryCheck::kNoVolume},
      {"structure needs no volume or perimeter", 7, 0, 0, 90, GeometryCheck::kPassed},
      {"structure still needs a base area", 7, 0, 0, 0, GeometryCheck::kNoBaseArea},
      {"house without perimeter", 1, 540, 0, 90, GeometryCheck::kNoPerimeter},
      {"outbuilding needs no perimeter", 2, 540, 0, 90, GeometryCheck::kPassed},
      {"no base area", 2, 540, 38, 0, GeometryCheck::kNoBaseArea},
      {"area beyond a circle of that perimeter", 1, 540, 10, 8, GeometryCheck::kImpossibleShape},
      {"impossible shape matters for houses only", 2, 540, 10, 8, GeometryCheck::kPassed},
      {"more compact than a square", 1, 540, 38, 100, GeometryCheck::kSideRatioIsOne},
  };
  for (const CheckCase& c : cases) {
    LetterRecord letter = Plan(c.s, c.perimeter, c.volume);
    letter.PURPOSE_CODE = c.purpose;
    EXPECT_EQ(ValidateLetterGeometry(letter), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace valuation
