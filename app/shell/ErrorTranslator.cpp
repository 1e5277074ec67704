/*
 * Turns error messages, recognised by English substrings, into Ukrainian text for the user.
 * Unrecognised messages are returned after a generic prefix. In translateApplicationError the
 * first matching check wins, while in translatePostError the last one does.
 */
#include "app/shell/ErrorTranslator.h"

namespace app {
namespace {

QString quoted(const QString& name)
{
    return QStringLiteral("Для поля '") + name + QStringLiteral("' введене невірне значення!");
}

} // namespace

QString translateApplicationError(const QString& message)
{
    // Read-only messages are checked first, so a message that matches this and a later phrase gets
    // the read-only text.
    if (message.contains(QLatin1String("Cannot modify a read-only dataset")) || message.contains(QLatin1String("read only")))
        return QStringLiteral("Дані не можна корегувати");
    if (message.contains(QLatin1String("is not a valid value for field"))) {
        // The field's name: from the first apostrophe to the next one.
        const qsizetype first = message.indexOf(QLatin1Char('\''));
        // A worked case: for "x 'A' y 'B'", first is 2 and second is 4, so mid(3, 1) yields "A".
        const qsizetype second = first >= 0 ? message.indexOf(QLatin1Char('\''), first + 1) : -1;
        // With no apostrophe, or only one, second is -1, which is not greater than first, and the
        // quoted name is empty.
        return quoted(second > first ? message.mid(first + 1, second - first - 1) : QString());
    }
    if (message.contains(QLatin1String("is not a valid date")))
        return QStringLiteral("Невірно введена дата!");
    // This wording does not contain "is not a valid value for field", so these messages skip the
    // branch above and reach this one.
    if (message.contains(QLatin1String("is not a valid integer value for field"))) {
        // The field's name follows "field '" and runs up to, not including,
        // the message's last character (the closing apostrophe).
        const QString marker = QStringLiteral("field '");
        const qsizetype at = message.indexOf(marker);
        const qsizetype from = at + marker.size();
        // The last character is dropped whatever it is. Without the marker, at is -1 and the name
        // is empty; a name that would be empty or negative in length also gives an empty one.
        return quoted(at >= 0 && message.size() - 1 > from ? message.mid(from, message.size() - 1 - from) : QString());
    }
    return QStringLiteral("Виникла помилка ") + message;
}

QString translatePostError(const QString& message)
{
    // The later rule in this order decides when several match.
    QString result = QStringLiteral("Виникла помилка - ") + message;
    if (message.contains(QLatin1String("must have a value"))) {
        QString t = message;
        // Each replacement is case-sensitive and replaces every occurrence in the copy, leaving
        // the original message for the checks below.
        t.replace(QLatin1String("Field"), QStringLiteral("Для поля"));
        t.replace(QLatin1String("must have a value"), QStringLiteral("необхідно задати значення."));
        t.replace(QLatin1String("CONSTR_CODE1"), QStringLiteral("Код"));
        result = t;
    }
    if (message.contains(QLatin1String("is not valid")) && message.contains(QLatin1String("value for field")))
        result = QStringLiteral("Невірно задане значення");
    if (message.contains(QLatin1String("Key violation")))
        result = QStringLiteral("Введені однакові елементи - дублікатів не повинно бути.");
    return result;
}

} // namespace app
