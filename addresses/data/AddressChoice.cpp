/*
 * Reads the address the user has chosen from the current rows of the address module's four
 * directory datasets, and decides whether that choice can be accepted. currentAddress gathers the
 * codes and names into AddressValues. checkChosenAddress first requires a complete address. Then,
 * unless duplicates are allowed, it asks the database whether another object already stands at
 * that address.
 */
#include "addresses/data/AddressChoice.h"

#include "addresses/data/DataModuleAddress.h"
#include "platform/fb/Statement.h"

namespace addresses {
namespace {

// A closed or empty directory yields 0, so a level with no selection reads as code 0, which
// addressIsComplete treats as missing.
int codeOf(const dataset::Dataset& ds, const QString& field)
{
    return ds.isOpen() && !ds.isEmpty() ? static_cast<int>(ds.currentRow().asInt(field)) : 0;
}

QString nameOf(const dataset::Dataset& ds)
{
    return ds.isOpen() && !ds.isEmpty() ? ds.currentRow().asString(QStringLiteral("NAME")) : QString();
}

} // namespace

bool AddressValues::samePlaceAs(const AddressValues& other) const
{
    return regionCode == other.regionCode && districtCode == other.districtCode && cityCode == other.cityCode
        && streetCode == other.streetCode && number == other.number;
}

AddressValues currentAddress(const Tdata_module_address_obj_form& module, const QString& number)
{
    AddressValues a;
    a.regionCode = codeOf(module.Users_Regions_DSet, QStringLiteral("CODE"));
    a.regionName = nameOf(module.Users_Regions_DSet);
    a.districtCode = codeOf(module.Users_Districts_DSet, QStringLiteral("DISTRICT_CODE"));
    a.districtName = nameOf(module.Users_Districts_DSet);
    a.cityCode = codeOf(module.Users_City_DSet, QStringLiteral("CITY_CODE"));
    a.cityName = nameOf(module.Users_City_DSet);
    a.streetCode = codeOf(module.Users_Streets_DSet, QStringLiteral("STREET_CODE"));
    a.streetName = nameOf(module.Users_Streets_DSet);
    a.number = number;
    return a;
}

bool addressIsComplete(const AddressValues& address)
{
    // The region code takes no part here; a region code of 0 still counts as complete when the
    // other three codes and the number are set.
    return address.districtCode != 0 && address.cityCode != 0 && address.streetCode != 0 && !address.number.isEmpty();
}

bool addressTakenByAnotherObject(fb::Transaction& transaction, double objectId, const AddressValues& address)
{
    // Leaving objectId out of the match lets an object keep its own address when it is saved
    // again. All five parts must match, the region code included.
    return fb::exists(transaction,
        QStringLiteral("select ID_OBJ, DISTRICT_CODE, REGION_CODE, CITY_CODE, STREET_CODE, NUMBER from OBJ "
                       "where (ID_OBJ <> :P_OBJ) and (DISTRICT_CODE = :P_D_CODE) and (REGION_CODE = :P_R_CODE) "
                       "and (CITY_CODE = :P_C_CODE) and (STREET_CODE = :P_S_CODE) and (NUMBER = :P_NUM)"),
        {{QStringLiteral("P_OBJ"), objectId},
         {QStringLiteral("P_D_CODE"), address.districtCode},
         {QStringLiteral("P_R_CODE"), address.regionCode},
         {QStringLiteral("P_C_CODE"), address.cityCode},
         {QStringLiteral("P_S_CODE"), address.streetCode},
         {QStringLiteral("P_NUM"), address.number}});
}

AddressCheck checkChosenAddress(fb::Transaction& transaction, double objectId, const AddressValues& address,
                                int dublicateAddress)
{
    if (!addressIsComplete(address))
        return AddressCheck::Incomplete;
    // Only a dublicateAddress of 0 runs the query, and any other value skips the uniqueness check.
    // Completeness is tested first, so the query never runs for an incomplete address.
    if (dublicateAddress == 0 && addressTakenByAnotherObject(transaction, objectId, address))
        return AddressCheck::Duplicate;
    return AddressCheck::Accepted;
}

} // namespace addresses
