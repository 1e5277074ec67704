#include "reference/rules/ElementGroups.h"

namespace reference {

const std::array<QString, kElementGroupCount>& elementGroupNames()
{
    static const std::array<QString, kElementGroupCount> names = {
        QStringLiteral("Фундаменти та цоколь"),
        QStringLiteral("Стіни"),
        QStringLiteral("Перегородки"),
        QStringLiteral("Перекриття"),
        QStringLiteral("Підлога"),
        QStringLiteral("Дах і покрівля"),
        QStringLiteral("Вікна і балконні двері"),
        QStringLiteral("Двері"),
        QStringLiteral("Інженерне обладнання"),
        QStringLiteral("Оздоблення зовнішнє"),
        QStringLiteral("Оздоблення внутрішнє"),
        QStringLiteral("Елементи будівель та окремі споруди"),
        QStringLiteral("Додаткове обладнання"),
    };
    return names;
}

QString groupCaption(const QString& groupName, double weight)
{
    // Six significant digits without trailing zeros, as printf's %g writes
    // them, but always with a dot whatever the process locale.
    return groupName + QLatin1Char(' ') + QString::number(weight, 'g', 6) + QLatin1Char('%');
}

void WeightSum::add(const QVariant& percentage)
{
    if (!percentage.isValid() || percentage.isNull())
        return;
    sum_ += percentage.toDouble();
}

} // namespace reference
