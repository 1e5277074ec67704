#pragma once
// The tables a transfer file carries and the shape of their columns, read
// from a database's own catalogue, so that a file can be compared column by
// column with the work database before a single row of it is read.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace fb { class Transaction; }

namespace transfer {

// The object's tables, in the order they are carried.
inline const QStringList kObjectTables = {
    QStringLiteral("OBJ"),           QStringLiteral("OBJECTS"),         QStringLiteral("OBJECTS_TECH_NOT"),
    QStringLiteral("OBJECT_ADDITIONALS"), QStringLiteral("ANALOGS_ADDS"), QStringLiteral("OBJECT_ELEMENTS"),
    QStringLiteral("OBJECT_ELEM_NOT"), QStringLiteral("OBJ_OWNER")};
inline const QString kOwnerTable = QStringLiteral("OWNER");
inline const QString kAddressTable = QStringLiteral("TABLE_ADDRESS");

struct ColumnShape {
    QString name;
    int type = 0;        // the catalogue's field type
    int subType = 0;
    int scale = 0;
    int length = 0;      // characters of a text, bytes otherwise
    int charset = 0;
    bool computed = false;

    bool sameShape(const ColumnShape& other) const;
    QString describe() const; // "VARCHAR(32)", "DOUBLE PRECISION", ...
};

struct TableLayout {
    QString table;
    bool exists = false;
    bool baseTable = false;     // a persistent table: not a view, not external, not temporary
    std::vector<ColumnShape> columns; // in column order

    const ColumnShape* column(const QString& name) const;
    QStringList columnNames() const;
};

TableLayout readLayout(fb::Transaction& tr, const QString& table);

// The four columns of the address table, as the template declares them.
TableLayout addressTableLayout();

// Empty when `actual` has exactly the columns of `expected`, of the same
// types, none computed, and is a base table; otherwise what is wrong.
QString layoutMismatch(const TableLayout& expected, const TableLayout& actual);

// "NAME" with quotes doubled: column and table names taken from a catalogue
// go into statements only in this form.
QString quoted(const QString& identifier);

} // namespace transfer
