/*
 * Builds quoted insert and select statements, and copies the rows that one side's select yields
 * into the other side, binding each value with its own type.
 */
#include "transfer/core/RowCopy.h"

#include "platform/fb/Statement.h"
#include "transfer/core/TableLayout.h"

namespace transfer {

// The table OWNER with columns A and B gives: insert into "OWNER" ("A", "B") values (?, ?).
QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList names, marks;
    for (const QString& c : columns) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(quoted(table), names.join(QStringLiteral(", ")),
                                                                 marks.join(QStringLiteral(", ")));
}

QString selectStatement(const QString& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& c : columns)
        names << quoted(c);
    return QStringLiteral("select %1 from %2").arg(names.join(QStringLiteral(", ")), quoted(table));
}

int copyRows(fb::Transaction& from, fb::Transaction& to, const RowCopyRequest& r)
{
    QString sql = selectStatement(r.table, r.columns);
    if (!r.condition.isEmpty())
        sql += QStringLiteral(" where ") + r.condition;
    fb::Statement read(from, sql);
    // Only one parameter is bound, so the condition may hold at most one ?.
    if (!r.condition.isEmpty())
        read.set(0, r.conditionValue);
    fb::Statement write(to, insertStatement(r.table, r.columns));
    // The index is -1 when no column is replaced, or when the named column is not among r.columns;
    // then no value is changed.
    const int replaced = r.replacedColumn.isEmpty() ? -1 : static_cast<int>(r.columns.indexOf(r.replacedColumn));
    int count = 0;
    read.open();
    while (read.fetch()) {
        const QVariantList row = read.row();
        if (r.onRow)
            r.onRow(row);
        // Both statements list r.columns in the same order, so value i of the read row fills
        // parameter i of the insert.
        for (int i = 0; i < row.size(); ++i)
            write.set(i, i == replaced ? r.replacement : row[i]);
        write.execute();
        ++count;
    }
    return count;
}

} // namespace transfer
