/*
 * Decides whether a grid column showing a paired name field is visible under the USE_TYPE_NAME
 * setting. The field name is checked against two fixed lists, without regard to case.
 */
#include "reference/rules/NameColumns.h"

#include <QStringList>

namespace reference {
namespace {

bool oneOf(const QString& name, const QStringList& names)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

bool isFullNameField(const QString& fieldName)
{
    static const QStringList names = {QStringLiteral("NAME_FULL"), QStringLiteral("FULL_NAME"),
                                      QStringLiteral("COMMENTS_FULL")};
    return oneOf(fieldName, names);
}

bool isShortNameField(const QString& fieldName)
{
    static const QStringList names = {QStringLiteral("NAME_SHORT"), QStringLiteral("SHORT_NAME"),
                                      QStringLiteral("COMMENTS_SHORT")};
    return oneOf(fieldName, names);
}

std::optional<bool> nameColumnVisible(const QString& fieldName, int useTypeName)
{
    // A setting other than 1 or 2 returns nullopt before the field is looked at, so the column
    // keeps the visibility it has.
    if (useTypeName != int(NameLength::Full) && useTypeName != int(NameLength::Short))
        return std::nullopt;
    const bool full = useTypeName == int(NameLength::Full);
    if (isFullNameField(fieldName))
        return full;
    if (isShortNameField(fieldName))
        return !full;
    return std::nullopt;
}

} // namespace reference
