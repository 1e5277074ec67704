#include "reference/rules/ElementGroups.h"

#include "platform/dataset/Format.h"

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
    // them, with the program's decimal separator (the one every other figure
    // of the pages uses), never the process locale's.
    QString number = QString::number(weight, 'g', 6);
    const QChar separator = dataset::defaultFormatOptions().decimalSeparator;
    if (separator != QLatin1Char('.'))
        number.replace(QLatin1Char('.'), separator);
    return groupName + QLatin1Char(' ') + number + QLatin1Char('%');
}

void WeightSum::add(const QVariant& percentage)
{
    if (!percentage.isValid() || percentage.isNull())
        return;
    sum_ += percentage.toDouble();
}

} // namespace reference
