// A JSON reader that takes exactly the grammar of RFC 8259 and nothing else.
//
// Qt's reader is lenient where a valuation must not be: it takes numbers the
// grammar has no room for (".5", "1.", "01", "+1") and refuses some that it
// has ("1e-400", a valid number that is 0 as a double). Here:
//   - numbers follow the grammar exactly; one too small for a double reads
//     as 0 (or the nearest subnormal), one too large for a double is refused;
//   - strings are UTF-8 without unescaped control characters, escapes are
//     the grammar's eight and \uXXXX, a \u surrogate must be half of a pair;
//   - white space is blank, tab, line feed and carriage return only (no byte
//     order mark), and nothing may follow the value;
//   - a member name may occur once in its object (the grammar allows a
//     repetition but leaves its meaning open; a document that names VOLUME
//     twice is refused rather than read one way or the other);
//   - arrays and objects nest at most kMaxDepth deep.
// A document that breaks a rule is refused with a Ukrainian message naming
// the byte offset where reading stopped.
#pragma once

#include <stdexcept>
#include <string_view>

#include <QJsonValue>

namespace valuate {

inline constexpr int kMaxDepth = 256;

class JsonSyntaxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws JsonSyntaxError.
QJsonValue ParseStrictJson(std::string_view text);

}  // namespace valuate
