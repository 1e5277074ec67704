/*
 * Reads and writes the address columns of the edited object row, and runs an address change in
 * three stages. First it posts and saves whatever of the object is pending. Then it asks the
 * editor, starting from the current address. Last it re-reads the row and writes only the new
 * address in its own unit of work. addressOf feeds both the editor and the same-place check.
 * writeAddress does the write and drops the row's local state if it fails.
 */
#include "app/objectbase/ObjectAddress.h"

#include "addresses/data/DataOwners.h"
#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/widgets/MessageService.h"
#include "valuation/data/DataObj.h"

namespace app {
namespace {

// Shows a caught exception as a stop message under the znt caption, with the application error
// text translated.
void report(const std::exception& e)
{
    if (dynamic_cast<const dataset::Abort*>(&e))
        return; // the dataset's own reaction said what was wrong
    widgets::messages().stop(db::kZntCaption, db::translateApplicationError(dataset::errorText(e)));
}

} // namespace

addresses::AddressValues addressOf(const dataset::Dataset& object)
{
    const dataset::RowView row = object.currentRow();
    addresses::AddressValues a;
    // With no current row, the values come back as AddressValues starts them, and that is what the
    // editor is then offered.
    if (!row.isValid())
        return a;
    a.regionCode = static_cast<int>(row.asInt(QStringLiteral("REGION_CODE")));
    a.regionName = row.asString(QStringLiteral("REGION_NAME"));
    a.districtCode = static_cast<int>(row.asInt(QStringLiteral("DISTRICT_CODE")));
    a.districtName = row.asString(QStringLiteral("DISTRICT_NAME"));
    a.cityCode = static_cast<int>(row.asInt(QStringLiteral("CITY_CODE")));
    a.cityName = row.asString(QStringLiteral("CITY_NAME"));
    a.streetCode = static_cast<int>(row.asInt(QStringLiteral("STREET_CODE")));
    a.streetName = row.asString(QStringLiteral("STREET_NAME"));
    a.number = row.asString(QStringLiteral("NUMBER"));
    return a;
}

void writeAddress(dataset::Dataset& object, db::Tdata_znt_form& znt, const addresses::AddressValues& address)
{
    // Held off: the object's own reactions would mark it changed and recalculate.
    dataset::ReactionsHold hold(object);
    // Any exception cancels an open edit and drops cached updates before it is rethrown, so the
    // row again matches what the database holds.
    try {
        object.edit();
        object.setValue(QStringLiteral("REGION_CODE"), address.regionCode);
        object.setValue(QStringLiteral("REGION_NAME"), address.regionName);
        object.setValue(QStringLiteral("DISTRICT_CODE"), address.districtCode);
        object.setValue(QStringLiteral("DISTRICT_NAME"), address.districtName);
        object.setValue(QStringLiteral("CITY_CODE"), address.cityCode);
        object.setValue(QStringLiteral("CITY_NAME"), address.cityName);
        object.setValue(QStringLiteral("STREET_CODE"), address.streetCode);
        object.setValue(QStringLiteral("STREET_NAME"), address.streetName);
        object.setValue(QStringLiteral("NUMBER"), address.number);
        object.post();
        // The unit of work applies only this dataset under the znt transaction. Everything else
        // was saved in step 1, so this commit carries the address alone.
        dataset::UnitOfWork work(znt.transaction());
        work.apply(object);
        work.commit();
    } catch (...) {
        if (object.isEditing())
            object.cancel();
        object.cancelUpdates();
        throw;
    }
}

bool changeEditedObjectAddress(valuation::Tdata_obj_form& objects, addresses::TData_Owners* owners,
                               const AddressEditor& editor)
{
    dataset::Dataset& object = objects.Obj_Base_DSet;
    if (!editor || !object.isOpen() || object.isEmpty())
        return false;
    db::Tdata_znt_form& znt = objects.znt();
    // 1. Nothing of the object may stay pending: post what is open, then
    //    apply everything as "Прийняти зміни" does.
    try {
        // A post that throws is reported, and the change ends with false before the editor is
        // shown.
        if (objects.Obj_Main_DSet.isEditing())
            objects.Obj_Main_DSet.post();
        if (object.isEditing())
            object.post();
    } catch (const std::exception& e) {
        report(e);
        return false;
    }
    // Owner links are posted as well before the pending check and the save below.
    if (owners)
        owners->postLinks();
    if (znt.ChangesPending() || object.hasPendingChanges() || objects.Obj_Main_DSet.hasPendingChanges()) {
        // What "Прийняти зміни" does while the object is edited.
        // A refused save is reported and leaves the changes pending.
        if (!objects.SaveObjectChanges() || objects.hasPendingChanges())
            return false;
        // The znt pending flag is cleared by hand, once the save has left nothing of the object
        // pending.
        znt.SetChangesPending(false);
    }

    // 2. The editor on the object's address.
    const addresses::AddressValues before = addressOf(object);
    const std::optional<addresses::AddressValues> chosen = editor(before, objects.editedId());
    if (!chosen)
        return false;

    // 3. Re-read the object and write the new address on its own.
    try {
        // The row is re-read after the save, so the write starts from the stored row. The
        // comparison still uses the address shown to the editor.
        object.refresh();
        // Choosing the same place again ends with false and no write, though the row has already
        // been refreshed.
        if (chosen->samePlaceAs(before))
            return false;
        writeAddress(object, znt, *chosen);
        object.refresh();
    } catch (const std::exception& e) {
        // The rollback's own failure is swallowed, so the error reported is the one that stopped
        // the write.
        try { znt.transaction().rollback(); } catch (const std::exception&) {}
        report(e);
        return false;
    }
    return true;
}

} // namespace app
