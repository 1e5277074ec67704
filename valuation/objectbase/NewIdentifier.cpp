/*
 * Checks text typed as a new object identifier in a fixed order (length, then digits only, then
 * whether OBJ already has that ID_OBJ) and returns either the identifier as a double or the first
 * refusal met; identifierText prints such an identifier back with no fraction.
 */
#include "valuation/objectbase/NewIdentifier.h"

#include "platform/fb/Statement.h"

#include <algorithm>

namespace objectbase {

IdentifierCheck checkNewIdentifier(const QString& text, fb::Transaction& transaction)
{
    IdentifierCheck check;
    // The length is taken before trimming, so surrounding spaces count toward the 15.
    if (text.size() > 15) {
        check.refusal = kTooLongIdentifier;
        return check;
    }
    const QString digits = text.trimmed();
    const bool onlyDigits = !digits.isEmpty()
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    bool ok = false;
    // Only an all-digit trimmed text is converted; anything else, such as "12.5", "-3" or a blank
    // text, leaves ok false and ends as kNotANumber.
    const double value = onlyDigits ? digits.toDouble(&ok) : 0;
    if (!ok) {
        check.refusal = kNotANumber;
        return check;
    }
    if (fb::exists(transaction, QStringLiteral("select ID_OBJ from OBJ where ID_OBJ = :IN_CODE"),
                   {{QStringLiteral("IN_CODE"), value}})) {
        check.refusal = kIdentifierTaken;
        return check;
    }
    check.identifier = value;
    return check;
}

QString identifierText(double identifier)
{
    return QString::number(identifier, 'f', 0);
}

} // namespace objectbase
