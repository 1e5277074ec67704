/*
 * Reads a table's kind and column shapes from the Firebird catalogue and compares one layout with
 * another. readLayout fills a TableLayout from RDB$RELATIONS and from RDB$RELATION_FIELDS joined
 * with RDB$FIELDS, and shapeOfRow turns each catalogue row into a ColumnShape. layoutMismatch uses
 * sameShape and describe to report the first difference as text. addressTableLayout gives a fixed
 * layout to compare the address table with, and quoted wraps names for statements.
 */
#include "transfer/core/TableLayout.h"

#include "platform/fb/Statement.h"

namespace transfer {
namespace {

// Field types of the catalogue (RDB$FIELDS.RDB$FIELD_TYPE).
constexpr int kInteger = 8;
constexpr int kDouble = 27;
constexpr int kDate = 12;
constexpr int kVarchar = 37;

// Reads the columns of readLayout's second query by position. Catalogue names are padded with
// blanks, hence the trim.
ColumnShape shapeOfRow(const fb::Statement& st)
{
    ColumnShape c;
    c.name = st.value(0).toString().trimmed();
    c.type = st.value(1).toInt();
    c.subType = st.value(2).toInt();
    c.scale = st.value(3).toInt();
    const QVariant chars = st.value(4);
    // Text columns carry a character count; when that is NULL, the byte length is used instead.
    c.length = chars.isValid() && !chars.isNull() ? chars.toInt() : st.value(5).toInt();
    c.charset = st.value(6).toInt();
    c.computed = st.value(7).toInt() != 0;
    return c;
}

} // namespace

bool ColumnShape::sameShape(const ColumnShape& o) const
{
    // A computed column never matches, on either side.
    if (type != o.type || scale != o.scale || computed || o.computed)
        return false;
    // Text types compare length and character set but not subtype. Other types compare subtype and
    // byte length, and a differing scale has already failed above.
    if (type == kVarchar || type == 14 /* CHAR */)
        return length == o.length && charset == o.charset;
    return subType == o.subType && length == o.length;
}

QString ColumnShape::describe() const
{
    QString text;
    switch (type) {
    // An integer field with a non-zero scale is shown as NUMERIC; types without a case are shown
    // by number.
    case kInteger: text = scale ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER"); break;
    case kDouble: text = QStringLiteral("DOUBLE PRECISION"); break;
    case kDate: text = QStringLiteral("DATE"); break;
    case kVarchar: text = QStringLiteral("VARCHAR(%1)").arg(length); break;
    default: text = QStringLiteral("тип %1").arg(type); break;
    }
    if (computed)
        text += QStringLiteral(", обчислюваний");
    return text;
}

const ColumnShape* TableLayout::column(const QString& name) const
{
    // Answers the first column with exactly this name, or nullptr; names are compared as trimmed
    // from the catalogue.
    for (const ColumnShape& c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

QStringList TableLayout::columnNames() const
{
    QStringList names;
    for (const ColumnShape& c : columns)
        names << c.name;
    return names;
}

TableLayout readLayout(fb::Transaction& tr, const QString& table)
{
    TableLayout layout;
    layout.table = table;
    {
        fb::Statement st(tr, QStringLiteral(
            "select r.RDB$VIEW_BLR is null, r.RDB$EXTERNAL_FILE is null, coalesce(r.RDB$RELATION_TYPE, 0), "
            "coalesce(r.RDB$SYSTEM_FLAG, 0) from RDB$RELATIONS r where r.RDB$RELATION_NAME = ?"));
        st.set(0, table);
        st.open();
        // An unknown table gives exists false and no columns.
        if (!st.fetch())
            return layout;
        layout.exists = true;
        // A base table here is not a view, has no external file, has relation type 0 and is not a
        // system table.
        layout.baseTable = st.value(0).toBool() && st.value(1).toBool() && st.value(2).toInt() == 0
                           && st.value(3).toInt() == 0;
    }
    // Columns come in field-position order; the last value is 1 for a computed column.
    fb::Statement st(tr, QStringLiteral(
        "select rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), "
        "coalesce(f.RDB$FIELD_SCALE, 0), f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH, "
        "coalesce(f.RDB$CHARACTER_SET_ID, 0), "
        "iif(f.RDB$COMPUTED_BLR is null and f.RDB$COMPUTED_SOURCE is null, 0, 1) "
        "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = ? order by rf.RDB$FIELD_POSITION"));
    st.set(0, table);
    st.open();
    while (st.fetch())
        layout.columns.push_back(shapeOfRow(st));
    return layout;
}

TableLayout addressTableLayout()
{
    TableLayout layout;
    layout.table = kAddressTable;
    layout.exists = true;
    layout.baseTable = true;
    // Each code is declared as a 4-byte integer.
    for (const char* name : {"CODE_1", "CODE_2", "CODE_3"})
        layout.columns.push_back({QString::fromLatin1(name), kInteger, 0, 0, 4, 0, false});
    // WIN1251 is character set 52 of the catalogue.
    layout.columns.push_back({QStringLiteral("NAME"), kVarchar, 0, 0, 255, 52, false});
    return layout;
}

QString layoutMismatch(const TableLayout& expected, const TableLayout& actual)
{
    const QString& t = expected.table;
    if (!actual.exists)
        return QStringLiteral("У файлі немає таблиці %1.").arg(t);
    if (!actual.baseTable)
        return QStringLiteral("%1 у файлі не є звичайною таблицею.").arg(t);
    // Only the first problem is reported, checked in this order: existence, table kind, each
    // column of the file, then columns the file lacks. The order of the columns is not compared.
    for (const ColumnShape& c : actual.columns) {
        if (c.computed)
            return QStringLiteral("Стовпець %1.%2 у файлі обчислюваний.").arg(t, c.name);
        const ColumnShape* want = expected.column(c.name);
        if (!want)
            return QStringLiteral("Зайвий стовпець %1.%2 у файлі.").arg(t, c.name);
        if (!want->sameShape(c))
            return QStringLiteral("Стовпець %1.%2 у файлі має тип %3 замість %4.")
                .arg(t, c.name, c.describe(), want->describe());
    }
    for (const ColumnShape& c : expected.columns)
        if (!actual.column(c.name))
            return QStringLiteral("У файлі немає стовпця %1.%2.").arg(t, c.name);
    return {};
}

QString quoted(const QString& identifier)
{
    QString text = identifier;
    // a"b becomes "a""b"; a quoted name has to match the catalogue's case exactly.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace transfer
