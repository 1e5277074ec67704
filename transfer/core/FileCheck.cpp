/*
 * Checks an opened transfer file against the work database before its object is imported.
 * checkTransferFile runs the checks in a fixed order and throws FileRefused at the first failure.
 * The refusal's first field is true for trigger and layout failures and false for content
 * failures. Layouts are checked before the object, row and address queries read the file's tables.
 * On success it returns the object's identifier and the four address entries.
 */
#include "transfer/core/FileCheck.h"

#include "platform/fb/Statement.h"
#include "transfer/core/TableLayout.h"

#include <cmath>

namespace transfer {
namespace {

// Triggers of the database itself (on connect, on transaction start, on DDL)
// are kept off while the file is open; a transfer file never has any.
void checkNoDatabaseTriggers(fb::Transaction& file)
{
    // A null relation name selects database-level triggers, and the coalesce on the system flag
    // skips system triggers.
    if (fb::exists(file, QStringLiteral("select 1 from RDB$TRIGGERS where RDB$RELATION_NAME is null "
                                        "and coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        throw FileRefused{true, QStringLiteral("Файл містить тригери бази даних.")};
}

void checkLayouts(fb::Transaction& file, fb::Transaction& work)
{
    // The object tables and the owner table must match the work database's own layout. The address
    // table is checked against the fixed layout from addressTableLayout instead.
    QStringList tables = kObjectTables;
    tables << kOwnerTable;
    for (const QString& table : tables) {
        const QString wrong = layoutMismatch(readLayout(work, table), readLayout(file, table));
        if (!wrong.isEmpty())
            throw FileRefused{true, wrong};
    }
    const QString wrong = layoutMismatch(addressTableLayout(), readLayout(file, kAddressTable));
    if (!wrong.isEmpty())
        throw FileRefused{true, wrong};
}

double theObject(fb::Transaction& file)
{
    // Fetching at most two rows is enough to tell none, one and more than one object apart.
    fb::Statement st(file, QStringLiteral("select first 2 ID_OBJ from OBJ"));
    st.open();
    if (!st.fetch())
        throw FileRefused{false, QStringLiteral("У файлі немає об'єкту.")};
    const QVariant id = st.value(0);
    if (st.fetch())
        throw FileRefused{false, QStringLiteral("У файлі більше одного об'єкту.")};
    const double value = id.toDouble();
    // A non-finite or fractional identifier is refused. For example, 12.5 fails because its floor
    // is 12.
    if (!std::isfinite(value) || value != std::floor(value))
        throw FileRefused{false, QStringLiteral("Ідентифікатор об'єкту у файлі не є цілим числом.")};
    return value;
}

void checkRowsBelongTo(fb::Transaction& file, double id)
{
    for (const QString& table : kObjectTables) {
        // "is distinct from" also counts rows whose ID_OBJ is NULL as rows of another object.
        const QVariant strangers = fb::selectValue(
            file, QStringLiteral("select count(*) from %1 where ID_OBJ is distinct from ?").arg(quoted(table)),
            fb::Params(QVariantList{id}));
        if (strangers.toLongLong() != 0)
            throw FileRefused{false, QStringLiteral("Таблиця %1 у файлі містить рядки іншого об'єкту.").arg(table)};
    }
}

std::array<AddressEntry, 4> readAddress(fb::Transaction& file)
{
    const auto rows = fb::selectRows(file, QStringLiteral("select CODE_1, CODE_2, CODE_3, NAME from TABLE_ADDRESS"));
    if (rows.size() != 4)
        throw FileRefused{false, QStringLiteral("Таблиця TABLE_ADDRESS у файлі має %1 рядків замість чотирьох.")
                                     .arg(rows.size())};
    // How many codes each level has: region 1, district 1, settlement 2, street 3.
    constexpr int codes[4] = {1, 1, 2, 3};
    std::array<AddressEntry, 4> entries;
    for (int level = 0; level < 4; ++level) {
        const QVariantList& row = rows[static_cast<std::size_t>(level)];
        int* targets[3] = {&entries[level].code1, &entries[level].code2, &entries[level].code3};
        for (int c = 0; c < codes[level]; ++c) {
            if (row[c].isNull())
                throw FileRefused{false, QStringLiteral("Рядок %1 таблиці TABLE_ADDRESS у файлі без коду.").arg(level + 1)};
            *targets[c] = row[c].toInt();
        }
        entries[level].name = row[3];
    }
    // The settlement belongs to the district, the street to both.
    const bool consistent = entries[2].code1 == entries[1].code1 && entries[3].code1 == entries[1].code1
                            && entries[3].code2 == entries[2].code2;
    if (!consistent)
        throw FileRefused{false, QStringLiteral("Коди адреси у таблиці TABLE_ADDRESS файлу не узгоджені між собою.")};
    return entries;
}

} // namespace

CheckedFile checkTransferFile(fb::Transaction& file, fb::Transaction& work)
{
    checkNoDatabaseTriggers(file);
    checkLayouts(file, work);
    CheckedFile checked;
    checked.objectId = theObject(file);
    checkRowsBelongTo(file, checked.objectId);
    checked.address = readAddress(file);
    return checked;
}

} // namespace transfer
