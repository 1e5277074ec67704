#pragma once
// The share of ownership in its text form. A share a/b is stored as the
// number whose whole part is a and whose fraction digits are b: one half,
// typed "1/2", is stored as 1.2; the whole object, "1", as 1. The stored form
// cannot keep trailing zeros of the denominator (1/10 would read back as
// 1/1), so such a share is refused instead of being silently changed.

#include <QString>
#include <QVariant>

namespace addresses {

// "1/2" for 1.2, "1" for 1, "" for NULL.
QString shareText(const QVariant& stored);

// The stored number of a typed share ("" is NULL). Throws
// dataset::FieldValueError naming the field (its name and label) for
// anything else (letters, two slashes, a denominator ending in 0).
QVariant parseShareText(const QString& text, const QString& fieldName = QStringLiteral("OWNER_PERSENT"),
                        const QString& label = {});

// The characters a share may be typed with: digits, "+" and "/".
inline const QString kShareCharacters = QStringLiteral("[0-9+/]*");

} // namespace addresses
