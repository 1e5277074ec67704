// tarvex: the appraiser's workstation. Creates the main window, the data
// modules and the dialogs once, wires them together, shows the splash and
// runs until the main window closes.

#include "addresses/data/DataModuleAddress.h"
#include "app/main/AboutBox.h"
#include "app/main/Application.h"
#include "app/main/MainForm.h"
#include "app/main/StartForm.h"
#include "app/settings/FrmTools.h"
#include "db/connection/DataZnt.h"
#include "db/connection/DialogSetupConnection.h"
#include "db/executors/FrmConnectUser.h"
#include "db/executors/FrmEditUsers.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/sys/ProcessLauncher.h"
#include "platform/sys/SingleInstanceGuard.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/DocumentOpener.h"
#include "platform/widgets/WheelToArrowFilter.h"
#include "reference/data/DataNdi.h"
#include "reference/ui/NameColumns.h"
#include "reference/ui/NdiModule.h"
#include "valuation/data/DataObj.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

app::ListFilter filterOf(const app::TMainForm& window)
{
    app::ListFilter f;
    f.byDate = window.filterByDate();
    f.from = window.filterDateFrom();
    f.to = window.filterDateTo();
    f.oneExecutor = window.filterOneExecutor();
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    // A second copy ends at once: no window, no message.
    sys::SingleInstanceGuard guard;
    if (!guard.tryAcquire())
        return 0;

    app::TarvexApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ЗНТ оцінювача"));
    application.installEventFilter(new widgets::WheelToArrowFilter(&application));

    // Data modules and dialogs live for the whole run.
    db::Tdata_znt_form znt;
    reference::Tdata_ndi_form ndi(znt);
    reference::NdiModule ndiModule(ndi);
    app::Tfrm_tools tools(znt, sys::DefaultSettingsFile());
    addresses::Tdata_module_address_obj_form addressModule(znt, tools.values());
    valuation::Tdata_obj_form objectModule(znt, tools.values());
    db::TDialogSetupConnection connectionDialog(znt);
    db::TfrmInputCostumer customerWindow(znt);
    db::TfrmConnectUser signInDialog(addressModule);
    db::TfrmEditUsers executorsEditor(addressModule);
    addressModule.setExecutorsEditor([&] { widgets::execDialog(executorsEditor); });
    // Errors of data-aware widgets are shown like any other uncaught error.
    dataset::ui::setDefaultErrorHandler([](const std::exception& e) {
        app::TarvexApplication::ApplicationErrorHandler(dataset::errorText(e));
    });

    znt.setSettingsDialog([&] { return widgets::execDialog(connectionDialog) == QDialog::Accepted; });
    znt.setCustomerDialog([&] { widgets::execDialog(customerWindow); });
    objectModule.setOpenExecutors([&] { return addressModule.OpenExecutors(); });
    objectModule.setSignIn([&] { return widgets::execDialog(signInDialog) == QDialog::Accepted; });

    app::MainFormModules modules;
    modules.znt = &znt;
    modules.objects = &objectModule;
    modules.addresses = &addressModule;
    modules.reference = &ndiModule;
    modules.settings = &tools;
    modules.showConnectionDialog = [&] { widgets::execDialog(connectionDialog); };
    modules.startProgram = [](const QString& path) {
        const bool maximized = path.endsWith(QLatin1String("compactor"));
        sys::launcher().startDetached(
            sys::LaunchRequest(path, {}, maximized ? sys::WindowShow::Maximized : sys::WindowShow::Normal));
    };
    modules.openDocument = [](const QString& path) { return widgets::openDocument(path); };

    app::TMainForm mainForm(modules);
    app::TAboutBox about(znt, &mainForm);
    mainForm.setAboutAction([&] { widgets::execDialog(about); });
    znt.setClients(&mainForm);
    objectModule.list.setFilterSource([&] { return filterOf(mainForm); });
    objectModule.setProgressBar(mainForm.progressBar());

    // The settings window reads the file now and hands the saved values out.
    app::SettingsLinks links;
    links.applyFilter = [&](bool byDate, bool oneExecutor, QDate from, QDate to) {
        mainForm.setFilterByDate(byDate);
        mainForm.setFilterOneExecutor(oneExecutor);
        mainForm.setFilterDates(from, to);
    };
    links.readFilter = [&](bool& byDate, bool& oneExecutor, QDate& from, QDate& to) {
        byDate = mainForm.filterByDate();
        oneExecutor = mainForm.filterOneExecutor();
        from = mainForm.filterDateFrom();
        to = mainForm.filterDateTo();
    };
    links.setLastObject = [&](double id) { objectModule.LastActiveViewObject = id; };
    links.lastObject = [&] { return objectModule.LastActiveViewObject; };
    // Full or short names in every grid of the program, matched by field name.
    links.changeLengthName = [&](int setting) { reference::ChangeLengthNameIn(mainForm, setting); };
    tools.load(links);

    app::TStartForm splash;
    widgets::execDialog(splash);

    // Without a window manager (a bare X server) maximising does nothing: take the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return application.exec();
}
