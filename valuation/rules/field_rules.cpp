/*
 * Checks values typed into letter and element fields before any rule runs. Numbers are tested
 * against closed ranges, and an empty number passes. The letter text is walked one UTF-8 code
 * point at a time through NextCodePoint. Each code point is tested against the control and format
 * ranges and, when it is ASCII, against the forbidden set. Only after the whole text has been read
 * is its count compared with the limit.
 */
#include "valuation/rules/field_rules.h"

#include <utility>

namespace valuation {
namespace {

bool InRange(std::optional<double> value, double low, double high) {
  // Both limits are inside the range, so a wear of exactly 95 is accepted. A NaN fails both
  // comparisons and is refused.
  return !value || (*value >= low && *value <= high);
}

bool IsForbidden(char c) {
  constexpr std::string_view kForbidden = "'\"@#$&*%| ";
  return kForbidden.find(c) != std::string_view::npos;
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Category Cf by the Unicode character database (version 15): ranges of
// code points, first and last.
constexpr std::pair<char32_t, char32_t> kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

// Decodes the UTF-8 sequence at text[at], moving at past it; nullopt for
// bytes that are not well-formed UTF-8 (overlong forms and surrogates too).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  // The caller keeps at below text.size(). A lone continuation byte, or a lead byte of 0xF8 and
  // above, falls through to the nullopt below.
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t code = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 1, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2, code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3, code = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < length; ++i) {
    if (at >= text.size() || !IsContinuationByte(static_cast<unsigned char>(text[at]))) {
      return std::nullopt;
    }
    // Each continuation byte adds six payload bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 =
    // 0xE9, which is at least 0x80 and so is accepted.
    code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
}

}  // namespace

bool IsControlOrFormatCharacter(char32_t code_point) {
  if (code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F)) return true;  // Cc
  for (const auto& [first, last] : kFormatCharacters) {
    if (code_point >= first && code_point <= last) return true;
  }
  return false;
}

bool IsWearAccepted(std::optional<double> wear) { return InRange(wear, kMinWear, kMaxWear); }

bool IsMountKoeffAccepted(std::optional<double> mount_koeff) {
  return InRange(mount_koeff, kMinMountKoeff, kMaxMountKoeff);
}

LetterCodeProblem CheckLetterCode(std::string_view letter_code) {
  if (letter_code.empty()) return LetterCodeProblem::kEmpty;
  int characters = 0;
  for (std::size_t at = 0; at < letter_code.size();) {
    const std::optional<char32_t> code = NextCodePoint(letter_code, at);
    // Malformed UTF-8 is reported as an invisible character. The scan stops at the first problem,
    // so a forbidden or invisible character anywhere wins over kTooLong.
    if (!code || IsControlOrFormatCharacter(*code)) return LetterCodeProblem::kInvisibleCharacter;
    // Only ASCII code points are compared with the forbidden set, so the cast never cuts a wider
    // code point down to a byte that matches.
    if (*code < 0x80 && IsForbidden(static_cast<char>(*code))) {
      return LetterCodeProblem::kForbiddenCharacter;
    }
    ++characters;
  }
  // Length is counted in code points, not bytes: 30 two-byte letters (60 bytes) still pass.
  if (characters > kMaxLetterCodeLength) return LetterCodeProblem::kTooLong;
  return LetterCodeProblem::kNone;
}

}  // namespace valuation
