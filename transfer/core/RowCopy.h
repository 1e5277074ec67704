#pragma once
// Copying rows between two databases of the same schema with typed values:
// a double arrives bit for bit, a date as a date, never through text.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace fb { class Transaction; }

namespace transfer {

struct RowCopyRequest {
    QString table;
    QStringList columns;         // copied by name; the reading side's names
    QString condition;           // e.g. "ID_OBJ = ?", with `conditionValue`
    QVariant conditionValue;
    // Replaces the value of a column on the way (the identifier on import).
    QString replacedColumn;
    QVariant replacement;
    // Sees each row as it is read (before replacement); may be empty.
    std::function<void(const QVariantList& row)> onRow;
};

// Answers the number of rows copied.
int copyRows(fb::Transaction& from, fb::Transaction& to, const RowCopyRequest& request);

// "insert into T (c1, ...) values (?, ...)"
QString insertStatement(const QString& table, const QStringList& columns);
// "select c1, ... from T"
QString selectStatement(const QString& table, const QStringList& columns);

} // namespace transfer
