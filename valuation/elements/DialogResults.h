#pragma once
// Results of the calculation page's dialogs beyond QDialog's Accepted (1)
// and Rejected (0; "Відміна" gives 2 where the caller tells them apart).

namespace valuation {

// An entry that is not a number: the caller shows the dialog again.
inline constexpr int kRetryResult = 4;

} // namespace valuation
