#pragma once
// A prepared statement with named (":NAME") or positional ("?") parameters,
// executed in a caller's transaction. Values cross the boundary as QVariant:
// an invalid (default) QVariant is NULL; integers, doubles, QString, QDate,
// QDateTime, QTime, QByteArray and bool are understood. Selects and selectable
// procedures are read through the statement's own cursor (open / fetch / value).

#include "platform/fb/Transaction.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace fb {

enum class ColumnType { Integer, BigInt, Double, Scaled, Varchar, Char, Date, Time, Timestamp, TextBlob, BinaryBlob, Boolean, Unknown };

struct ColumnInfo {
    QString name;      // alias as the statement names it
    QString field;     // underlying column
    QString relation;  // underlying table or view
    ColumnType type = ColumnType::Unknown;
    int scale = 0;
    unsigned length = 0; // bytes
    bool nullable = true;
};

// Parameter values, by name or by position.
struct Params {
    Params() = default;
    Params(QVariantMap named) : named(std::move(named)) {}
    Params(QVariantList positional) : positional(std::move(positional)) {}
    Params(std::initializer_list<std::pair<const QString, QVariant>> list) : named(list) {}
    QVariantMap named;
    QVariantList positional;
};

class Statement {
public:
    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const;

    // Parameters
    int parameterCount() const;
    const QStringList& parameterNames() const; // distinct names, in order of first use
    bool hasParameter(const QString& name) const;
    void set(int index, const QVariant& value);
    void set(const QString& name, const QVariant& value); // every occurrence; unknown names throw
    void bind(const Params& params);
    void clearParameters();

    // Statements without a cursor (insert, update, delete, DDL, executable
    // procedures). Output values of an executable procedure or RETURNING are
    // then available through value().
    void execute();
    unsigned affectedRows();

    bool isSelect() const; // select or selectable procedure: use open/fetch
    void open();
    bool fetch();
    void close();
    bool isOpen() const;

    // Output columns of the current row
    int columnCount() const;
    const std::vector<ColumnInfo>& columns() const;
    int columnIndex(const QString& name) const; // -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    // The value of a column built straight into a cell, in the form the
    // datasets keep: NULL as an invalid QVariant; whole numbers as int or
    // qlonglong, scaled numbers and doubles as double, dates, times and
    // booleans, all held inside the QVariant without an allocation; text
    // decoded once into a QString; blobs read whole. A cell that already
    // holds a value of the same type is overwritten in place (a string not
    // shared with a copy keeps its buffer), so a reader that reuses its row
    // allocates nothing for numbers and dates.
    void readValue(int column, QVariant& into) const;
    bool isNull(int column) const;
    QVariantList row() const;

    Transaction& transaction();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One-shot helpers for the common cases.
void execute(Transaction& tr, const QString& sql, const Params& params = {});
QVariant selectValue(Transaction& tr, const QString& sql, const Params& params = {});
std::vector<QVariantList> selectRows(Transaction& tr, const QString& sql, const Params& params = {});
bool exists(Transaction& tr, const QString& sql, const Params& params = {});

// Converts "select ... :NAME ... ?" into the server's positional form. Names
// are upper-cased; text in quotes and comments is left alone.
struct ParsedSql {
    QString sql;
    std::vector<QString> parameterAt; // name of each positional slot; empty for '?'
};
ParsedSql parseParameters(const QString& sql);

} // namespace fb
