#pragma once
// Copying a directory table from one database into another by column name:
// for every column of the target's table the source table's column of the
// same name, when its value is not null (a null leaves the target's default).
// A column that the source table lacks makes the copy fail. The migration of
// an older installation and the extraction of directories both copy this way.

#include "platform/fb/Statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {

// Columns of a table of today's database, in their order.
QStringList tableColumns(fb::Transaction& tr, const QString& table);

class DirectoryCopier {
public:
    // Changes a row before it is written (values by column, in column order).
    using Adjust = std::function<void(const QStringList& columns, QVariantList& values)>;

    DirectoryCopier(fb::Transaction& older, fb::Transaction& target, QString table, Adjust adjust = {});
    ~DirectoryCopier();

    // Copies the rows the condition selects (all without one) in the given
    // order, and calls `copied` with each row written. Answers the number of
    // rows. Throws fb::Error when a row or the table cannot be read or written.
    int copy(const QString& condition = {}, const fb::Params& params = {}, const QString& orderBy = {},
             const std::function<void(const QVariantList& values)>& copied = {});

    const QStringList& columns() const { return columns_; }

private:
    fb::Statement& insertFor(const QVariantList& values);

    fb::Transaction& older_;
    fb::Transaction& target_;
    QString table_;
    Adjust adjust_;
    QStringList columns_;
    // One prepared insert per pattern of non-null columns.
    QHash<QString, std::shared_ptr<fb::Statement>> inserts_;
};

// Executors arrive with plain-text passwords: they are stored hashed.
void hashExecutorPassword(const QStringList& columns, QVariantList& values);

} // namespace db
