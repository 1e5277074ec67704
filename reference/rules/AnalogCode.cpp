/*
 * Builds the list text of an analog code from plain ints or from a row's QVariants, adding the
 * bracketed sub-code only when there is one.
 */
#include "reference/rules/AnalogCode.h"

namespace reference {

QString analogCodeText(int objType, int objCode, std::optional<int> subCode)
{
    QString text = QStringLiteral("ТИП № %1-%2").arg(objType).arg(objCode);
    if (subCode)
        text += QStringLiteral("(%1)").arg(*subCode);
    return text;
}

QString analogCodeText(const QVariant& objType, const QVariant& objCode, const QVariant& subCode)
{
    std::optional<int> sub;
    // An invalid or NULL sub-code leaves sub empty, so the text ends at "ТИП № 2-15".
    if (subCode.isValid() && !subCode.isNull())
        sub = subCode.toInt();
    return analogCodeText(objType.toInt(), objCode.toInt(), sub);
}

} // namespace reference
