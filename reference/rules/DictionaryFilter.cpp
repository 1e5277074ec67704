/*
 * Sorts dictionary codes into groups and works out each group's element code range. Codes are
 * first rounded to whole numbers, and the range width comes from the count of trailing decimal
 * zeros.
 */
#include "reference/rules/DictionaryFilter.h"

#include <cmath>

namespace reference {

bool isDictionaryGroupCode(double constrCode)
{
    return std::fmod(std::round(constrCode), 1000.0) == 0.0;
}

int trailingZeros(double code)
{
    double whole = std::fabs(std::round(code));
    // Zero has no other digit to stop the loop, so it counts as having one zero.
    if (whole == 0.0)
        return 1;
    int zeros = 0;
    // Doubles hold whole numbers exactly up to 2^53, far beyond any code.
    while (std::fmod(whole, 10.0) == 0.0) {
        whole /= 10.0;
        ++zeros;
    }
    return zeros;
}

std::optional<CodeRange> groupElementRange(double groupCode)
{
    const int zeros = trailingZeros(groupCode);
    if (zeros < 1)
        return std::nullopt;
    const double low = std::round(groupCode);
    // Group 12000 has three zeros, so its range is 12000 to 13000.
    return CodeRange{low, low + std::pow(10.0, zeros)};
}

} // namespace reference
