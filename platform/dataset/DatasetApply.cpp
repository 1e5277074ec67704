// Sending the change log to the database. Every change becomes one
// parameterised statement (generated from the fields or given by the
// owner); the whole apply runs under a savepoint, so a failure undoes its
// own writes and leaves the transaction, the log and the rows as they were.

#include "platform/dataset/Dataset.h"

#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

namespace dataset {

// What one apply works out once and uses for every change: prepared
// statements, the fields that are written, the key.
class StatementCache {
public:
    // Holds a reference to the transaction, so a cache must not outlive it; sendUpdates makes one
    // per apply and drops it when its try block ends.
    explicit StatementCache(fb::Transaction& tr) : tr_(tr) {}
    fb::Statement& get(const QString& sql)
    {
        // Statements are keyed by their exact SQL text, so changes of the same shape share one
        // prepared statement. Two updates that set the same columns reuse one statement, while an
        // insert that leaves out a different set of null columns gets a new one.
        auto& slot = statements_[sql];
        if (!slot) slot = std::make_unique<fb::Statement>(tr_, sql);
        return *slot;
    }

    // The quoted update table. This field and updatable are filled only when some logged change
    // uses a generated statement.
    QString table;
    std::vector<const Field*> updatable;
    std::optional<std::vector<const Field*>> keys; // found when first needed

private:
    fb::Transaction& tr_;
    std::map<QString, std::unique_ptr<fb::Statement>> statements_;
};

namespace {

// Doubles every embedded double quote and wraps the result: a"b becomes "a""b". Case is kept as
// given here.
QString quoteIdentifier(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool isPlainIdentifier(const QString& name)
{
    // A letter first, then letters, digits, underscores or dollar signs: ORDERS and T_1$ pass,
    // while 1T and a name with a blank do not.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

QString recordChangedMessage(const QString& table)
{
    return QStringLiteral("Record not found or changed by another user (table %1)").arg(table);
}

// Numbers the savepoints of successive applies so each gets its own name. It only ever counts up.
int savepointCounter = 0;

} // namespace

void Dataset::setKeyFields(const QString& semicolonSeparated)
{
    // Splits on semicolons, trims each part and drops blank ones: "ID; CODE;;" gives ID and CODE.
    QStringList names;
    for (const QString& part : semicolonSeparated.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) names << part.trimmed();
    setKeyFields(names);
}

// Surrounding blanks are dropped, so a name of only spaces counts as no table, and updateTable
// then falls back to the fields' origins.
void Dataset::setUpdateTable(const QString& table) { updateTable_ = table.trimmed(); }

// The table the owner named, else the one table every data field came from.
QString Dataset::updateTable() const
{
    if (!updateTable_.isEmpty()) return updateTable_;
    QString found;
    for (const Field* f : fieldList_) {
        // Fields that are not data fields, and fields with no origin table, take no part in the
        // choice.
        if (f->kind() != Field::Kind::Data || f->originRelation().isEmpty()) continue;
        // Data fields from two different tables leave no single table to write to. The result is
        // then empty, which quotedUpdateTable refuses.
        if (found.isEmpty())
            found = f->originRelation();
        else if (found != f->originRelation())
            return {};
    }
    // The origin name is quoted exactly as it stands, so quotedUpdateTable later keeps it without
    // upper-casing.
    return found.isEmpty() ? QString() : quoteIdentifier(found);
}

void Dataset::setUpdateSql(UpdateKind kind, const QString& sql)
{
    switch (kind) {
    case UpdateKind::Insert: insertSql_ = sql; break;
    case UpdateKind::Modify: modifySql_ = sql; break;
    case UpdateKind::Delete: deleteSql_ = sql; break;
    }
}

// A table named by the owner is an identifier, never text to paste: a plain
// name is upper-cased and quoted, a quoted one is kept, anything else refused.
QString Dataset::quotedUpdateTable() const
{
    const QString table = updateTable();
    if (table.isEmpty()) throw DatasetError(QStringLiteral("Dataset '%1' has no update table").arg(name()));
    // A name already in quotes passes untouched, whether the owner quoted it or updateTable did.
    if (table.size() >= 2 && table.startsWith(QLatin1Char('"')) && table.endsWith(QLatin1Char('"')))
        return table;
    if (!isPlainIdentifier(table)) throw DatasetError(QStringLiteral("'%1' is not a table name").arg(table));
    // Example: orders becomes "ORDERS" and Orders_2 becomes "ORDERS_2".
    return quoteIdentifier(table.toUpper());
}

// The owner's key fields, else the primary key of the update table.
QStringList Dataset::effectiveKeyFields()
{
    if (!keyFields_.isEmpty()) return keyFields_;
    QString table = quotedUpdateTable();
    // The system tables hold the bare name, so the outer quotes are stripped and doubled quotes
    // undone: "ORDERS" becomes ORDERS for the :T parameter.
    table = table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    // The primary key segments come back ordered by field position, so the key list keeps the
    // order of the key.
    const auto rows = fb::selectRows(*transaction_,
                                     QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints c "
                                                    "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                                    "where c.rdb$relation_name = :T and c.rdb$constraint_type = 'PRIMARY KEY' "
                                                    "order by s.rdb$field_position"),
                                     fb::Params{{QStringLiteral("T"), table}});
    QStringList keys;
    for (const auto& row : rows) {
        const QString column = row.value(0).toString();
        const Field* match = nullptr;
        // When several updatable data fields come from the same column, the last one in the field
        // list wins.
        for (const Field* f : fieldList_)
            if (f->kind() == Field::Kind::Data && f->originColumn() == column && f->isUpdatable()) match = f;
        // A key column that no updatable field shows cannot be bound, so the apply stops instead
        // of writing without that part of the key.
        if (!match) throw DatasetError(QStringLiteral("Dataset '%1' has no field for key column %2").arg(name(), column));
        keys << match->name();
    }
    // A table without a primary key returns no rows here. Without a key, no generated update or
    // delete could name its row.
    if (keys.isEmpty()) throw DatasetError(QStringLiteral("Dataset '%1' has no key fields").arg(name()));
    return keys;
}

// Refuses a setup that would drop changes silently: generated statements
// need a table that some field of the dataset comes from.
bool Dataset::checkUpdateSetup() const
{
    // True when at least one logged change has no custom statement of its kind. For an empty log
    // it is false.
    const bool generated = std::any_of(log_.begin(), log_.end(), [this](const Change& c) {
        return (c.op == UpdateKind::Insert && insertSql_.isEmpty()) || (c.op == UpdateKind::Modify && modifySql_.isEmpty())
            || (c.op == UpdateKind::Delete && deleteSql_.isEmpty());
    });
    // When every change runs owner-supplied SQL, no table or key is needed, so nothing is checked.
    if (!generated) return false;
    try {
        const QString table = quotedUpdateTable();
        if (std::none_of(fieldList_.begin(), fieldList_.end(), [](const Field* f) { return f->isUpdatable(); }))
            throw DatasetError(QStringLiteral("No field of dataset '%1' comes from table %2").arg(name(), table));
    } catch (const DatasetError& e) {
        // Callers of the apply see only fb::Error, the same type that database failures raise.
        throw fb::Error(e.message());
    }
    return true;
}

std::vector<const Field*> Dataset::keyFieldsOf(StatementCache& cache)
{
    // The key fields are looked up once per apply. The first update or delete pays for the primary
    // key query, and an apply of inserts alone never runs it.
    if (!cache.keys) {
        std::vector<const Field*> keys;
        for (const QString& name : effectiveKeyFields()) keys.push_back(&field(name));
        cache.keys = std::move(keys);
    }
    return *cache.keys;
}

// The row an update or delete means: its key, and, unless switched off,
// every other written column as it was read, so that a row another
// workstation changed in the meantime is not overwritten. NULL matches NULL.
void Dataset::rowCondition(const std::vector<QVariant>& before, StatementCache& cache, QStringList& where,
                           QVariantList& values)
{
    // Placeholders are positional, so where and values must grow in step. A modify passes values
    // already holding its set values, which keeps those ahead of the condition's values.
    const std::vector<const Field*> keys = keyFieldsOf(cache);
    for (const Field* f : keys) {
        where << quoteIdentifier(f->originColumn()) + QStringLiteral(" = ?");
        values << before[static_cast<std::size_t>(f->slot_)];
    }
    // With row checks off, only the key selects the row, so another user's change to other columns
    // would be overwritten.
    if (!checkRows_) return;
    for (const Field* f : cache.updatable) {
        // Key fields are already matched above, and fields that cannot be compared are left out.
        // Example: key ID with fields NAME and PRICE gives ID = ? and NAME is not distinct from ?
        // and PRICE is not distinct from ?.
        if (!f->isComparable() || std::find(keys.begin(), keys.end(), f) != keys.end()) continue;
        where << quoteIdentifier(f->originColumn()) + QStringLiteral(" is not distinct from ?");
        values << before[static_cast<std::size_t>(f->slot_)];
    }
}

RowChangedError Dataset::rowChangedError(const std::vector<QVariant>& before, StatementCache& cache)
{
    QVariantMap key;
    // The key values reported are those read before the change, which is what the failed statement
    // looked for.
    for (const Field* f : keyFieldsOf(cache)) key.insert(f->name(), before[static_cast<std::size_t>(f->slot_)]);
    return RowChangedError(recordChangedMessage(cache.table), name(), key);
}

void Dataset::applyChange(const Change& change, StatementCache& cache)
{
    // Custom statements: :FIELD is the row's value, :OLD_FIELD the value before.
    const auto runCustom = [&](const QString& sql, const std::vector<QVariant>& current, const std::vector<QVariant>& old) {
        // A custom statement is prepared once per apply, so its parameters are cleared first; no
        // value from the previous change stays bound.
        fb::Statement& st = cache.get(sql);
        st.clearParameters();
        for (const QString& param : st.parameterNames()) {
            const Field* f = nullptr;
            const std::vector<QVariant>* source = &current;
            // OLD_NAME means the previous value of NAME only when a field NAME exists. Otherwise
            // the parameter is looked up as a field named OLD_NAME among the current values.
            if (param.startsWith(QLatin1String("OLD_")) && findField(param.mid(4))) {
                f = findField(param.mid(4));
                source = &old;
            } else {
                f = findField(param);
            }
            // A parameter that names no field, or a field without a row slot, stops the whole
            // apply.
            if (!f || f->slot_ < 0) throw DatasetError(QStringLiteral("Parameter :%1 names no field of dataset '%2'").arg(param, name()));
            // An empty source binds null: an insert passes no old values, so :OLD_ parameters
            // there are null.
            st.set(param, source->empty() ? QVariant() : (*source)[static_cast<std::size_t>(f->slot_)]);
        }
        st.execute();
    };
    const auto value = [](const std::vector<QVariant>& row, const Field* f) { return row[static_cast<std::size_t>(f->slot_)]; };

    switch (change.op) {
    case UpdateKind::Insert: {
        if (!insertSql_.isEmpty()) {
            runCustom(insertSql_, change.after, {});
            return;
        }
        QStringList columns, marks;
        QVariantList values;
        for (const Field* f : cache.updatable) {
            // Null columns are left out so the database default applies. A row whose written
            // fields are all null becomes an insert with default values.
            if (isNullValue(value(change.after, f))) continue;
            columns << quoteIdentifier(f->originColumn());
            marks << QStringLiteral("?");
            values << value(change.after, f);
        }
        const QString sql = columns.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(cache.table)
            : QStringLiteral("insert into %1 (%2) values (%3)").arg(cache.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        fb::Statement& st = cache.get(sql);
        // Values are bound by position, in the order the columns were listed.
        for (qsizetype i = 0; i < values.size(); ++i) st.set(static_cast<int>(i), values[i]);
        st.execute();
        return;
    }
    case UpdateKind::Modify: {
        if (!modifySql_.isEmpty()) {
            runCustom(modifySql_, change.after, change.before);
            return;
        }
        QStringList sets;
        QVariantList values;
        for (const Field* f : cache.updatable) {
            const QVariant& now = value(change.after, f);
            const QVariant& was = value(change.before, f);
            // Only columns whose value differs from the one read are set. A null and a non-null
            // value always count as different.
            if (isNullValue(now) == isNullValue(was) && sameValue(now, was)) continue;
            sets << quoteIdentifier(f->originColumn()) + QStringLiteral(" = ?");
            values << now;
        }
        // A row whose values all equal the ones read needs no statement and counts as applied.
        if (sets.isEmpty()) return;
        QStringList where;
        rowCondition(change.before, cache, where, values);
        const QString& table = cache.table;
        fb::Statement& st = cache.get(QStringLiteral("update %1 set %2 where %3")
                                          .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" and "))));
        for (qsizetype i = 0; i < values.size(); ++i) st.set(static_cast<int>(i), values[i]);
        st.execute();
        // No row matched the key and the values as read, so the row was deleted or changed
        // elsewhere. The throw ends the apply, and sendUpdates rolls back to its savepoint.
        if (st.affectedRows() == 0) throw rowChangedError(change.before, cache);
        return;
    }
    case UpdateKind::Delete: {
        if (!deleteSql_.isEmpty()) {
            // A custom delete sees the values as read both as :FIELD and as :OLD_FIELD.
            runCustom(deleteSql_, change.before, change.before);
            return;
        }
        QStringList where;
        QVariantList values;
        rowCondition(change.before, cache, where, values);
        const QString& table = cache.table;
        fb::Statement& st = cache.get(QStringLiteral("delete from %1 where %2").arg(table, where.join(QStringLiteral(" and "))));
        for (qsizetype i = 0; i < values.size(); ++i) st.set(static_cast<int>(i), values[i]);
        st.execute();
        if (st.affectedRows() == 0) throw rowChangedError(change.before, cache);
        return;
    }
    }
}

void Dataset::applyUpdates()
{
    // markApplied runs only after the send succeeded. When sendUpdates throws, the log stays for
    // another try.
    sendUpdates();
    markApplied();
}

void Dataset::sendUpdates()
{
    requireOpen();
    // A pending edit is posted or cancelled first, so a posted edit is part of what gets sent.
    checkBrowseMode();
    if (log_.empty()) return;
    // After a successful send the log stays until markApplied. Sending it again would repeat every
    // statement.
    if (sent_) throw DatasetError(QStringLiteral("Dataset '%1' has already sent its changes").arg(name()));
    if (!transaction_) throw DatasetError(QStringLiteral("Dataset '%1' has no transaction").arg(name()));
    fire(Event::BeforeApply);

    // The setup is checked before the savepoint is set, so a setup error leaves the transaction
    // untouched.
    const bool generated = checkUpdateSetup();
    fb::Transaction& tr = *transaction_;
    tr.ensureActive();
    const QString savepoint = QStringLiteral("TX_APPLY_%1").arg(++savepointCounter);
    // Every statement of the apply runs after this savepoint, so rolling back to it removes this
    // apply's writes and nothing earlier in the transaction.
    fb::execute(tr, QStringLiteral("SAVEPOINT ") + savepoint);
    const auto undo = [&] {
        try {
            fb::execute(tr, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
            fb::execute(tr, QStringLiteral("RELEASE SAVEPOINT ") + savepoint + QStringLiteral(" ONLY"));
        } catch (const fb::Error&) {
            // The failure itself is what the caller needs to hear about.
        }
    };
    try {
        // The cache lives inside the try block, so its prepared statements are destroyed before
        // the savepoint is rolled back or released.
        StatementCache cache(tr);
        // Only generated statements need the table and the written fields. The table was already
        // checked by checkUpdateSetup.
        if (generated) {
            cache.table = quotedUpdateTable();
            for (const Field* f : fieldList_)
                if (f->isUpdatable()) cache.updatable.push_back(f);
        }
        // Changes run in log order, which keeps key swaps in the order they were made.
        for (const Change& change : log_) applyChange(change, cache);
    } catch (const fb::Error&) {
        undo();
        throw;
    } catch (const DatasetError& e) {
        undo();
        throw fb::Error(e.message());
    }
    fb::execute(tr, QStringLiteral("RELEASE SAVEPOINT ") + savepoint + QStringLiteral(" ONLY"));
    // From here recordChange refuses new changes until markApplied resets the flag.
    sent_ = true;
}

void Dataset::markApplied()
{
    // Without a successful send there is nothing to confirm, so the log stays as it is.
    if (!sent_) return;
    sent_ = false;
    for (const Change& change : log_) {
        Stored& s = stored_[static_cast<std::size_t>(change.row)];
        // Deleted rows become Dead, and inserted or modified ones Unchanged, so the next change of
        // such a row starts a fresh log entry.
        if (s == Stored::Deleted) s = Stored::Dead;
        else if (s == Stored::Inserted || s == Stored::Modified) s = Stored::Unchanged;
    }
    log_.clear();
    originals_.clear();
    fire(Event::AfterApply);
}

} // namespace dataset
