/*
 * Searches the open object list. A number or date search walks the rows in order and moves the
 * cursor to the first match, leaving it where it was on a miss. The address search sets a row
 * predicate as the list's filter and removes it again when nothing passes. The other helpers read
 * typed dates and "code | name" items.
 */
#include "valuation/objectbase/ObjectSearch.h"

#include "platform/dataset/Dataset.h"

#include <QLocale>

namespace objectbase {
namespace {

// The first row of the list that answers the test; -1 when none does.
template <typename Test>
int firstRow(const dataset::Dataset& list, Test test)
{
    for (int i = 0; i < list.recordCount(); ++i)
        if (test(list.rowAt(i)))
            return i;
    return -1;
}

bool moveToFirst(dataset::Dataset& list, int index)
{
    if (index < 0)
        return false;
    list.moveTo(index);
    return true;
}

} // namespace

std::optional<std::pair<QString, QString>> numberSearchKey(const NumberSearch& search)
{
    // The first box with any text wins, so a registry number hides the other three; text made of
    // spaces alone counts as text here.
    const std::pair<const char*, const QString*> order[] = {
        {"OBJ_CODE", &search.objCode},
        {"INVENT_CODE", &search.inventCode},
        {"JUST_CODE", &search.justCode},
        {"ID_OBJ", &search.identifier},
    };
    for (const auto& [field, text] : order)
        if (!text->isEmpty())
            return std::make_pair(QString::fromLatin1(field), *text);
    return std::nullopt;
}

bool locateByNumber(dataset::Dataset& list, const QString& field, const QString& text)
{
    if (!list.isOpen())
        return false;
    const dataset::Field* f = list.findField(field);
    if (!f)
        return false;
    // A number field is compared exactly with the trimmed text read as a number, so "12" finds
    // 12.0, and text that does not read as a number finds nothing. A text field is matched by
    // prefix on the untrimmed text. Null values never match.
    if (dataset::isNumeric(f->type())) {
        bool ok = false;
        const double wanted = text.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        return moveToFirst(list, firstRow(list, [&](const dataset::RowView& row) {
            return !row.isNull(field) && row.asDouble(field) == wanted;
        }));
    }
    return moveToFirst(list, firstRow(list, [&](const dataset::RowView& row) {
        return !row.isNull(field) && row.asString(field).startsWith(text, Qt::CaseSensitive);
    }));
}

bool locateByDate(dataset::Dataset& list, const QDate& date)
{
    if (!list.isOpen() || !date.isValid())
        return false;
    return moveToFirst(list, firstRow(list, [&](const dataset::RowView& row) {
        const QVariant v = row.value(QStringLiteral("CALCULATION_DATE"));
        // Only the date part of the stored value is compared.
        return !dataset::isNullValue(v) && v.toDate() == date;
    }));
}

QDate parseSearchDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("dd.MM.yy")}) {
        QDate d = QDate::fromString(t, format);
        // Two-digit years are read into the 1900s; a year before 1950 is moved a century on, so
        // "01.02.03" gives 2003 while "01.02.75" stays 1975.
        if (format.endsWith(QLatin1String(".yy")) && d.isValid() && d.year() < 1950)
            d = d.addYears(100);
        if (d.isValid())
            return d;
    }
    // When no fixed format fits, the system locale's short format is tried; if it also fails, the
    // date is invalid.
    return QLocale::system().toDate(t, QLocale::ShortFormat);
}

bool filterByAddress(dataset::Dataset& list, const AddressSearch& search)
{
    if (!list.isOpen())
        return false;
    const int rowBefore = list.recNo();
    const bool withoutStreet = search.noStreet || search.street.isEmpty();
    // The predicate keeps its own copy of the search, because it lives on in the list after this
    // call returns.
    const AddressSearch s = search;
    list.setFilter([s, withoutStreet](const dataset::RowView& row) {
        // A null code fails even when the value read from it equals the chosen code.
        if (row.asInt(QStringLiteral("REGION_CODE")) != s.regionCode || row.isNull(QStringLiteral("REGION_CODE")))
            return false;
        if (row.asInt(QStringLiteral("DISTRICT_CODE")) != s.districtCode || row.isNull(QStringLiteral("DISTRICT_CODE")))
            return false;
        if (row.asInt(QStringLiteral("CITY_CODE")) != s.cityCode || row.isNull(QStringLiteral("CITY_CODE")))
            return false;
        if (withoutStreet)
            return row.isNull(QStringLiteral("STREET_NAME"));
        return row.asString(QStringLiteral("STREET_NAME")).contains(s.street, Qt::CaseInsensitive);
    });
    if (!list.isEmpty())
        return true;
    list.clearFilter();
    if (rowBefore >= 0)
        list.moveTo(rowBefore);
    return false;
}

int itemCode(const QString& item)
{
    const qsizetype bar = item.indexOf(QLatin1String(" | "));
    bool ok = false;
    // Only the text before the first " | " is read: "12 | Kyiv" gives 12, "  7 " gives 7 and "abc"
    // gives 0.
    const int code = (bar >= 0 ? item.left(bar) : item).trimmed().toInt(&ok);
    return ok ? code : 0;
}

QString itemText(int code, const QString& name)
{
    return QString::number(code) + QStringLiteral(" | ") + name;
}

QString notFoundText(bool listFilterOn)
{
    return listFilterOn ? kNothingFound + QLatin1Char('\n') + kSwitchFilterOff : kNothingFound;
}

} // namespace objectbase
