#pragma once
// The dialogs of the object base tab and of the object card, created once
// for the whole run: the new identifier, the search, the address editor, the
// owner editor and the two directory pickers. It also answers the dialog
// hooks of the object data module.

#include "addresses/ui/OwnerAddressForm.h"
#include "addresses/ui/OwnerForm.h"
#include "addresses/ui/SelectUserAddress.h"
#include "addresses/ui/SelectUserAddressNew.h"
#include "app/objectbase/FrmNewCode.h"
#include "app/objectbase/FrmSearchObj.h"
#include "valuation/data/DataObj.h"

namespace addresses { class Tdata_module_address_obj_form; class TData_Owners; }

namespace app {

class ObjectBaseWindows {
public:
    ObjectBaseWindows(valuation::Tdata_obj_form& objects, addresses::Tdata_module_address_obj_form& addresses,
                      addresses::TData_Owners& owners, QWidget* parent = nullptr);

    TfrmNewCode newCode;
    TfrmSearchObj search;
    addresses::TOwner_Address_form addressEditor;
    addresses::TOwner_form ownerEditor;
    addresses::Tfrm_select_usesr_address picker;
    addresses::Tfrm_select_usesr_address_new namePicker;

    // Sets the hooks these windows answer: the new identifier ("№"), the
    // checking person (kind 6) and the building name. The others are left.
    void fillDialogs(valuation::Tdata_obj_form::Dialogs& dialogs);
};

} // namespace app
