#include "valuation/rules/field_rules.h"

namespace valuation {
namespace {

bool InRange(std::optional<double> value, double low, double high) {
  return !value || (*value >= low && *value <= high);
}

bool IsForbidden(char c) {
  constexpr std::string_view kForbidden = "'\"@#$&*%| ";
  return kForbidden.find(c) != std::string_view::npos;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

bool IsWearAccepted(std::optional<double> wear) { return InRange(wear, kMinWear, kMaxWear); }

bool IsMountKoeffAccepted(std::optional<double> mount_koeff) {
  return InRange(mount_koeff, kMinMountKoeff, kMaxMountKoeff);
}

LetterCodeProblem CheckLetterCode(std::string_view letter_code) {
  if (letter_code.empty()) return LetterCodeProblem::kEmpty;
  int characters = 0;
  for (char c : letter_code) {
    if (IsForbidden(c)) return LetterCodeProblem::kForbiddenCharacter;
    if (!IsContinuationByte(c)) ++characters;
  }
  if (characters > kMaxLetterCodeLength) return LetterCodeProblem::kTooLong;
  return LetterCodeProblem::kNone;
}

}  // namespace valuation
