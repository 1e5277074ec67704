/*
 * Tests for letter code validation and for the table of control and format characters behind it.
 * CheckLetterCode returns the problem it finds, and the table is compared against Qt's own
 * character categories over every code point.
 */
#include <string>

#include <QChar>

#include <gtest/gtest.h>

#include "valuation/rules/field_rules.h"

namespace valuation {
namespace {

// Concatenates text the given number of times, used to build codes right at and past the length
// limit.
std::string Repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Each Б takes two UTF-8 bytes, so the limit falls between 30 and 31 of them. Bytes that are not
// valid UTF-8, including truncated, overlong and surrogate forms, are reported as invisible
// characters.
TEST(CheckLetterCode, RefusesForbiddenInvisibleAndLongLetters) {
  const struct {
    const char* what;
    std::string code;
    LetterCodeProblem expected;
  } cases[] = {
      {"Cyrillic letter", "А", LetterCodeProblem::kNone},
      {"letter with digits and a slash", "А1/2", LetterCodeProblem::kNone},
      {"30 Cyrillic letters", Repeated("Б", 30), LetterCodeProblem::kNone},
      {"31 Cyrillic letters", Repeated("Б", 31), LetterCodeProblem::kTooLong},
      {"empty", "", LetterCodeProblem::kEmpty},
      {"blank", "А 1", LetterCodeProblem::kForbiddenCharacter},
      {"apostrophe", "А'", LetterCodeProblem::kForbiddenCharacter},
      {"NUL", std::string("А\0Б", 5), LetterCodeProblem::kInvisibleCharacter},
      {"tab", "А\tБ", LetterCodeProblem::kInvisibleCharacter},
      {"line feed", "А\n", LetterCodeProblem::kInvisibleCharacter},
      {"DEL", "А\x7f", LetterCodeProblem::kInvisibleCharacter},
      {"C1 control U+0085", "А\xc2\x85", LetterCodeProblem::kInvisibleCharacter},
      {"right-to-left override U+202E", "А\xe2\x80\xae" "1", LetterCodeProblem::kInvisibleCharacter},
      {"zero-width space U+200B", "\xe2\x80\x8b" "А", LetterCodeProblem::kInvisibleCharacter},
      {"byte order mark U+FEFF", "\xef\xbb\xbf" "А", LetterCodeProblem::kInvisibleCharacter},
      {"soft hyphen U+00AD", "А\xc2\xad", LetterCodeProblem::kInvisibleCharacter},
      {"tag character U+E0041", "А\xf3\xa0\x81\x81", LetterCodeProblem::kInvisibleCharacter},
      {"no-break space is visible as a blank, not a control", "А\xc2\xa0", LetterCodeProblem::kNone},
      {"bytes that are not UTF-8", "А\xff", LetterCodeProblem::kInvisibleCharacter},
      {"truncated sequence", "\xd0", LetterCodeProblem::kInvisibleCharacter},
      {"overlong slash", "\xc0\xaf", LetterCodeProblem::kInvisibleCharacter},
      {"encoded surrogate", "\xed\xa0\x80", LetterCodeProblem::kInvisibleCharacter},
      {"emoji outside the BMP is a character", "А\xf0\x9f\x8f\xa0", LetterCodeProblem::kNone},
  };
  // The NUL case passes an explicit length of 5 so the embedded zero byte stays inside the
  // std::string.
  for (const auto& c : cases) EXPECT_EQ(CheckLetterCode(c.code), c.expected) << c.what;
}

// The table of format characters against Qt's character database: the two
// must agree on every code point both know.
TEST(IsControlOrFormatCharacter, AgreesWithTheUnicodeCharacterDatabase) {
  // Every Unicode scalar value is tested. Surrogates are skipped because they are not characters,
  // and unassigned code points are skipped because Qt has no category for them.
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const QChar::Category category = QChar::category(code);
    if (category == QChar::Other_NotAssigned) continue;  // newer than Qt's tables
    const bool expected = category == QChar::Other_Control || category == QChar::Other_Format;
    EXPECT_EQ(IsControlOrFormatCharacter(code), expected) << std::hex << static_cast<unsigned>(code);
  }
}

}  // namespace
}  // namespace valuation
