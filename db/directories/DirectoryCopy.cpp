/*
 * Copies rows of one table from a transaction on an older database into the same-named table of
 * the target, taking the target's column list from its catalogue once, in the constructor. copy
 * selects exactly those columns from the source and lets the optional Adjust change each row. It
 * then writes the row through an insert that insertFor picks for that row's non-null columns.
 * Prepared inserts are cached for the copier's life, so both transactions must outlive it.
 */
#include "db/directories/DirectoryCopy.h"

#include "db/security/PasswordHash.h"

namespace db {

// Firebird keeps catalogue names in fixed-width padded fields, hence the trim. The table name must
// match as stored, and an unknown table gives an empty list.
QStringList tableColumns(fb::Transaction& tr, const QString& table)
{
    QStringList columns;
    const auto rows = fb::selectRows(
        tr,
        QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T "
                       "order by RDB$FIELD_POSITION"),
        {{QStringLiteral("T"), table}});
    for (const QVariantList& row : rows)
        columns << row.at(0).toString();
    return columns;
}

DirectoryCopier::DirectoryCopier(fb::Transaction& older, fb::Transaction& target, QString table, Adjust adjust)
    : older_(older), target_(target), table_(std::move(table)), adjust_(std::move(adjust))
{
    columns_ = tableColumns(target_, table_);
    if (columns_.isEmpty())
        throw fb::Error(QStringLiteral("table %1 is missing from the new database").arg(table_));
}

DirectoryCopier::~DirectoryCopier()
{
    inserts_.clear();
}

// Builds one flag per column. For example, columns A, B, C with values 1, null, 'x' give pattern
// "101" and "insert into T (A, C) values (?, ?)". Each statement lives on the heap behind the
// hash, so the reference returned stays valid while the copier lives. values must hold at least as
// many entries as columns_.
fb::Statement& DirectoryCopier::insertFor(const QVariantList& values)
{
    QString pattern;
    QStringList names;
    for (int i = 0; i < columns_.size(); ++i) {
        const bool present = !values.at(i).isNull();
        pattern += present ? QLatin1Char('1') : QLatin1Char('0');
        if (present)
            names << columns_.at(i);
    }
    auto it = inserts_.find(pattern);
    if (it == inserts_.end()) {
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(table_, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        it = inserts_.insert(pattern, std::make_shared<fb::Statement>(target_, sql));
    }
    return **it;
}

int DirectoryCopier::copy(const QString& condition, const fb::Params& params, const QString& orderBy,
                          const std::function<void(const QVariantList& values)>& copied)
{
    // Table and column names come from the database's own catalogue, never
    // from outside; values travel as parameters.
    QString sql = QStringLiteral("select %1 from %2").arg(columns_.join(QStringLiteral(", ")), table_);
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" order by ") + orderBy;
    fb::Statement select(older_, sql);
    select.bind(params);
    select.open();
    int count = 0;
    while (select.fetch()) {
        QVariantList values = select.row();
        // Adjust runs before the null pattern is taken, so a value it turns null or non-null
        // changes which columns are inserted.
        if (adjust_)
            adjust_(columns_, values);
        fb::Statement& insert = insertFor(values);
        // Parameters are bound in the same order in which insertFor listed the non-null columns.
        int p = 0;
        for (const QVariant& v : values)
            if (!v.isNull())
                insert.set(p++, v);
        insert.execute();
        ++count;
        if (copied)
            copied(values);
    }
    select.close();
    return count;
}

void hashExecutorPassword(const QStringList& columns, QVariantList& values)
{
    const qsizetype i = columns.indexOf(QStringLiteral("PASSWORDS"));
    if (i < 0 || values.at(i).isNull())
        return;
    const QString stored = values.at(i).toString();
    // An already hashed value is kept, so copying a row twice never hashes a hash.
    if (!db::isPasswordHash(stored))
        values[i] = db::hashPassword(stored);
}

} // namespace db
