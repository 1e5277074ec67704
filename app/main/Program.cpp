/*
 * Builds the program's parts and connects them, so that each module reaches the others only
 * through callbacks set here. The constructor creates Parts and runs wire() at once. wire() hands
 * out the dialogs and error handlers, then wires the object pane, reports, main window and
 * transfer, and loads settings last, because the settings links write into the main window. Many
 * lambdas capture Parts by pointer, so the destructor first removes the application-wide
 * connection-loss handler that points into it.
 */
#include "app/main/Program.h"

#include "app/main/Application.h"
#include "app/main/ProgramParts.h"
#include "platform/dataset/DatasetError.h"
#include "platform/dataset/ui/UiErrors.h"
#include "platform/sys/FileOps.h"
#include "platform/sys/ProcessLauncher.h"
#include "reports/printed/TemplateDesign.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/DocumentOpener.h"
#include "reference/ui/NameColumns.h"
#include "valuation/analogs/AnalogPage.h"
#include "valuation/forms/CalculationPage.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTabWidget>

namespace app {
namespace {

// Copies the filter panel's current state into a list filter. The list's filter source calls it,
// so each query sees whatever the panel shows at that moment, not the state at wiring time.
objectbase::ListFilter filterOf(const TMainForm& window)
{
    objectbase::ListFilter f;
    f.byDate = window.filterByDate();
    f.from = window.filterDateFrom();
    f.to = window.filterDateTo();
    f.oneExecutor = window.filterOneExecutor();
    return f;
}

using ReportItem = valuation::ObjectPaneController::ReportItem;

} // namespace

Program::Program(sys::DefaultSettingsFile settingsFile)
    : parts_(std::make_unique<Parts>(std::move(settingsFile)))
{
    parts_->wire();
}

Program::~Program()
{
    // The handler set in wire() captures this Parts object, so it is cleared before the parts are
    // destroyed.
    TarvexApplication::setConnectionLossHandler({});
}
TMainForm& Program::mainForm() { return *parts_->mainForm; }
Tfrm_tools& Program::settings() { return parts_->tools; }
Program::Parts& Program::parts() { return *parts_; }

// The order matters. The reference module and the dialogs must be set on the object module before
// its pages are built. wireMainWindow needs reportsModule from wireReports, and it needs basePage
// from the page builder set in wireObjectPane.
void Program::Parts::wire()
{
    objectModule.setReferenceModule(&ndi);
    objectModule.setOwnerHooks({[this] { owners.postLinks(); }, [this] { owners.refreshLinks(); }});
    valuation::Tdata_obj_form::Dialogs dialogs;
    objectWindows.fillDialogs(dialogs);
    dialogs.element = [this](int group, double code) { return elementCorrections.chooseElement(group, code); };
    objectModule.setDialogs(dialogs);

    addressModule.setExecutorsEditor([this] { widgets::execDialog(executorsEditor); });
    // Errors of data-aware widgets are shown like any other uncaught error.
    dataset::ui::setDefaultErrorHandler([](const std::exception& e) {
        TarvexApplication::ApplicationErrorHandler(e);
    });
    // A lost connection is reported through the connection object, which then talks to the main
    // window once setClients has run in wireMainWindow.
    TarvexApplication::setConnectionLossHandler([this](const std::exception& e) { znt.reportConnectionLoss(e); });
    znt.setSettingsDialog([this] { return widgets::execDialog(connectionDialog) == QDialog::Accepted; });
    znt.setCustomerDialog([this] { widgets::execDialog(customerWindow); });
    objectModule.setOpenExecutors([this] { return addressModule.OpenExecutors(); });
    objectModule.setSignIn([this] { return widgets::execDialog(signInDialog) == QDialog::Accepted; });

    wireObjectPane();
    wireReports();
    wireMainWindow();
    loadSettings();
}

// ------------------------------------------------------------------ reports

std::optional<double> Program::Parts::ReportSubject::listOrEditedObject() const
{
    // In list mode the subject is the list's current row. In every other mode it falls back to the
    // object open in the editor.
    if (parts.mainForm && parts.mainForm->interfaceMode() == InterfaceMode::Obj_View) {
        const dataset::Dataset& list = parts.objectModule.Obj_View_Base_DSet;
        // A closed or empty list gives no subject (nullopt) instead of a zero id.
        return list.isOpen() && !list.isEmpty() ? std::optional<double>(list.value(QStringLiteral("ID_OBJ")).toDouble()) : std::nullopt;
    }
    return editedObject();
}

std::optional<double> Program::Parts::ReportSubject::editedObject() const
{
    const dataset::Dataset& object = parts.objectModule.Obj_Base_DSet;
    return object.isOpen() && !object.isEmpty() ? std::optional<double>(object.value(QStringLiteral("ID_OBJ")).toDouble()) : std::nullopt;
}

QString Program::Parts::ReportSubject::currentLetter() const
{
    const dataset::Dataset& letters = parts.objectModule.Obj_Main_DSet;
    // If the letters dataset is closed, the result is an empty string rather than a field read.
    return letters.isOpen() ? letters.value(QStringLiteral("OBJ_SUB_CODE")).toString() : QString();
}

double Program::Parts::ReportSubject::editedMountKoeff() const
{
    // Unlike the two id getters, this does not check whether the dataset is open or empty first.
    return parts.objectModule.Obj_Base_DSet.value(QStringLiteral("MOUNT_KOEFF")).toDouble();
}

void Program::Parts::wireReports()
{
    // Every report module gets this getter instead of a fixed transaction, so while disconnected
    // they receive a null pointer.
    auto transaction = [this]() -> fb::Transaction* { return znt.isConnected() ? &znt.transaction() : nullptr; };
    settlementDialog = std::make_unique<reports::TfrmSelectDataSumReport>(transaction);
    reports::ActFiles files;
    files.templatesFolder = QDir(sys::programFolder()).filePath(reports::kTemplatesFolder);
    files.outputPath = [](const QString& name) { return reports::actInReportsFolder(sys::programFolder(), name); };
    files.openDocument = [](const QString& path) { return widgets::openDocument(path); };
    reports::ReportsModule::Hooks hooks;
    // Only the exact value 1 counts as Excel output; any other value selects the other output.
    hooks.inExcel = [this] { return tools.values().InExcel == 1; };
    hooks.settings = [this] {
        const sys::DefaultSettings& v = tools.values();
        return reports::ReportSettings{v.NeedSum, v.NeedSum_Build, v.USE_TYPE_NAME};
    };
    // A cancelled settlement dialog gives nullopt, so the report can stop without a selection.
    hooks.chooseSettlements = [this]() -> std::optional<reports::SettlementSelection> {
        if (widgets::execDialog(*settlementDialog) != QDialog::Accepted)
            return std::nullopt;
        return settlementDialog->selection();
    };
    reportsModule = std::make_unique<reports::ReportsModule>(transaction, reportSubject, files, hooks);

    const reports::ReportTemplateFiles templates(sys::programFolder());
    printedForm = std::make_unique<reports::TReport_form>(templates);
    reportsModule->routines().setPrintedReports(printedForm.get());
    templateEditor = std::make_unique<reports::TfrmDesign_Report>(templates);
    // The designer opens with its report's queries for the current object.
    templateEditor->setDesigner([this](int index) {
        reports::designWithReportData(index, reportsModule->routines(), *printedForm, settlementDialog->selection(),
                                      templateEditor.get());
    });
}

void Program::Parts::wireObjectPane()
{
    // The object pane: the list's page, then the valuation's pages.
    objectModule.setPageBuilder([this](QTabWidget* pane) {
        basePage = new ObjectBasePage(objectModule, addressModule, owners, objectWindows);
        pane->addTab(basePage, QStringLiteral("База об'єктів оцінки"));
        valuation::ObjectPaneController::Hooks hooks;
        hooks.reportItem = [this](ReportItem item, bool on) {
            // Before the main window exists, report switches are ignored.
            if (!mainForm) return;
            switch (item) {
            case ReportItem::Reports:
                // "Reports" enables or disables the whole menu, found by its object name. The
                // other items switch single actions by their action names.
                if (QMenu* menu = mainForm->findChild<QMenu*>(QStringLiteral("MainItem5"))) menu->setEnabled(on);
                break;
            case ReportItem::ValuationActs: mainForm->action(QStringLiteral("MainItem5_2"))->setEnabled(on); break;
            case ReportItem::ElementsDescription: mainForm->action(QStringLiteral("MainItem5_3"))->setEnabled(on); break;
            case ReportItem::PotentialAnalogs: mainForm->action(QStringLiteral("MainItem5_4"))->setEnabled(on); break;
            case ReportItem::SummaryAct: mainForm->action(QStringLiteral("MainItem5_1"))->setEnabled(on); break;
            }
        };
        hooks.analogPage = [this] { return new valuation::AnalogPage(analogSelection, objectModule); };
        hooks.analogSearch = [this] { analogSelection.Search(); };
        paneController = new valuation::ObjectPaneController(objectModule, pane, hooks);
        // The analog search can move the user to the letters page and reveal the calculation tab.
        // It also reuses the same report-item switch as the pane controller.
        analogSelection.setHooks({[this] { paneController->activate(valuation::ObjectPaneController::LettersPage); },
                                  [pane] { pane->setTabVisible(valuation::ObjectPaneController::CalculationTab, true); },
                                  hooks.reportItem});
        elementCorrections.attachTo(*paneController->calculationPage());
    });
    // The list page follows the object module's mode changes: entering and leaving view, then
    // edit. The fifth hook is left empty.
    objectModule.setModeHooks({[this] { basePage->enterView(); }, [this] { basePage->leaveView(); },
                               [this] { basePage->enterEdit(); }, [this] { basePage->leaveEdit(); }, {}});
}

void Program::Parts::wireMainWindow()
{
    MainFormModules modules;
    modules.znt = &znt;
    modules.objects = &objectModule;
    modules.addresses = &addressModule;
    modules.reference = &ndiModule;
    modules.settings = &tools;
    modules.showConnectionDialog = [this] { widgets::execDialog(connectionDialog); };
    modules.startProgram = [](const QString& path) {
        // Only a program whose path ends in "compactor" starts maximized; for example
        // "tools/compactor" opens maximized and "tools/editor" opens normal.
        const bool maximized = path.endsWith(QLatin1String("compactor"));
        sys::launcher().startDetached(
            sys::LaunchRequest(path, {}, maximized ? sys::WindowShow::Maximized : sys::WindowShow::Normal));
    };
    modules.openDocument = [](const QString& path) { return widgets::openDocument(path); };
    modules.runReport = [this](const QString& item) { reportsModule->runItem(item); };
    modules.editPrintedTemplates = [this] { widgets::execDialog(*templateEditor); };

    mainForm = std::make_unique<TMainForm>(modules);
    about = std::make_unique<TAboutBox>(znt, mainForm.get());
    mainForm->setAboutAction([this] { widgets::execDialog(*about); });
    // From here on the connection calls the main window for opening, closing and progress.
    znt.setClients(mainForm.get());
    objectModule.list.setFilterSource([this] { return filterOf(*mainForm); });
    objectModule.list.setDateFilterSwitch([this] { mainForm->setFilterByDate(false); });
    objectModule.setProgressBar(mainForm->progressBar());
    // Builds a callback that runs the named report item. The name is kept as a pointer, so it must
    // be a string literal. It is converted only when the button is pressed.
    auto item = [this](const char* name) { return [this, name] { reportsModule->runItem(QString::fromLatin1(name)); }; };
    // The hooks are given in the order unlock, lock, export, import, then the reports "N2",
    // "MainItem5_1" and "N4". basePage must already exist, which means the page builder has run by
    // now.
    basePage->setHooks({[this] { mainForm->UnLock_Obj_BtnClick(); }, [this] { mainForm->Lock_Obj_BtnClick(); },
                        [this] { tlbExportObjectClick(); }, [this] { tlbImportObjectClick(); }, item("N2"), item("MainItem5_1"), item("N4")});
    wireTransfer();
}

void Program::Parts::wireTransfer()
{
    transferModule.setDialogParent(mainForm.get());
    transfer::TData_ImportExport::Dialogs dialogs;
    dialogs.newIdentifier = [this] { return objectWindows.newCode.ask(); };
    transferModule.setDialogs(dialogs);
}

void Program::Parts::tlbExportObjectClick()
{
    // With an empty list there is nothing to export, and no result is shown.
    if (!objectModule.list.hasRows())
        return;
    transferModule.ExportObjectToFile(objectModule.list.currentId());
    transferModule.showExportResult();
}

void Program::Parts::tlbImportObjectClick()
{
    // The import writes the new object's id here; it stays 0 if nothing was imported.
    double newId = 0;
    afterImport(transferModule.ImportObjectFromFile(newId), newId);
}

void Program::Parts::afterImport(int code, double newId)
{
    // Only code 0 repositions the list. For any other code the result message is still shown.
    if (code == 0) {
        // The list shows the imported object, as the object the program remembers.
        objectModule.LastActiveViewObject = newId;
        // The list is reopened before positioning, because the imported row is not in the old
        // query. Reopening alone would land on LastActiveViewObject, which was just set to the new
        // id.
        objectModule.list.ReOpenViewObj();
        objectModule.list.positionOn(newId);
    }
    transferModule.showImportResult();
}

void Program::openTransferFile(const QString& path)
{
    // The object list must be open: a closed database is opened (sign-in
    // included) first; an object being edited is left alone.
    TMainForm& window = mainForm();
    if (window.interfaceMode() == InterfaceMode::Clear)
        window.openBase();
    // The import is dropped silently if the database stayed closed (for example, sign-in was
    // cancelled) or an object is being edited.
    if (window.interfaceMode() != InterfaceMode::Obj_View)
        return;
    double newId = 0;
    parts_->afterImport(parts_->transferModule.ImportObjectFromPath(path, newId), newId);
}

void Program::Parts::loadSettings()
{
    // The settings window reads the file now and hands the saved values out.
    SettingsLinks links;
    // The settings window pushes its saved filter into the panel. readFilter is the reverse path,
    // used to take the panel's state back for saving.
    links.applyFilter = [this](bool byDate, bool oneExecutor, QDate from, QDate to) {
        mainForm->setFilterByDate(byDate);
        mainForm->setFilterOneExecutor(oneExecutor);
        mainForm->setFilterDates(from, to);
    };
    links.readFilter = [this](bool& byDate, bool& oneExecutor, QDate& from, QDate& to) {
        byDate = mainForm->filterByDate();
        oneExecutor = mainForm->filterOneExecutor();
        from = mainForm->filterDateFrom();
        to = mainForm->filterDateTo();
    };
    // The remembered object is shared with afterImport, so an import also changes what gets saved.
    links.setLastObject = [this](double id) { objectModule.LastActiveViewObject = id; };
    links.lastObject = [this] { return objectModule.LastActiveViewObject; };
    // Full or short names in every grid of the program, matched by field name.
    links.changeLengthName = [this](int setting) { reference::ChangeLengthNameIn(*mainForm, setting); };
    // The main window and the object module must exist before this call, because load applies the
    // values through the links at once.
    tools.load(links);
}

} // namespace app
