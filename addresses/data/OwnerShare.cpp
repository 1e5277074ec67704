/*
 * Converts a share between the number stored in the database and its slash text; shareText writes
 * and parseShareText reads, each swapping '.' with '/'. For example "3/4" is read as 3.4 and 3.4
 * is shown again as "3/4".
 */
#include "addresses/data/OwnerShare.h"

#include "platform/dataset/DatasetError.h"
#include "platform/dataset/Values.h"

namespace addresses {

QString shareText(const QVariant& stored)
{
    if (dataset::isNullValue(stored))
        return {};
    bool ok = false;
    // A stored value that is not a number shows as empty text instead of raising an error.
    const double value = stored.toDouble(&ok);
    if (!ok)
        return {};
    // Fifteen significant digits give back exactly the digits that were typed.
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char('/'));
}

QVariant parseShareText(const QString& text, const QString& fieldName, const QString& label)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    // refuse always throws; the QVariant return type only lets callers write "return refuse()".
    auto refuse = [&]() -> QVariant {
        throw dataset::FieldValueError(fieldName, label.isEmpty() ? fieldName : label, text,
                                       dataset::FieldValueError::Expected::Value);
    };
    // "1/2/3" is refused.
    if (typed.count(QLatin1Char('/')) > 1)
        return refuse();
    const qsizetype slash = typed.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString denominator = typed.mid(slash + 1);
        // The stored form would drop these zeros and change the share.
        if (denominator.endsWith(QLatin1Char('0')))
            return refuse();
    }
    QString number = typed;
    number.replace(QLatin1Char('/'), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A negative share such as "-1/2" (-1.2) is refused like text that does not parse.
    if (!ok || value < 0)
        return refuse();
    return value;
}

} // namespace addresses
