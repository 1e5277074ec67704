#pragma once
// What a transfer file must be before any of its rows is read: every table it
// is read from a base table with exactly the work database's columns and
// types (and none computed), one object, every row of the object's tables
// carrying that object's identifier, and the four address rows.

#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace fb { class Transaction; }

namespace transfer {

struct AddressEntry {
    int code1 = 0, code2 = 0, code3 = 0;
    QVariant name; // text or NULL
};

struct CheckedFile {
    double objectId = 0;
    std::array<AddressEntry, 4> address; // region, district, settlement, street
};

// Thrown with a Ukrainian text naming what is wrong.
struct FileRefused {
    bool schema = false; // true: the tables are not a transfer file's; false: their rows are wrong
    QString what;
};

// Compares the file's tables with the work database's and checks the rows.
// Throws FileRefused.
CheckedFile checkTransferFile(fb::Transaction& file, fb::Transaction& work);

} // namespace transfer
