#pragma once
// The numeric code of a construction element, from the way an older
// installation named it: a type text T and three integers a, b, c.
//
//   X    = the WIN1251 byte of T's only character when T has one character,
//          otherwise 7000 + the byte of T's second character
//   code = X * 10 000 000 + a * 100 000 + b * 1000 + c
//
// followed by the replacement table below (first exact match), which moves
// the older numbering of the inner finish (class 198) and of the outer finish
// (class 204) one level up to the numbering of today's element dictionary.
// An empty T names no element.

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace migrator {

struct CodeReplacement {
    std::int64_t computed;
    std::int64_t becomes;
};

// The replacement table, in the order it is searched.
std::span<const CodeReplacement> elementCodeReplacements();

// The code before the replacement table; empty when T is empty.
std::optional<std::int64_t> rawElementCode(const QString& type, int a, int b, int c);

// The replacement table applied to a computed code.
std::int64_t replaceElementCode(std::int64_t code);

// rawElementCode followed by replaceElementCode.
std::optional<std::int64_t> elementCode(const QString& type, int a, int b, int c);

} // namespace migrator
