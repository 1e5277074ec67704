/*
 * A strict reader turns a JSON text into a QJsonValue in one left-to-right pass of recursive
 * descent. Document reads a single value between optional whitespace and rejects anything after
 * it. Value chooses Object, Array, String, a literal or Number from the next character, and only
 * containers raise the depth that is checked against kMaxDepth. Every rejection throws
 * JsonSyntaxError carrying the problem and the byte offset at_. Strings are decoded from escapes
 * and checked UTF-8 into UTF-32 before they become a QString, and a repeated member name is an
 * error.
 */
#include "strict_json.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace valuate {
namespace {

// at_ is the only cursor. It moves forward, except where it is rewound so that an error points at
// the start of the offending token.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  QJsonValue Document() {
    SkipWhiteSpace();
    QJsonValue value = Value(0);
    SkipWhiteSpace();
    if (at_ != text_.size()) Fail("зайві символи після значення");
    return value;
  }

 private:
  // The reported position is at_ as a 0-based byte offset, which is why callers rewind at_ before
  // failing.
  [[noreturn]] void Fail(const std::string& problem) const {
    throw JsonSyntaxError("вхідні дані не є документом JSON: " + problem + " (позиція " +
                          std::to_string(at_) + ")");
  }

  bool AtEnd() const { return at_ >= text_.size(); }
  // At the end Peek gives '\0', which matches no case and no digit, so reaching the end leads into
  // the failure paths.
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

  void Expect(char c) {
    if (AtEnd() || text_[at_] != c) Fail(std::string("очікується '") + c + "'");
    ++at_;
  }

  void SkipWhiteSpace() {
    while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                        text_[at_] == '\r')) {
      ++at_;
    }
  }

  void Literal(std::string_view word) {
    // substr stops at the end of the text, so a truncated "tru" compares unequal and is rejected.
    if (text_.substr(at_, word.size()) != word) Fail("невідоме значення");
    at_ += word.size();
  }

  // Document starts at depth 0 and each container adds one: in [[1]] the outer array is at 1 and
  // the inner at 2.
  QJsonValue Value(int depth) {
    switch (Peek()) {
      case '{': return Object(depth + 1);
      case '[': return Array(depth + 1);
      case '"': return String();
      case 't': Literal("true"); return true;
      case 'f': Literal("false"); return false;
      case 'n': Literal("null"); return QJsonValue(QJsonValue::Null);
      default: break;
    }
    if (Peek() == '-' || IsDigit(Peek())) return Number();
    Fail(AtEnd() ? "документ обривається" : "очікується значення");
  }

  void CheckDepth(int depth) const {
    // The depth check runs before the bracket is consumed, so the error points at the bracket that
    // nests too deep.
    if (depth > kMaxDepth) Fail("вкладеність глибша за " + std::to_string(kMaxDepth));
  }

  QJsonValue Object(int depth) {
    CheckDepth(depth);
    Expect('{');
    QJsonObject object;
    SkipWhiteSpace();
    if (Peek() == '}') {
      ++at_;
      return object;
    }
    for (;;) {
      SkipWhiteSpace();
      if (Peek() != '"') Fail("очікується назва члена в лапках");
      const std::size_t name_at = at_;
      const QString name = String();
      // A repeated name rewinds at_ to its opening quote, so the error points at the second
      // occurrence.
      if (object.contains(name)) {
        at_ = name_at;
        Fail("член \"" + name.toStdString() + "\" повторюється");
      }
      SkipWhiteSpace();
      Expect(':');
      SkipWhiteSpace();
      // Member values keep the object's depth; nesting grows only when Value meets another
      // bracket.
      object.insert(name, Value(depth));
      SkipWhiteSpace();
      // After a comma the loop demands a quoted name, so a trailing comma as in {"a":1,} is
      // rejected.
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      Expect('}');
      return object;
    }
  }

  QJsonValue Array(int depth) {
    CheckDepth(depth);
    Expect('[');
    QJsonArray array;
    SkipWhiteSpace();
    if (Peek() == ']') {
      ++at_;
      return array;
    }
    for (;;) {
      SkipWhiteSpace();
      // A trailing comma in an array leaves ']' for Value, which fails with "value expected".
      array.append(Value(depth));
      SkipWhiteSpace();
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      Expect(']');
      return array;
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void Digits() {
    if (!IsDigit(Peek())) Fail("очікується цифра");
    while (IsDigit(Peek())) ++at_;
  }

  // number = [ minus ] int [ frac ] [ exp ]
  QJsonValue Number() {
    // Value sends only '-' or a digit here, so ".5" never arrives. "01" is rejected, and so are
    // "1." and "-" when Digits finds no digit. "-0.5e+3" is accepted.
    const std::size_t start = at_;
    if (Peek() == '-') ++at_;
    if (Peek() == '0') {
      ++at_;
      if (IsDigit(Peek())) Fail("число не може починатися з нуля");
    } else {
      Digits();
    }
    if (Peek() == '.') {
      ++at_;
      Digits();
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      Digits();
    }
    // The text is the grammar's, which strtod reads the same in the "C"
    // locale the program runs in; a value below the smallest double reads
    // as 0 or a subnormal, one beyond the largest as infinity.
    const std::string number(text_.substr(start, at_ - start));
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr);
    // Overflow such as 1e400 is rejected with at_ rewound to the number's start, while 1e-400
    // reads as 0 and is kept.
    if (std::isinf(value)) {
      at_ = start;
      Fail("число " + number + " не вміщується в подвійну точність");
    }
    return value;
  }

  // Reads four hex digits, high digit first, in either case: "00e9" gives 0xE9. A bad digit fails
  // at that character.
  unsigned Hex4() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      unsigned digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        Fail("очікується шістнадцяткова цифра");
      }
      code = code * 16 + digit;
      ++at_;
    }
    return code;
  }

  // Entered with at_ just past the backslash. An unknown escape letter is stepped back onto, so
  // the error points at it.
  char32_t Escape() {
    const char c = Peek();
    ++at_;
    switch (c) {
      case '"': return U'"';
      case '\\': return U'\\';
      case '/': return U'/';
      case 'b': return U'\b';
      case 'f': return U'\f';
      case 'n': return U'\n';
      case 'r': return U'\r';
      case 't': return U'\t';
      case 'u': break;
      default: --at_; Fail("невідома екранована послідовність");
    }
    const unsigned first = Hex4();
    if (first >= 0xDC00 && first <= 0xDFFF) Fail("друга половина сурогатної пари без першої");
    if (first < 0xD800 || first > 0xDBFF) return first;
    if (text_.substr(at_, 2) != "\\u") Fail("перша половина сурогатної пари без другої");
    at_ += 2;
    const unsigned second = Hex4();
    if (second < 0xDC00 || second > 0xDFFF) Fail("перша половина сурогатної пари без другої");
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
  }

  // One UTF-8 sequence, checked: no overlong form, no surrogate, at most
  // U+10FFFF.
  char32_t Utf8() {
    // The lead byte fixes how many continuation bytes follow. D0 90 gives ((0xD0 & 0x1F) << 6) |
    // (0x90 & 0x3F) = 0x410.
    const auto lead = static_cast<unsigned char>(text_[at_]);
    int length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      ++at_;
      return lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 1, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 2, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 3, code = lead & 0x07, smallest = 0x10000;
    } else {
      // Continuation bytes and leads of 0xF8 and above are refused as lead bytes.
      Fail("текст не в кодуванні UTF-8");
    }
    ++at_;
    for (int i = 0; i < length; ++i) {
      if (AtEnd() || (static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) {
        Fail("текст не в кодуванні UTF-8");
      }
      code = (code << 6) | (static_cast<unsigned char>(text_[at_]) & 0x3F);
      ++at_;
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      // An overlong form such as C0 80 (0 < 0x80), a surrogate, or a value above 0x10FFFF rewinds
      // to the lead byte before failing.
      at_ -= length + 1;
      Fail("текст не в кодуванні UTF-8");
    }
    return code;
  }

  QString String() {
    Expect('"');
    std::u32string text;
    for (;;) {
      if (AtEnd()) Fail("текст не закритий лапками");
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        break;
      }
      // Only raw bytes below 0x20 are refused; DEL and every byte above it go on to UTF-8
      // decoding.
      if (c < 0x20) Fail("керівний символ у тексті має бути екранований");
      if (c == '\\') {
        ++at_;
        text.push_back(Escape());
      } else {
        text.push_back(Utf8());
      }
    }
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
  }

  // Only a view, so the text must outlive the Reader; ParseStrictJson uses it only within a single
  // call.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

QJsonValue ParseStrictJson(std::string_view text) { return Reader(text).Document(); }

}  // namespace valuate
