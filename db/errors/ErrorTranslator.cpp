#include "db/errors/ErrorTranslator.h"

namespace db {
namespace {

QString quoted(const QString& name)
{
    return QStringLiteral("Для поля '") + name + QStringLiteral("' введене невірне значення!");
}

// The text after the marker up to the last apostrophe of the message (a
// label may hold an apostrophe of its own: "Об'єм(м3)").
QString quotedAfter(const QString& message, const QString& marker)
{
    const qsizetype at = message.indexOf(marker);
    if (at < 0) return {};
    const qsizetype from = at + marker.size();
    const qsizetype end = message.lastIndexOf(QLatin1Char('\''));
    return end > from ? message.mid(from, end - from) : QString();
}

} // namespace

QString translateApplicationError(const QString& message)
{
    if (message.contains(QLatin1String("Cannot modify a read-only dataset")) || message.contains(QLatin1String("read only")))
        return QStringLiteral("Дані не можна корегувати");
    if (message.contains(QLatin1String("is not a valid value for field"))) {
        // The field is what follows "field '"; a typed text quoted before it
        // ("'abc' is not a valid value for field 'Об'єм'") is not the field.
        return quoted(quotedAfter(message, QStringLiteral("for field '")));
    }
    if (message.contains(QLatin1String("is not a valid date")))
        return QStringLiteral("Невірно введена дата!");
    if (message.contains(QLatin1String("is not a valid integer value for field")))
        return quoted(quotedAfter(message, QStringLiteral("for field '")));
    return QStringLiteral("Виникла помилка ") + message;
}

QString translatePostError(const QString& message)
{
    // The later rule in this order decides when several match.
    QString result = QStringLiteral("Виникла помилка - ") + message;
    if (message.contains(QLatin1String("must have a value"))) {
        QString t = message;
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

} // namespace db
