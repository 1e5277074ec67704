#pragma once
// Groups and elements of the element dictionary. A group code is a whole
// number ending in zeros; the elements of a group have the codes from the
// group code up to the group code plus 10 to the power of the number of its
// trailing zeros (group 12000: 12000 to 13000).

#include <optional>

namespace reference {

// Codes that are multiples of 1000 are groups.
bool isDictionaryGroupCode(double constrCode);

// Trailing zeros of the code written as a whole number ("0" has one).
int trailingZeros(double code);

struct CodeRange {
    double low = 0, high = 0; // both inclusive
    bool contains(double code) const { return code >= low && code <= high; }
    friend bool operator==(const CodeRange&, const CodeRange&) = default;
};

// The element codes a group covers; nullopt for a code without trailing
// zeros (the element list then keeps the filter it had).
std::optional<CodeRange> groupElementRange(double groupCode);

} // namespace reference
