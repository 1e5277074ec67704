#include "valuation/rules/rounding.h"

namespace valuation {

double RoundHalfEven(double x) {
  if (!std::isfinite(x)) return x;
  double whole = 0.0;
  // The fractional part is exact, so the comparison with one half is exact.
  const double fraction = std::fabs(std::modf(x, &whole));
  const double away = x > 0.0 ? 1.0 : -1.0;
  double result = whole;
  if (fraction > 0.5) {
    result = whole + away;
  } else if (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0) {
    result = whole + away;
  }
  if (result == 0.0) result = 0.0;  // drops the sign of a negative zero
  return result;
}

}  // namespace valuation
