/*
 * Sorts each QVariant into a small set of kinds by reading its type id in place, then compares,
 * converts and hashes by kind. compareValues orders NULL first, compares values of the same family
 * as numbers, times or text, and matches a number or date against text that parses as one.
 * Anything else falls back to comparing the string forms. convertValue maps a value to the form a
 * field type stores, or answers nullopt. hashKeyPart builds a prefixed key so that values equal by
 * number or time share a key.
 */
#include "platform/dataset/Values.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace dataset {
namespace {

// Kinds group types by how they compare; Null covers invalid values and values holding a null, and
// Other covers every type not listed.
enum class Kind { Null, Integral, Real, Text, Date, Time, DateTime, Bytes, Other };

// Built-in types are told apart in place (heldTypeId); a value of one of
// them is NULL exactly when it was made without a value.
Kind kindOf(const QVariant& v)
{
    const int type = heldTypeId(v);
    // A value with no type, or a built-in one flagged null, is Null before the switch. Unlisted
    // types go through isNullValue, so a custom type that reports null also reads as Null.
    if (type == QMetaType::UnknownType || v.data_ptr().is_null) return Kind::Null;
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Integral;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QTime:
        return Kind::Time;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::QByteArray:
        return Kind::Bytes;
    default:
        return isNullValue(v) ? Kind::Null : Kind::Other;
    }
}

template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Precondition: v holds a QString, which callers check through Kind::Text first; the text is read
// without a copy.
const QString& textRef(const QVariant& v) { return *static_cast<const QString*>(v.constData()); }

// Milliseconds since the Julian epoch, so dates and timestamps compare.
qint64 timeKey(const QVariant& v, Kind k)
{
    // Example: a date of Julian day 2460000 gives 2460000 × 86400000, and a timestamp at noon that
    // day adds 43200000. A plain date therefore counts as midnight and sorts before any later time
    // of its day.
    constexpr qint64 msPerDay = 86400000;
    if (k == Kind::Date) return v.toDate().toJulianDay() * msPerDay;
    const QDateTime dt = v.toDateTime();
    return dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay();
}

// Doubles and ints, the usual cells, are read in place; other numbers
// through QVariant's conversions.
double realOf(const QVariant& v)
{
    if (const double* d = heldValue<double>(v)) return *d;
    if (const int* i = heldValue<int>(v)) return *i;
    return v.toDouble();
}

qint64 wholeOf(const QVariant& v)
{
    if (const int* i = heldValue<int>(v)) return *i;
    if (const qlonglong* l = heldValue<qlonglong>(v)) return *l;
    return v.toLongLong();
}

int compareNumbers(const QVariant& a, Kind ka, const QVariant& b, Kind kb)
{
    // Two integral values compare as 64-bit integers. If either side is Real, both become doubles,
    // so int 3 against double 3.0 gives 0.
    if (ka == Kind::Integral && kb == Kind::Integral) return threeWay(wholeOf(a), wholeOf(b));
    return threeWay(realOf(a), realOf(b));
}

bool isNumberKind(Kind k) { return k == Kind::Integral || k == Kind::Real; }
bool isTimeKind(Kind k) { return k == Kind::Date || k == Kind::DateTime; }

} // namespace

FieldType fieldTypeOf(const fb::ColumnInfo& column)
{
    switch (column.type) {
    case fb::ColumnType::Integer: return FieldType::Integer;
    case fb::ColumnType::BigInt: return FieldType::BigInt;
    case fb::ColumnType::Double:
    case fb::ColumnType::Scaled: return FieldType::Double;
    case fb::ColumnType::Varchar:
    case fb::ColumnType::Char:
    case fb::ColumnType::TextBlob: return FieldType::String;
    case fb::ColumnType::Date: return FieldType::Date;
    case fb::ColumnType::Time: return FieldType::Time;
    case fb::ColumnType::Timestamp: return FieldType::DateTime;
    case fb::ColumnType::BinaryBlob: return FieldType::Bytes;
    case fb::ColumnType::Boolean: return FieldType::Boolean;
    case fb::ColumnType::Unknown: break;
    }
    return FieldType::Unknown;
}

bool isNumeric(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::BigInt || type == FieldType::Double;
}

bool isWholeNumber(FieldType type) { return type == FieldType::Integer || type == FieldType::BigInt; }

int compareValues(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    // NULL sorts before every value and equals only another NULL: (null, 5) gives -1, (5, null)
    // gives 1 and (null, null) gives 0.
    if (ka == Kind::Null || kb == Kind::Null) return ka == kb ? 0 : (ka == Kind::Null ? -1 : 1);
    if (ka == Kind::Text && kb == Kind::Text) {
        const int c = QString::compare(textRef(a), textRef(b), cs);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (isNumberKind(ka) && isNumberKind(kb)) return compareNumbers(a, ka, b, kb);
    // Dates and timestamps share timeKey, so a date equals a timestamp at midnight of the same
    // day.
    if (isTimeKind(ka) && isTimeKind(kb)) return threeWay(timeKey(a, ka), timeKey(b, kb));
    if (ka == Kind::Time && kb == Kind::Time) return threeWay(a.toTime().msecsSinceStartOfDay(), b.toTime().msecsSinceStartOfDay());
    if (ka == Kind::Bytes && kb == Kind::Bytes) return threeWay(a.toByteArray(), b.toByteArray());
    // A number against text that reads as a number ("12" in a search box).
    if (isNumberKind(ka) && kb == Kind::Text) {
        if (const auto n = parseNumber(textRef(b))) return threeWay(a.toDouble(), *n);
    }
    if (ka == Kind::Text && isNumberKind(kb)) {
        if (const auto n = parseNumber(textRef(a))) return threeWay(*n, b.toDouble());
    }
    // Text that parseDate reads is compared as that day at midnight; text it cannot read goes on
    // to the string fallback.
    if (isTimeKind(ka) && kb == Kind::Text) {
        if (const auto d = parseDate(textRef(b))) return threeWay(timeKey(a, ka), timeKey(QVariant(*d), Kind::Date));
    }
    if (ka == Kind::Text && isTimeKind(kb)) {
        if (const auto d = parseDate(textRef(a))) return threeWay(timeKey(QVariant(*d), Kind::Date), timeKey(b, kb));
    }
    // This is the last resort for mixed kinds that no rule above matched, such as a Time against a
    // Date. Both sides are compared through QVariant::toString.
    const int c = QString::compare(a.toString(), b.toString(), cs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<QVariant> convertValue(const QVariant& value, FieldType type, const FormatOptions& options)
{
    if (isNullValue(value)) return QVariant();
    const Kind k = kindOf(value);
    // Empty text becomes NULL for every field type, String included, so an emptied input stores
    // NULL rather than "".
    if (k == Kind::Text && textRef(value).isEmpty()) return QVariant();
    switch (type) {
    case FieldType::Integer:
    case FieldType::BigInt: {
        qint64 whole = 0;
        if (k == Kind::Integral) {
            whole = value.toLongLong();
        } else if (k == Kind::Real) {
            const double d = value.toDouble();
            if (!std::isfinite(d)) return std::nullopt;
            // Reals round to the nearest whole number, with halves going away from zero: 2.5 gives
            // 3 and -2.5 gives -3. NaN and infinities are refused first.
            whole = std::llround(d);
        } else if (k == Kind::Text) {
            const auto parsed = parseInteger(textRef(value), options);
            if (!parsed) return std::nullopt;
            whole = *parsed;
        } else {
            return std::nullopt;
        }
        if (type == FieldType::Integer) {
            // The value is read as 64 bits and then range-checked for Integer. "3000000000" parses
            // but is refused here, while a BigInt field takes it.
            if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return std::nullopt;
            return QVariant(static_cast<int>(whole));
        }
        return QVariant(static_cast<qlonglong>(whole));
    }
    case FieldType::Double: {
        if (const double* held = heldValue<double>(value)) {
            if (!std::isfinite(*held)) return std::nullopt;
            return value;
        }
        if (isNumberKind(k)) {
            const double d = value.toDouble();
            if (!std::isfinite(d)) return std::nullopt;
            return QVariant(d);
        }
        if (k == Kind::Text) {
            const auto parsed = parseNumber(textRef(value), options);
            if (!parsed) return std::nullopt;
            return QVariant(*parsed);
        }
        return std::nullopt;
    }
    case FieldType::String:
        switch (k) {
        case Kind::Text: return value;
        case Kind::Integral: return QVariant(QString::number(value.toLongLong()));
        // Reals become text through plainNumber with default options, not the caller's, whereas
        // dates and times below use the caller's formats.
        case Kind::Real: return QVariant(plainNumber(value.toDouble(), FormatOptions{}));
        case Kind::Date: return QVariant(value.toDate().toString(options.dateFormat));
        case Kind::DateTime: return QVariant(value.toDateTime().toString(options.dateTimeFormat));
        case Kind::Time: return QVariant(value.toTime().toString(options.timeFormat));
        case Kind::Bytes: return QVariant(QString::fromUtf8(value.toByteArray()));
        default: return QVariant(value.toString());
        }
    case FieldType::Date:
        if (k == Kind::Date) return value;
        if (k == Kind::DateTime) return QVariant(value.toDateTime().date());
        if (k == Kind::Text) {
            if (const auto d = parseDate(textRef(value), options)) return QVariant(*d);
            const QDateTime dt = QDateTime::fromString(textRef(value).trimmed(), Qt::ISODate);
            if (dt.isValid()) return QVariant(dt.date());
        }
        return std::nullopt;
    case FieldType::DateTime:
        if (k == Kind::DateTime) return value;
        if (k == Kind::Date) return QVariant(QDateTime(value.toDate(), QTime(0, 0)));
        if (k == Kind::Text) {
            const QString t = textRef(value).trimmed();
            // Formats are tried in order, the caller's first, and the first valid parse wins.
            // After them come ISO text, then a plain date taken as midnight.
            for (const QString& f : {options.dateTimeFormat, QStringLiteral("dd.MM.yyyy hh:mm:ss"), QStringLiteral("dd.MM.yyyy hh:mm")}) {
                const QDateTime dt = QDateTime::fromString(t, f);
                if (dt.isValid()) return QVariant(dt);
            }
            const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
            if (iso.isValid()) return QVariant(iso);
            if (const auto d = parseDate(t, options)) return QVariant(QDateTime(*d, QTime(0, 0)));
        }
        return std::nullopt;
    case FieldType::Time:
        if (k == Kind::Time) return value;
        if (k == Kind::DateTime) return QVariant(value.toDateTime().time());
        if (k == Kind::Text) {
            const QString t = textRef(value).trimmed();
            // "h:mm" comes last, so a single-digit hour such as "9:05" still reads when the
            // stricter formats fail.
            for (const QString& f : {options.timeFormat, QStringLiteral("hh:mm:ss"), QStringLiteral("hh:mm"), QStringLiteral("h:mm")}) {
                const QTime tm = QTime::fromString(t, f);
                if (tm.isValid()) return QVariant(tm);
            }
        }
        return std::nullopt;
    case FieldType::Boolean:
        // Any nonzero number is true, for example 2 or 0.5; only zero is false.
        if (k == Kind::Integral || k == Kind::Real) return QVariant(value.toDouble() != 0);
        if (k == Kind::Text) {
            const QString t = textRef(value).trimmed().toLower();
            // Text is matched after trimming and lowercasing, so " TRUE " is true. Any text
            // outside these lists, such as "yes", is refused.
            if (t == QLatin1String("1") || t == QLatin1String("true") || t == QStringLiteral("так")) return QVariant(true);
            if (t == QLatin1String("0") || t == QLatin1String("false") || t == QStringLiteral("ні")) return QVariant(false);
        }
        return std::nullopt;
    case FieldType::Bytes:
        if (k == Kind::Bytes) return value;
        if (k == Kind::Text) return QVariant(textRef(value).toUtf8());
        return std::nullopt;
    case FieldType::Unknown:
        return value;
    }
    return std::nullopt;
}

QString hashKeyPart(const QVariant& value)
{
    const Kind k = kindOf(value);
    switch (k) {
    case Kind::Null: return QStringLiteral("\x01N");
    // Integral values go through a double printed with 17 significant digits, so int 1 and double
    // 1.0 both give "n1".
    case Kind::Integral: return QStringLiteral("n") + QString::number(static_cast<double>(value.toLongLong()), 'g', 17);
    case Kind::Real: return QStringLiteral("n") + QString::number(value.toDouble(), 'g', 17);
    case Kind::Text: {
        if (const auto n = parseNumber(textRef(value), FormatOptions{}))
            if (textRef(value).trimmed() == QString::number(*n, 'g', 17)) return QStringLiteral("n") + QString::number(*n, 'g', 17);
        return QStringLiteral("s") + textRef(value);
    }
    case Kind::Date:
    // Dates and timestamps share timeKey, so a date and a timestamp at its midnight hash alike,
    // just as they compare equal.
    case Kind::DateTime: return QStringLiteral("t") + QString::number(timeKey(value, k));
    default: return QStringLiteral("o") + value.toString();
    }
}

} // namespace dataset
