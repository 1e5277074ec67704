#pragma once
// Two objects as a bureau's head reads their acts before signing them.
//
// The rich one is the prepared report object (ReportObject.h) made large: house А with its
// extension а1, shed Б, summer kitchen Г and fence В, eight-digit totals, a price of
// the analog that differs from the corrected price, three owners of whom
// one is a company, and a street with a long name. The bare one has no
// owners and one letter, a shed without an analog.

#include "platform/fb/Transaction.h"

namespace reports::testing {

inline constexpr double kRichObjectId = 100; // the prepared report object
inline constexpr double kBareObjectId = 200;

// The figures the rich object's letters carry.
struct RichLetter {
    const char* letter;
    double price, calcPrice, rebuildPrice, inventPrice;
};
inline constexpr RichLetter kRichLetters[] = {
    {"А", 5115.40, 5421.37, 12345678.00, 9876542.40},
    {"а1", 4870.25, 5012.80, 1880600.00, 1504480.00},
    {"Б", 2380.00, 2511.90, 150718.00, 120574.40},
    {"Г", 2380.00, 2498.35, 24983.50, 19986.80},
    {"В", 1500.00, 1575.00, 315000.00, 252000.00},
};

// Makes the prepared report object, already written, the rich one.
void enrichReportObject(fb::Transaction& tr);
void writeBareObject(fb::Transaction& tr);

} // namespace reports::testing
