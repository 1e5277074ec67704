/*
 * Builds the tab's six dialogs once, all sharing the given parent, and lends three of them to the
 * object data module as dialog hooks. Each hook turns the dialog's pick into the module's own
 * choice type, or into nullopt.
 */
#include "app/objectbase/ObjectBaseWindows.h"

#include "addresses/data/DataModuleAddress.h"
#include "db/connection/DataZnt.h"

namespace app {

ObjectBaseWindows::ObjectBaseWindows(valuation::Tdata_obj_form& objects,
                                     addresses::Tdata_module_address_obj_form& addresses,
                                     addresses::TData_Owners& owners, QWidget* parent)
    : newCode(objects.znt(), parent),
      search(objects.znt(), objects.list, parent),
      addressEditor(addresses, parent),
      ownerEditor(owners, parent),
      picker(addresses, parent),
      namePicker(addresses, parent)
{
}

void ObjectBaseWindows::fillDialogs(valuation::Tdata_obj_form::Dialogs& dialogs)
{
    // The dialog's answer is passed back as it is, so a cancelled dialog comes back as an empty
    // optional.
    dialogs.newIdentifier = [this](double current) { return newCode.ask(current); };
    dialogs.supervisor = [this]() -> std::optional<valuation::SupervisorChoice> {
        const auto picked = picker.pick(6);
        // A picked code of 0 is treated as no pick and answered like a cancel.
        if (!picked || picked->code == 0) // nothing chosen yet
            return std::nullopt;
        return valuation::SupervisorChoice{picked->code, picked->name};
    };
    dialogs.buildingName = [this](std::optional<int> nameCode) -> std::optional<valuation::BuildingNameChoice> {
        const auto picked = namePicker.pick(nameCode);
        if (!picked || picked->code == 0)
            return std::nullopt;
        valuation::BuildingNameChoice choice;
        choice.nameCode = picked->code;
        choice.name = picked->name;
        choice.purpose = picked->typeObj;
        choice.bType = picked->formObj;
        choice.keywords = picked->analogObj;
        return choice;
    };
}

} // namespace app
