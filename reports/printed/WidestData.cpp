/*
 * Builds report data in which every dataset a printed template may name answers every field with
 * the widest value that field can hold. widestValue chooses the value in a fixed order: NUMBER
 * inside an element group, then a table of exact field names, then date fields, then area fields,
 * and finally a long text. WidestData registers one WidestRows dataset for each query and link
 * name of TReport_form, and for OBJ and OBJECTS_ONE. When a dataset has several rows, WidestRows
 * splits the widest total between them. designWithReportData uses this data when no object's
 * queries can be opened.
 */
#include "reports/printed/WidestData.h"

#include "reports/data/DrForm.h"
#include "reports/data/report_fields.h"
#include "reports/printed/TReport_form.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <cmath>

namespace reports {

namespace {

// Nine whole digits and kopecks: with a "#,##0.00" format this prints as 999 999 999,99.
constexpr double kTotal = 999999999.99;     // a sum of hryvnias, nine whole digits
constexpr double kUnitPrice = 9999999.99;   // the price of a cubic metre or of a unit
const QString kLongText = QStringLiteral("Житловий будинок з мансардою, цегляний, з прибудовою та підвалом");

// The match is on the dataset name's prefix and ignores case.
bool isElementGroup(const QString& dataset)
{
    return dataset.startsWith(QStringLiteral("IBQuery_Elems_"), Qt::CaseInsensitive) ||
           dataset.startsWith(QStringLiteral("frDBDataSet_"), Qt::CaseInsensitive);
}

// Fields named exactly.
const QHash<QString, QVariant>& exactValues()
{
    // Built once, on first use, as a function-local static. The keys are upper case because
    // widestValue upper-cases the field name before it looks one up.
    static const QHash<QString, QVariant> values = [] {
        QHash<QString, QVariant> v;
        for (const char* f : {"REBUILD_PRICE", "INVENT_PRICE", "CORRECT_PRICE", "REBUILD_PRICE_ALL", "INVENT_PRICE_ALL",
                              "REBUILD_PRICE_MAIN", "INVENT_PRICE_MAIN", "REBUILD_PRICE_SUMMA", "INVENT_PRICE_SUMMA"})
            v.insert(QString::fromLatin1(f), kTotal);
        for (const char* f : {"PRICE", "CALC_PRICE", "B_PRICE"})
            v.insert(QString::fromLatin1(f), kUnitPrice);
        for (const char* f : {"WEAR_PERCENTAGE", "PERCENTAGE_OLD", "PERCENTAGE_NEW"})
            v.insert(QString::fromLatin1(f), 100.0);
        for (const char* f : {"SUM_KOEFF", "CALC_KOEFF", "KOEFF", "MOUNT_KOEFF", "DEVAL_KOEFF"})
            v.insert(QString::fromLatin1(f), 99.9999);
        for (const char* f : {"H", "HEIGHT", "BASEMENT_HEIGHT", "FLOORS_FACT"})
            v.insert(QString::fromLatin1(f), 99.99);
        v.insert(QStringLiteral("VOLUME"), 99999.99);
        v.insert(QStringLiteral("PERIMETER"), 9999.99);
        // Negative, so the minus sign counts toward the width as well.
        v.insert(QStringLiteral("DELTA"), -999.99);
        v.insert(QStringLiteral("DATE_OF_BUILDING"), 2026);
        v.insert(QStringLiteral("OBJ_CODE"), 99999999);
        v.insert(QStringLiteral("ID_OBJ"), 999999999999999.0);
        for (const char* f : {"LINE", "NUMBER_ORDER", "ORDER_NUMBER"})
            v.insert(QString::fromLatin1(f), 99999);
        v.insert(QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("А, а1, а2, а3"));
        v.insert(QStringLiteral("NUMBER"), QStringLiteral("125-А/3"));
        for (const char* f : {"INVENT_CODE", "REESTR_CODE", "JUST_CODE"})
            v.insert(QString::fromLatin1(f), QStringLiteral("І-12345/67"));
        for (const char* f : {"ANALOG_CODE_SUM", "CODE"})
            v.insert(QString::fromLatin1(f), QStringLiteral("ТИП № 12-345(67)"));
        v.insert(QStringLiteral("KOEF_STR"), QStringLiteral("99,9999*99,99*0,88=99,9999"));
        v.insert(QStringLiteral("KOEFF_GENERAL"), QStringLiteral("99,9999"));
        v.insert(QStringLiteral("TYPE_WORK"), typeWorkLong(2));
        v.insert(QStringLiteral("DECORATIONS_NAME"), decorationsName(3));
        v.insert(QStringLiteral("OWNER_PERSENT_STR"), QStringLiteral("12/125"));
        v.insert(QStringLiteral("FULL_OWNER_DESC"), QStringLiteral("17.04.1961;2233445566"));
        v.insert(QStringLiteral("MEASUREMENT_UNIT_NAME"), QStringLiteral("погонний метр"));
        // Amounts in words: the longest a nine-digit sum spells.
        for (const char* f : {"REBUILD_PRICE_ALL_STR", "INVENT_PRICE_ALL_STR", "REBUILD_PRICE_MAIN_STR",
                              "INVENT_PRICE_MAIN_STR"})
            v.insert(QString::fromLatin1(f), MoneyToWords(777777777));
        // The equipment marks of the characteristic and the house act.
        for (const char* f : {"M_ELECRTIC", "M_WATER_SUPPLY", "M_WATER_SUPPLY_COLD", "M_WATER_SUPPLY_HOT", "M_SEWERAGE",
                              "M_SEWERAGE_CITY", "M_SEWERAGE_INT", "M_GAS", "M_HEATING", "M_VENTILATION",
                              "M_TELEVISION", "M_TELEPHONE", "M_RADIO"})
            v.insert(QString::fromLatin1(f), QStringLiteral("так"));
        return v;
    }();
    return values;
}

// A dataset whose every row holds the widest value of every field.
class WidestRows : public report::ReportDataset {
public:
    // Every row is identical; the row count is fixed when the dataset is built.
    WidestRows(QString name, int rows) : name_(std::move(name)), rows_(rows) {}
    int rowCount() const override { return rows_; }
    QStringList fieldNames() const override { return {}; }
    // No field names are listed, yet every name is reported as present, so any field a template
    // refers to gets a value.
    bool hasField(const QString&) const override { return true; }
    // With several rows a total stays a total: the rows share it, so that
    // their sums are as wide as a total and no wider.
    QVariant value(int, const QString& field) const override
    {
        const QVariant v = widestValue(name_, field);
        // Only a Double exactly equal to kTotal is split, floored to kopecks so the row values
        // never add up to more than the total. With 3 rows each row gets 333 333 333,33, which
        // sums to 999 999 999,99; with 7 rows each gets 142 857 142,85, which sums to 999 999
        // 999,95.
        if (rows_ > 1 && v.typeId() == QMetaType::Double && v.toDouble() == kTotal)
            return std::floor(kTotal / rows_ * 100) / 100;
        return v;
    }

private:
    QString name_;
    int rows_;
};

class WidestData : public report::ReportData {
public:
    explicit WidestData(int rows)
    {
        // Both the link name and the query name are registered, each with `rows` rows.
        for (const auto& [link, query] : TReport_form::datasetLinks()) {
            add(link, rows);
            add(query, rows);
        }
        // These two are added after the loop, and add keeps the first registration, so if the
        // links already named them they keep `rows` rows instead of one.
        for (const QString& single : {query::OBJ, query::OBJECTS_ONE})
            add(single, 1);
    }
    const report::ReportDataset* dataset(const QString& name) const override { return registry_.dataset(name); }
    QStringList datasetNames() const override { return registry_.datasetNames(); }

private:
    void add(const QString& name, int rows)
    {
        if (!registry_.dataset(name))
            registry_.add(name, std::make_unique<WidestRows>(name, rows));
    }
    report::DataRegistry registry_;
};

} // namespace

QVariant widestValue(const QString& dataset, const QString& field)
{
    // Upper-casing makes every later match ignore case.
    const QString name = field.toUpper();
    // Checked before the exact table, where NUMBER holds house-number text; inside element groups
    // it is a count instead.
    if (name == QLatin1String("NUMBER") && isElementGroup(dataset))
        return kElementGroupCount; // the group's number, not a house number
    if (const auto it = exactValues().constFind(name); it != exactValues().constEnd())
        return *it;
    // Every field ending in _DATE, and OWNER_YEAR, gets a full date.
    if (name.endsWith(QLatin1String("_DATE")) || name == QLatin1String("OWNER_YEAR"))
        return QDate(2026, 12, 31);
    if (name.startsWith(QLatin1String("AREA")) || name.startsWith(QLatin1String("ADJUST_AREA")))
        return 9999.99;
    // Any field not matched above gets the long building description.
    return kLongText;
}

std::unique_ptr<report::ReportData> widestData(int rows) { return std::make_unique<WidestData>(rows); }

} // namespace reports
