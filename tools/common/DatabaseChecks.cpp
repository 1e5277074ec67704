/*
 * Helpers that compare a database before and after a rebuild. userTables lists the user tables
 * from the catalogue, and countTableRows counts the rows of each inside one snapshot transaction.
 * rowCountDifferences describes where two sets of counts disagree, and validateDatabase runs the
 * services manager's validation.
 */
#include "tools/common/DatabaseChecks.h"

#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace tools {

RowCounts countTableRows(fb::Attachment& attachment)
{
    // One snapshot transaction gives all counts from the same moment, even while others write.
    fb::Transaction tr(attachment, fb::TransactionOptions::snapshot());
    RowCounts counts;
    for (const QString& name : userTables(tr)) {
        // The name comes from the catalogue, never from a user; quoted as an
        // identifier all the same.
        QString quoted = name;
        // Inner quotes are doubled; e.g. the name A"B becomes "A""B".
        quoted.replace(u'"', QStringLiteral("\"\""));
        counts.insert(name, fb::selectValue(tr, QStringLiteral("select count(*) from \"%1\"").arg(quoted)).toLongLong());
    }
    tr.commit();
    return counts;
}

QStringList userTables(fb::Transaction& transaction)
{
    QStringList names;
    const auto tables = fb::selectRows(transaction, QStringLiteral(
        "select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null order by 1"));
    for (const QVariantList& row : tables) names << row.value(0).toString();
    return names;
}

QStringList rowCountDifferences(const RowCounts& before, const RowCounts& after)
{
    QStringList differences;
    auto describe = [](const RowCounts& counts, const QString& table) {
        return counts.contains(table) ? QString::number(counts.value(table)) : QStringLiteral("—");
    };
    // The union of both key lists, without duplicates and sorted, so a table from either side
    // appears once; a missing side prints as a dash, e.g. "T: 5 → —".
    QStringList tables = before.keys() + after.keys();
    tables.removeDuplicates();
    tables.sort();
    for (const QString& t : tables)
        if (!before.contains(t) || !after.contains(t) || before.value(t) != after.value(t))
            differences << t + QStringLiteral(": ") + describe(before, t) + QStringLiteral(" → ") + describe(after, t);
    return differences;
}

bool validateDatabase(fb::ServiceManager& services, const QString& path, QStringList* lines)
{
    const QStringList report = services.validate(path);
    // lines may be null; the validation runs either way.
    if (lines) *lines = report;
    return !fb::ServiceManager::reportHasErrors(report);
}

} // namespace tools
