#pragma once
// The parts of the program in creation order (members are built in the
// order they are declared, and destroyed in the reverse order).

#include "addresses/data/DataModuleAddress.h"
#include "addresses/data/DataOwners.h"
#include "app/main/AboutBox.h"
#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/objectbase/ObjectBasePage.h"
#include "app/objectbase/ObjectBaseWindows.h"
#include "app/settings/FrmTools.h"
#include "db/connection/DataZnt.h"
#include "db/connection/DialogSetupConnection.h"
#include "addresses/executors/FrmConnectUser.h"
#include "addresses/executors/FrmEditUsers.h"
#include "platform/sys/FileOps.h"
#include "reference/data/DataNdi.h"
#include "reference/ui/NdiModule.h"
#include "reports/module/ReportsModule.h"
#include "reports/printed/TReport_form.h"
#include "reports/printed/TfrmDesign_Report.h"
#include "reports/ui/FrmSelectDataSumReport.h"
#include "transfer/ui/DataImportExport.h"
#include "valuation/analogs/AnalogSelection.h"
#include "valuation/data/DataObj.h"
#include "valuation/elements/ElementCorrections.h"
#include "valuation/forms/ObjectPaneController.h"

#include <memory>

namespace app {

struct Program::Parts {
    explicit Parts(sys::DefaultSettingsFile settingsFile)
        : tools(znt, std::move(settingsFile)),
          addressModule(znt, tools.values()),
          objectModule(znt, tools.values()),
          owners(znt, objectModule.Obj_View_Base_DSet, objectModule.Obj_Base_DSet),
          objectWindows(objectModule, addressModule, owners),
          analogSelection(objectModule, ndi),
          elementCorrections(objectModule, ndi),
          connectionDialog(znt),
          customerWindow(znt),
          signInDialog(addressModule),
          executorsEditor(addressModule)
    {
    }

    void wire();
    void wireObjectPane();
    void wireMainWindow();
    void wireTransfer();
    void tlbExportObjectClick();
    void tlbImportObjectClick();
    // Shows the imported object in the list and the import's result.
    void afterImport(int code, double newId);
    void loadSettings();
    void wireReports();

    db::Tdata_znt_form znt;
    reference::Tdata_ndi_form ndi{znt};
    reference::NdiModule ndiModule{ndi};
    Tfrm_tools tools;
    addresses::Tdata_module_address_obj_form addressModule;
    valuation::Tdata_obj_form objectModule;
    addresses::TData_Owners owners;
    ObjectBaseWindows objectWindows;
    // The analog choice and the element corrections exist before any object opens.
    valuation::AnalogSelection analogSelection;
    valuation::ElementCorrections elementCorrections;
    db::TDialogSetupConnection connectionDialog;
    db::TfrmInputCostumer customerWindow;
    addresses::TfrmConnectUser signInDialog;
    addresses::TfrmEditUsers executorsEditor;
    transfer::TData_ImportExport transferModule{znt, sys::programFolder() + QStringLiteral("/bin/clear.bin")};

    // Built by the main window through the object module's page builder.
    ObjectBasePage* basePage = nullptr;
    valuation::ObjectPaneController* paneController = nullptr;

    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TAboutBox> about;

    // The reports: the object and letter they are about come from the mode.
    struct ReportSubject : reports::ReportSubject {
        Parts& parts;
        explicit ReportSubject(Parts& p) : parts(p) {}
        std::optional<double> listOrEditedObject() const override;
        std::optional<double> editedObject() const override;
        QString currentLetter() const override;
        double editedMountKoeff() const override;
    } reportSubject{*this};
    std::unique_ptr<reports::TfrmSelectDataSumReport> settlementDialog;
    std::unique_ptr<reports::ReportsModule> reportsModule;
    // The printed reports and the editor of their templates.
    std::unique_ptr<reports::TReport_form> printedForm;
    std::unique_ptr<reports::TfrmDesign_Report> templateEditor;
};

} // namespace app
