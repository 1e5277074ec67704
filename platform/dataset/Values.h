#pragma once
// Field types and the rules for comparing and converting values. Everything
// here is independent of the locale: numbers compare as numbers, dates as
// dates, text by QString::compare (never a collator).

#include "platform/dataset/Format.h"
#include "platform/fb/Statement.h"

#include <QVariant>
#include <optional>

namespace dataset {

enum class FieldType { Unknown, Integer, BigInt, Double, String, Date, Time, DateTime, Boolean, Bytes };

FieldType fieldTypeOf(const fb::ColumnInfo& column);
bool isNumeric(FieldType type);
bool isWholeNumber(FieldType type);

// An invalid QVariant or one that holds a null value.
inline bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Reading a value in place, for walks over many cells: QVariant's own
// accessors (typeId, isNull, toDouble) are calls into the library, which
// such walks notice. The id of the type a value holds (0 when invalid):
inline int heldTypeId(const QVariant& v) { return v.data_ptr().typeId(); }
// The T a value holds, where it holds one that is not NULL; nullptr for any
// other value. T is one of Qt's built-in types (double, int, QString, ...).
template <typename T>
const T* heldValue(const QVariant& v)
{
    static_assert(QMetaTypeId2<T>::IsBuiltIn, "a built-in type, known by its id");
    const QVariant::Private& d = v.data_ptr();
    if (d.is_null || d.typeId() != QMetaTypeId2<T>::MetaType) return nullptr;
    return static_cast<const T*>(d.storage());
}

// NULL first, then by value. Numbers of any width compare numerically, a
// number against a text that reads as a number too; dates, times and
// timestamps by time; text by QString::compare with the given sensitivity.
int compareValues(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline bool sameValue(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return compareValues(a, b, cs) == 0;
}

// The value as the field type stores it. Text is read by the locale-free
// rules of Format.h; an empty text is NULL. Answers nullopt when the value
// cannot be read as that type (the caller names the field in its error).
std::optional<QVariant> convertValue(const QVariant& value, FieldType type,
                                     const FormatOptions& options = defaultFormatOptions());

// A key that is equal for values that compare equal (1, 1.0 and "1" in a
// number field give the same key): for hashing rows by their key fields.
QString hashKeyPart(const QVariant& value);

} // namespace dataset
