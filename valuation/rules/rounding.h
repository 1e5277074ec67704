// Rounding as the valuation does it: to the nearest whole number, a tie going
// to the even neighbour (2.5 -> 2, 3.5 -> 4). Figures with decimals are rounded
// by scaling first, round(x * 100) / 100, at the places the rules name and
// nowhere else.
//
// The function does not read the floating-point unit's rounding mode, so a
// component that changes the mode cannot change a printed figure. Zero comes
// back without a sign.
//
// StoreFinite is the one guard of the rules against a formula that has no
// value (a division by zero, an overflow): such a result is not stored and the
// field keeps what it held, so no infinity or NaN ever reaches a record.
#pragma once

#include <cmath>
#include <optional>

namespace valuation {

double RoundHalfEven(double x);

// Writes value into field when it is a finite number; answers whether it did.
inline bool StoreFinite(std::optional<double>& field, double value) {
  if (!std::isfinite(value)) return false;
  field = value;
  return true;
}

}  // namespace valuation
