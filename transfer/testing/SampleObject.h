#pragma once
// An object of valuation written straight into a database for the transfer's
// tests and benchmarks: letters with elements and their notes, extensions,
// analogs, "в тому числі" rows, two owners and a full address, with values
// that text would not carry exactly (thirds, tiny and huge doubles).

#include <QString>
#include <QStringList>

namespace fb { class Transaction; }

namespace transfer::testing {

struct SampleShape {
    int letters = 2;
    int elementsPerLetter = 3;
    bool withOwners = true;
    int usageFlag = 0;
};

// Address codes of the sample: region 71, district 72, settlement 73, street 74.
inline constexpr int kRegion = 71, kDistrict = 72, kCity = 73, kStreet = 74;
// Owners of the sample: private person 501 and legal entity 502.
inline constexpr int kPersonCode = 501, kEntityCode = 502;

// Writes the directory entries (unless present) and the object; no commit.
void writeSampleObject(fb::Transaction& tr, double id, const SampleShape& shape = {});

// Every row of `table` (optionally only those of one object), each as one
// line with doubles as their bit patterns, sorted: two dumps are equal
// exactly when the rows are.
QStringList dumpTable(fb::Transaction& tr, const QString& table, const QString& where = {});

// The tables an import may write, dumped whole.
QStringList dumpWorkDatabase(fb::Transaction& tr);

} // namespace transfer::testing
