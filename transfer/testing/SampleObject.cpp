/*
 * Writes one sample object of valuation into a database and dumps tables as sorted text lines, so
 * that two databases can be compared exactly. writeSampleObject first adds the region, district,
 * settlement and street entries whose keys are absent. It then inserts the OBJ row and, for each
 * letter, the letter, its note, one extension, two analogs, its elements with notes on the
 * even-numbered ones, and one "в тому числі" row. Last, when the shape asks for them, it adds the
 * two owners and their links. dumpTable renders every cell through cell(). dumpWorkDatabase chains
 * fourteen table dumps, each under a "== NAME" line.
 */
#include "transfer/testing/SampleObject.h"

#include "platform/fb/Statement.h"

#include <QDate>

#include <cstring>
#include <limits>

namespace transfer::testing {
namespace {

// values holds the key columns followed by the name as its last element. For {kDistrict, kCity,
// name}, the existence query binds 72 and 73 and the insert binds all three. A row already under
// that key keeps its own name.
void insertIfMissing(fb::Transaction& tr, const QString& exists, const QString& insert, const QVariantList& values)
{
    QVariantList keys = values.mid(0, values.size() - 1);
    if (!fb::exists(tr, exists, fb::Params(keys)))
        fb::execute(tr, insert, fb::Params(values));
}

QString cell(const QVariant& v)
{
    // An invalid and a null variant both print as NULL, so the dump does not tell them apart.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    // A double prints as "d:" and its 64-bit pattern in 16 hex digits. Two dumps therefore match
    // only when every bit matches, including the last bit of a third and the sign of a zero.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        return QStringLiteral("d:%1").arg(bits, 16, 16, QLatin1Char('0'));
    }
    // Dates print in ISO form, so the dump does not depend on the locale.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

} // namespace

// Nothing here commits: the caller decides when the rows become visible to other transactions.
void writeSampleObject(fb::Transaction& tr, double id, const SampleShape& shape)
{
    insertIfMissing(tr, QStringLiteral("select 1 from REGIONS where CODE = ?"),
                    QStringLiteral("insert into REGIONS (CODE, NAME) values (?, ?)"),
                    {kRegion, QStringLiteral("Полтавська")});
    insertIfMissing(tr, QStringLiteral("select 1 from DISTRICTS where CODE = ?"),
                    QStringLiteral("insert into DISTRICTS (CODE, NAME) values (?, ?)"),
                    {kDistrict, QStringLiteral("Миргородський")});
    insertIfMissing(tr, QStringLiteral("select 1 from CITIES where DISTRICT_CODE = ? and CODE = ?"),
                    QStringLiteral("insert into CITIES (DISTRICT_CODE, CODE, NAME) values (?, ?, ?)"),
                    {kDistrict, kCity, QStringLiteral("Шишаки")});
    insertIfMissing(tr, QStringLiteral("select 1 from STREETS where DISTRICT_CODE = ? and CITY_CODE = ? and CODE = ?"),
                    QStringLiteral("insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) values (?, ?, ?, ?)"),
                    {kDistrict, kCity, kStreet, QStringLiteral("Садова")});

    // Most OBJ fields are constants in the SQL. The bound doubles (1/3, 0.1+0.2, 1e-300,
    // 9.87654321e15) have no exact short decimal form. USAGE_FLAG comes from the shape.
    fb::execute(tr, QStringLiteral(
        "insert into OBJ (ID_OBJ, OBJ_CODE, INVENT_CODE, REESTR_CODE, JUST_CODE, REGION_CODE, DISTRICT_CODE, CITY_CODE, "
        "STREET_CODE, NUMBER, CALCULATION_DATE, INVENT_DATE, EXECUTER_CODE, SUPERVISOR_CODE, SEISMICITY_OBJ, MOUNT_KOEFF, "
        "REBUILD_PRICE_MAIN, INVENT_PRICE_MAIN, REBUILD_PRICE_ALL, INVENT_PRICE_ALL, USAGE_FLAG) "
        "values (?, 17, 'Інв-5', 'Р/12', NULL, ?, ?, ?, ?, '12а', ?, ?, 1, NULL, 7, ?, ?, ?, ?, ?, ?)"),
        fb::Params(QVariantList{id, kRegion, kDistrict, kCity, kStreet, QDate(2024, 2, 29), QDate(1999, 12, 31),
                                1.0 / 3.0, 123456.789012345, 0.1 + 0.2, 1e-300, 9.87654321e15, shape.usageFlag}));

    // Each insert is prepared once here, then bound and executed again for every row in the loops
    // below.
    fb::Statement letter(tr, QStringLiteral(
        "insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, PURPOSE_CODE, B_TYPE, VOLUME, PERIMETER, AREA_FLOOR_1, PRICE, "
        "CALC_KOEFF, WEAR_PERCENTAGE, ANALOG_TYPE, ANALOG_CODE, PS, A) values (?, ?, 1, 1, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?)"));
    fb::Statement note(tr, QStringLiteral(
        "insert into OBJECTS_TECH_NOT (ID_OBJ, OBJ_SUB_CODE, NAME_OBJECT, TECH_NOTES) values (?, ?, ?, ?)"));
    fb::Statement addition(tr, QStringLiteral(
        "insert into OBJECT_ADDITIONALS (ID_OBJ, OBJ_SUB_CODE, CODE_ADDITION, VOLUME, AREA, PERIMETER_TO_AREA) "
        "values (?, ?, 3, ?, ?, ?)"));
    fb::Statement analog(tr, QStringLiteral(
        "insert into ANALOGS_ADDS (ID_OBJ, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, VOLUME, DELTA) "
        "values (?, ?, 1, ?, NULL, ?, ?)"));
    fb::Statement element(tr, QStringLiteral(
        "insert into OBJECT_ELEMENTS (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, WEAR_PERCENTAGE, PRICE_OLD, PRICE_NEW, KOEFF, "
        "USER_KOEFF, PERCENTAGE_OLD, PERCENTAGE_NEW, PERCENTAGE_ADD, ANALOG_FLAG) values (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, 1)"));
    fb::Statement elementNote(tr, QStringLiteral(
        "insert into OBJECT_ELEM_NOT (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, TECH_NOTES) values (?, ?, ?, ?)"));
    fb::Statement including(tr, QStringLiteral(
        "insert into OBJECT_NOTES (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, PERCENTAGE) values (?, ?, ?, ?)"));

    for (int l = 0; l < shape.letters; ++l) {
        // Letter sub-codes: l=0 gives "А", l=1 gives "Б1", l=2 gives "Б2". Every row of a letter
        // is keyed by the object id and this sub-code.
        const QString sub = l == 0 ? QStringLiteral("А") : QStringLiteral("Б%1").arg(l);
        // third is 1/3 for the first letter and 2/3 for the second, so each letter's values differ
        // and none is exact in decimal.
        const double third = (l + 1) / 3.0;
        // The last value is denorm_min, the smallest positive subnormal double, which must come
        // back bit for bit.
        letter.bind(fb::Params(QVariantList{id, sub, 270.0 + third, 38.1 + l, 90.0 / 7.0, 4150.0 + third, 1.0 + 1e-12 * l,
                                            20.0 / 3.0, 0.4222222222222222, std::numeric_limits<double>::denorm_min()}));
        letter.execute();
        note.bind(fb::Params(QVariantList{id, sub, QStringLiteral("Житловий будинок «%1»").arg(sub),
                                          QStringLiteral("Стіни цегляні; тріщини в цоколі")}));
        note.execute();
        addition.bind(fb::Params(QVariantList{id, sub, 12.5 + third, 4.0 / 3.0, 2.0 / 7.0}));
        addition.execute();
        for (int a = 0; a < 2; ++a) {
            // Two analogs per letter, with ANALOG_CODE 1 and 2.
            analog.bind(fb::Params(QVariantList{id, sub, a + 1, 250.0 + a * third, (a + 1) * 0.1}));
            analog.execute();
        }
        for (int e = 0; e < shape.elementsPerLetter; ++e) {
            // Element codes are 1920001000, 1920002000, and so on, one per index e. The element
            // note reuses the same code to point at its element.
            const double code = 1920000000.0 + (e + 1) * 1000.0;
            // With the default three elements per letter, the weight is 100/3.5 ≈ 28.5714, a value
            // that is not exact in binary.
            const double weight = 100.0 / (shape.elementsPerLetter + 0.5);
            element.bind(fb::Params(QVariantList{id, sub, code, 20.0 + e / 7.0, 1234.5678 * (e + 1) / 3.0, 1e12 / 3.0,
                                                 0.7 + e * 0.1, weight, weight * 1.1, weight / 3.0}));
            element.execute();
            // Notes go only to even-numbered elements: with three elements, e=0 and e=2.
            if (e % 2 == 0) {
                elementNote.bind(fb::Params(QVariantList{id, sub, code, QStringLiteral("Знос %1%: сколи, вологі плями").arg(e)}));
                elementNote.execute();
            }
        }
        including.bind(fb::Params(QVariantList{id, sub, 1920001001.0, 12.5}));
        including.execute();
    }

    // Owners are added only where their key is absent, but both OBJ_OWNER links are always
    // inserted, with shares 1.3 and 2.3.
    if (shape.withOwners) {
        insertIfMissing(tr, QStringLiteral("select 1 from OWNER where OWNER_TYPE = 1 and OWNER_CODE = ?"),
                        QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_IIN, OWNER_YEAR, OWNER_NAME) "
                                       "values (1, ?, '1234567890', '1971-03-08', ?)"),
                        {kPersonCode, QStringLiteral("Ткаченко Марія Степанівна")});
        insertIfMissing(tr, QStringLiteral("select 1 from OWNER where OWNER_TYPE = 2 and OWNER_CODE = ?"),
                        QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, EDRPO_ZKPO, OWNER_NAME) "
                                       "values (2, ?, '00123456', ?)"),
                        {kEntityCode, QStringLiteral("ТОВ \"Світанок\"")});
        fb::execute(tr, QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (?, 1, ?, ?)"),
                    fb::Params(QVariantList{id, kPersonCode, 1.3}));
        fb::execute(tr, QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (?, 2, ?, ?)"),
                    fb::Params(QVariantList{id, kEntityCode, 2.3}));
    }
}

QStringList dumpTable(fb::Transaction& tr, const QString& table, const QString& where)
{
    // where is appended to the SQL as raw text, for example "ID_OBJ = 4242".
    QString sql = QStringLiteral("select * from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    QStringList lines;
    for (const QVariantList& row : fb::selectRows(tr, sql)) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << cell(v);
        lines << cells.join(QLatin1Char('|'));
    }
    // Sorting makes the result independent of the order in which the server returns rows.
    lines.sort();
    return lines;
}

QStringList dumpWorkDatabase(fb::Transaction& tr)
{
    QStringList all;
    // This list fixes the order of the sections in the dump.
    for (const char* table : {"OBJ", "OBJECTS", "OBJECTS_TECH_NOT", "OBJECT_ADDITIONALS", "ANALOGS_ADDS", "OBJECT_ELEMENTS",
                              "OBJECT_ELEM_NOT", "OBJECT_NOTES", "OBJ_OWNER", "OWNER", "REGIONS", "DISTRICTS", "CITIES",
                              "STREETS"}) {
        all << QStringLiteral("== %1").arg(QLatin1String(table));
        all << dumpTable(tr, QString::fromLatin1(table));
    }
    return all;
}

} // namespace transfer::testing
