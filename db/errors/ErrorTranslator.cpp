#include "db/errors/ErrorTranslator.h"

#include "platform/dataset/DatasetError.h"

namespace db {
namespace {

// A field's name as the user knows it. A field without a label of its own
// shows its name; the element code's old column name reads "Код".
QString shownName(const dataset::FieldError& error)
{
    QString name = error.label();
    name.replace(QLatin1String("CONSTR_CODE1"), QStringLiteral("Код"));
    return name;
}

} // namespace

QString connectionLostText(const QString& detail)
{
    return QStringLiteral("Зв'язок з базою даних втрачено: ") + detail;
}

QString translateApplicationError(const std::exception& error)
{
    switch (errors::kindOf(error)) {
    case errors::Kind::ReadOnly:
        return QStringLiteral("Дані не можна корегувати");
    case errors::Kind::FieldValue:
        if (const auto* refused = dynamic_cast<const dataset::FieldValueError*>(&error)) {
            if (refused->expected() == dataset::FieldValueError::Expected::Date)
                return QStringLiteral("Невірно введена дата!");
            return QStringLiteral("Для поля '") + refused->label() + QStringLiteral("' введене невірне значення!");
        }
        break;
    case errors::Kind::ConnectionLost:
        return connectionLostText(dataset::errorText(error));
    default:
        break;
    }
    return QStringLiteral("Виникла помилка ") + dataset::errorText(error);
}

QString translatePostError(const std::exception& error)
{
    switch (errors::kindOf(error)) {
    case errors::Kind::RequiredField:
        if (const auto* field = dynamic_cast<const dataset::FieldError*>(&error))
            return QStringLiteral("Для поля '") + shownName(*field) + QStringLiteral("' необхідно задати значення.");
        break;
    case errors::Kind::FieldValue:
        return QStringLiteral("Невірно задане значення");
    case errors::Kind::UniqueKey:
        return QStringLiteral("Введені однакові елементи - дублікатів не повинно бути.");
    case errors::Kind::ConnectionLost:
        return connectionLostText(dataset::errorText(error));
    default:
        break;
    }
    return QStringLiteral("Виникла помилка - ") + dataset::errorText(error);
}

} // namespace db
