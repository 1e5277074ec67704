/*
 * Builds the address data module. Every directory dataset is given the shared transaction of znt_
 * before the three setup steps configure the executors, the address directories and the pickers.
 * The module also decides who may edit the directories, maps picker kinds to datasets, and
 * forwards the executors-editor request to a registered callback. It also reports the first codes
 * of the address chain for a new object.
 */
#include "addresses/data/DataModuleAddress.h"

#include "addresses/data/DirectoryConventions.h"
#include "db/connection/DataZnt.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/MessageService.h"

namespace addresses {

Tdata_module_address_obj_form::Tdata_module_address_obj_form(db::Tdata_znt_form& znt, sys::DefaultSettings& settings,
                                                             QObject* parent)
    : QObject(parent),
      Users_Executors_DSet(QStringLiteral("Users_Executors_DSet")),
      Users_Regions_DSet(QStringLiteral("Users_Regions_DSet")),
      Users_Districts_DSet(QStringLiteral("Users_Districts_DSet")),
      Users_City_DSet(QStringLiteral("Users_City_DSet")),
      Users_Streets_DSet(QStringLiteral("Users_Streets_DSet")),
      Users_Supervisers_DSet(QStringLiteral("Users_Supervisers_DSet")),
      Users_Names_DSet(QStringLiteral("Users_Names_DSet")),
      Users_Types_DSet(QStringLiteral("Users_Types_DSet")),
      Users_TypeBuilding_DSet(QStringLiteral("Users_TypeBuilding_DSet")),
      znt_(znt),
      settings_(settings)
{
    // The transaction is set before any setup step runs, so every handler those steps attach finds
    // it in place.
    for (dataset::Dataset* ds : {&Users_Executors_DSet, &Users_Regions_DSet, &Users_Districts_DSet, &Users_City_DSet,
                                 &Users_Streets_DSet, &Users_Supervisers_DSet, &Users_Names_DSet, &Users_Types_DSet,
                                 &Users_TypeBuilding_DSet})
        ds->setTransaction(&znt_.transaction());
    setUpExecutors();
    setUpAddresses();
    setUpPickers();
}

Tdata_module_address_obj_form::~Tdata_module_address_obj_form() = default;

bool Tdata_module_address_obj_form::addressEditingAllowed() const
{
    // Rights 1 or an EditAddress setting of 2 allow editing. For example, rights 0 with setting 1
    // forbid it.
    return znt_.CurrentRights == 1 || settings_.EditAddress == 2;
}

bool Tdata_module_address_obj_form::pickerEditingAllowed() const
{
    // Only an EditAddress setting of 1 restricts the picker, and then only to rights 1; any other
    // setting lets everybody edit.
    return settings_.EditAddress != 1 || znt_.CurrentRights == 1;
}

dataset::Dataset* Tdata_module_address_obj_form::pickerDirectory(int kind)
{
    switch (kind) {
    case 5: return &Users_Executors_DSet;
    case 6: return &Users_Supervisers_DSet;
    case 7: return &Users_Names_DSet;
    default: return nullptr;
    }
}

void Tdata_module_address_obj_form::editExecutors()
{
    // Without a registered editor the call does nothing.
    if (showExecutorsEditor_)
        showExecutorsEditor_();
}

FirstAddressCodes Tdata_module_address_obj_form::FirstAddress()
{
    FirstAddressCodes codes;
    auto firstOf = [](dataset::Dataset& ds, const QString& field) {
        // Reads row 0, not the current row, and gives 0 for a closed or empty directory.
        return ds.isOpen() && !ds.isEmpty() ? static_cast<int>(ds.rowAt(0).asInt(field)) : 0;
    };
    codes.regionCode = firstOf(Users_Regions_DSet, QStringLiteral("CODE"));
    if (Users_Districts_DSet.isOpen() && !Users_Districts_DSet.isEmpty()) {
        // Moving to the first district makes the master-linked settlements and streets show that
        // district's rows. Row 0 of each then gives codes within it. The region is read
        // independently of this chain.
        Users_Districts_DSet.first(); // the settlements and streets follow it
        codes.districtCode = firstOf(Users_Districts_DSet, QStringLiteral("DISTRICT_CODE"));
        // When the district has no settlements, the city and street codes stay 0.
        if (Users_City_DSet.isOpen() && !Users_City_DSet.isEmpty()) {
            Users_City_DSet.first();
            codes.cityCode = firstOf(Users_City_DSet, QStringLiteral("CITY_CODE"));
            codes.streetCode = firstOf(Users_Streets_DSet, QStringLiteral("STREET_CODE"));
        }
    }
    return codes;
}

} // namespace addresses
