#pragma once
// An object of valuation prepared for the reports' tests and benchmarks:
// house А with its extension а1, two outbuildings (Б, Г) and a structure
// priced by the unit (В), two owners and one without a name, and six
// potential analogs of А. The letters' figures are written as the valuation
// would have stored them, so the reports show known amounts.

#include "platform/fb/Transaction.h"

#include <QString>

namespace reports::testing {

inline constexpr double kReportObjectId = 100;
inline constexpr int kReportObjectCode = 4711;
inline const QString kBureauName = QStringLiteral("КП \"Броварське бюро технічної інвентаризації\"");

// The figures of the prepared letters.
struct LetterFigures {
    const char* letter;
    double rebuildPrice, inventPrice, wear;
};
inline constexpr LetterFigures kReportLetters[] = {
    {"А", 254300.40, 203440.32, 20},
    {"а1", 18250.50, 14600.40, 20},
    {"Б", 42100.00, 33680.00, 20},
    {"Г", 9800.00, 7840.00, 20},
    {"В", 3000.00, 2400.00, 20},
};

// Writes the object (and the bureau's name into the version record).
void writeReportObject(fb::Transaction& tr, double id = kReportObjectId, int objCode = kReportObjectCode);

// An object as a bureau meets it: house А (1961) with its extension а1,
// a shed Б, a toilet Д and a fence В priced by the metre; owners two people
// and a company (shares 1/4, 1/4, 1/2); a street name of two lines and a
// house number with a letter; seven- and eight-digit figures.
void writeRichReportObject(fb::Transaction& tr, double id, int objCode);

// The least an object has: one letter of a house, no analog, no elements,
// no owners, no potential analogs.
void writeBareReportObject(fb::Transaction& tr, double id, int objCode);

// The largest figures an act must show whole: three letters (house, shed,
// fence) whose sums total kLargestAmount, prices of a unit kLargestUnitPrice,
// volumes 99 999,99.
inline constexpr double kLargestAmount = 999999999.99;
inline constexpr double kLargestUnitPrice = 999999.99;
void writeLargestFiguresObject(fb::Transaction& tr, double id, int objCode);

// A plain object in district 1, settlement `city`, with one house letter of
// the given figures: the rows of the summary by settlements.
void writeSettlementObject(fb::Transaction& tr, double id, int city, double rebuild, double invent,
                           const QString& calculationDate = QStringLiteral("2011-05-20"));

} // namespace reports::testing
