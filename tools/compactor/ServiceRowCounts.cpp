/*
 * Reads row counts from backup or restore output: a table line names the table, and the next count
 * line stores its number.
 */
#include "tools/compactor/ServiceRowCounts.h"

#include <QRegularExpression>

namespace compactor {

void ServiceRowCounts::read(const QString& line)
{
    static const QRegularExpression table(QStringLiteral(R"((?:writing|restoring) data for table (.+?)\s*$)"));
    static const QRegularExpression count(QStringLiteral(R"(^\D*?(\d+) records (?:written|restored)\s*$)"));
    if (const QRegularExpressionMatch m = table.match(line); m.hasMatch()) {
        // Two table lines in a row mark a missed count, so complete() turns false.
        if (!pending_.isEmpty()) missed_ = true;
        pending_ = m.captured(1);
        return;
    }
    if (pending_.isEmpty()) return;
    if (const QRegularExpressionMatch m = count.match(line); m.hasMatch()) {
        counts_.insert(pending_, m.captured(1).toLongLong());
        pending_.clear();
    }
}

} // namespace compactor
