// What the letter and element fields accept before any rule runs: a value
// outside its field's range is refused and nothing is recalculated.
//   wear (a letter's or an element's WEAR_PERCENTAGE): 0 to 95
//   the object's index of construction cost MOUNT_KOEFF: 0.1 to 100
//   the letter (OBJ_SUB_CODE): required, at most 30 characters, none of
//   the apostrophe, double quote, @, #, $, &, *, %, vertical bar or blank,
//   and no control or format character (Unicode categories Cc and Cf: NUL,
//   tab, line breaks, zero-width characters, direction marks and overrides),
//   which would make two letters that look the same differ, or turn the
//   text around them when a letter is shown or printed
// Empty numbers are accepted: a field may be cleared.
#pragma once

#include <optional>
#include <string_view>

namespace valuation {

inline constexpr double kMinWear = 0.0;
inline constexpr double kMaxWear = 95.0;
inline constexpr double kMinMountKoeff = 0.1;
inline constexpr double kMaxMountKoeff = 100.0;
inline constexpr int kMaxLetterCodeLength = 30;

bool IsWearAccepted(std::optional<double> wear);
bool IsMountKoeffAccepted(std::optional<double> mount_koeff);

enum class LetterCodeProblem { kNone, kEmpty, kForbiddenCharacter, kInvisibleCharacter, kTooLong };
// The letter as UTF-8 text; its length is counted in characters. Bytes that
// are not UTF-8 count as an invisible character.
LetterCodeProblem CheckLetterCode(std::string_view letter_code);

// Whether a code point is of the Unicode general category Cc or Cf.
bool IsControlOrFormatCharacter(char32_t code_point);

}  // namespace valuation
