#pragma once
// Checks of a rebuilt or restored database before it may replace the work
// database: validation through the services manager and the row count of
// every table.

#include "platform/fb/Attachment.h"
#include "platform/fb/Services.h"
#include "platform/fb/Transaction.h"

#include <QMap>
#include <QString>

namespace tools {

using RowCounts = QMap<QString, qint64>;

// Rows of every user table (views and system tables left out).
RowCounts countTableRows(fb::Attachment& attachment);
// The names of those tables, in order.
QStringList userTables(fb::Transaction& transaction);

// Tables whose counts differ, or that exist on one side only, as
// "NAME: before → after" texts; empty when they agree.
QStringList rowCountDifferences(const RowCounts& before, const RowCounts& after);

// True when the validation report is clean; the report goes to `lines`.
bool validateDatabase(fb::ServiceManager& services, const QString& path, QStringList* lines = nullptr);

} // namespace tools
