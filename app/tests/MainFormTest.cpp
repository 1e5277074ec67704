/*
 * Tests the main window's modes, menus and exit path against fake modules with no database, then
 * the default-settings dialog. MainFormTest builds a TMainForm from a MainFormModules bundle: fake
 * object, reference and settings modules, a real Tdata_znt_form, and a start callback routed to a
 * recording launcher. The connection object is then given the window as its client, so its flags
 * show on the window's actions. Both fixtures point TX_SETTINGS_DIR at a temporary folder and
 * unset it in TearDown. Dialogs and messages are answered by scripted runners that are installed
 * for the fixture's lifetime.
 */
#include "app/main/MainForm.h"
#include "app/settings/FrmTools.h"
#include "db/connection/DataZnt.h"
#include "platform/sys/ProcessLauncher.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace app {
namespace {

// Object module that opens and closes without a database, recording calls.
struct FakeObjects : modules::ObjectModule {
    // Names of the recorded calls in call order. The exit test looks for CloseEditObj here.
    QStringList calls;
    bool free = true;
    bool OpenDataBaseObj() override { calls << "OpenDataBaseObj"; return true; }
    // ReOpenViewObj and CloseViewObj set and clear view, so isViewOpen reports what the window
    // last did.
    bool ReOpenViewObj() override { calls << "ReOpenViewObj"; view = true; return true; }
    void CloseViewObj() override { calls << "CloseViewObj"; view = false; }
    bool isViewOpen() const override { return view; }
    bool ObjectIsFree() override { return free; }
    bool OpenObjectForEdit() override { calls << "OpenObjectForEdit"; edit = true; return true; }
    void CloseEditObj() override { calls << "CloseEditObj"; edit = false; }
    bool isEditOpen() const override { return edit; }
    bool hasPendingChanges() const override { return false; }
    // leave is the answer to the leave-page question. False plays the user pressing Cancel, which
    // keeps the window in Obj_Edit.
    bool ConfirmLeavePage() override { calls << "ConfirmLeavePage"; return leave; }
    bool SaveObjectChanges() override { return true; }
    void CancelObjectChanges() override {}
    bool hasListRows() const override { return rows; }
    // The default id of 5 is non-negative, so unlocking enters the editor. The edit test sets -1
    // to see the refusal.
    double currentListId() const override { return id; }
    void buildPages(QTabWidget* pane) override
    {
        // Four tabs, so the tests can check that only tab 0 shows while browsing and that tab 1
        // appears in the editor.
        for (int i = 0; i < 4; ++i) pane->addTab(new QWidget, QString::number(i));
    }
    void enterViewMode() override {}
    void leaveViewMode() override {}
    void enterEditMode() override {}
    void leaveEditMode() override {}
    void unlockCurrentObject() override { calls << "unlock"; }
    void changesPendingChanged(bool) override {}
    // Start state: nothing open, leaving is allowed and the list has rows.
    bool view = false, edit = false, leave = true, rows = true;
    double id = 5;
};

// Every call succeeds, and the reference pane is a blank widget.
struct FakeReference : modules::ReferenceModule {
    bool OpenDataBaseNdi() override { return true; }
    void CloseBaseNdi() override {}
    void PrepareTables() override {}
    QWidget* createPane(QWidget*) override { return new QWidget; }
};

struct FakeSettings : modules::SettingsModule {
    // Counts SaveParamsView calls. It stays 0 for an exit from Clear and becomes 1 after an exit
    // from the editor.
    int saved = 0;
    void showSettings() override {}
    void SaveParamsView() override { ++saved; }
    bool viewByDate() const override { return false; }
};

struct RecordingLauncher : sys::ProcessLauncher {
    QStringList started;
    // Records the program path and returns false, so the tools test can check that a failed start
    // shows no message.
    bool startDetached(const sys::LaunchRequest& r, qint64*) override { started << r.program; return false; }
};

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is built in this method, so everything it does with settings uses
        // the temporary folder.
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        modules.znt = znt.get();
        modules.objects = &objects;
        modules.settings = &settings;
        modules.reference = &reference;
        // The pid out-parameter is null because only the started path is checked.
        modules.startProgram = [this](const QString& p) { launcher.startDetached(sys::LaunchRequest(p), nullptr); };
        window = std::make_unique<TMainForm>(modules);
        // Done after construction, since the window must exist before it can be a client.
        znt->setClients(window.get());
    }
    void TearDown() override { qunsetenv("TX_SETTINGS_DIR"); }

    // Looks up an action by object name and reads whether it is enabled.
    bool enabled(const char* action) { return window->action(QString::fromLatin1(action))->isEnabled(); }

    QTemporaryDir settingsDir;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    // Declared before window, so the window is destroyed first while the connection object it
    // points to still lives.
    std::unique_ptr<db::Tdata_znt_form> znt = std::make_unique<db::Tdata_znt_form>();
    FakeObjects objects;
    FakeSettings settings;
    FakeReference reference;
    RecordingLauncher launcher;
    MainFormModules modules;
    std::unique_ptr<TMainForm> window;
};

TEST_F(MainFormTest, AdministrationFollowsTheRightsOfTheSignedInExecutor)
{
    // The administration menu MainItem6 should be enabled only in Obj_View with rights 1. It is
    // disabled in Clear and Ndi for both values.
    for (int rights : {0, 1}) {
        znt->CurrentRights = rights;
        window->SwitchInterface(InterfaceMode::Clear);
        EXPECT_FALSE(window->findChild<QMenu*>("MainItem6")->isEnabled());
        window->SwitchInterface(InterfaceMode::Obj_View);
        ASSERT_EQ(window->interfaceMode(), InterfaceMode::Obj_View);
        EXPECT_EQ(window->findChild<QMenu*>("MainItem6")->isEnabled(), rights == 1);
        EXPECT_FALSE(enabled("MainItem1_1"));
        EXPECT_TRUE(enabled("MainItem1_2"));
        // Only the list's tab while browsing.
        EXPECT_TRUE(window->objectPane()->isTabVisible(0));
        EXPECT_FALSE(window->objectPane()->isTabVisible(1));
        window->SwitchInterface(InterfaceMode::Ndi);
        EXPECT_FALSE(window->findChild<QMenu*>("MainItem6")->isEnabled());
    }
}

TEST_F(MainFormTest, EditingNeedsARowWithANonNegativeIdentifier)
{
    window->SwitchInterface(InterfaceMode::Obj_View);
    // A negative identifier is refused and the mode stays Obj_View. An id of 3 opens the editor
    // and shows tab 1.
    objects.id = -1;
    window->UnLock_Obj_BtnClick();
    EXPECT_EQ(window->interfaceMode(), InterfaceMode::Obj_View);
    objects.id = 3;
    window->UnLock_Obj_BtnClick();
    EXPECT_EQ(window->interfaceMode(), InterfaceMode::Obj_Edit);
    EXPECT_TRUE(window->objectPane()->isTabVisible(1));
    // Locking returns to browsing and closes the editor in the fake, which clears its edit flag.
    window->Lock_Obj_BtnClick();
    EXPECT_EQ(window->interfaceMode(), InterfaceMode::Obj_View);
    EXPECT_FALSE(objects.edit);
}

TEST_F(MainFormTest, ApplyAndCancelFollowThePendingFlag)
{
    // Apply starts disabled. Raising the pending flag on the connection object enables both Apply
    // and Cancel, and cancelChanges clears the flag again.
    EXPECT_FALSE(enabled("MainItem3_1"));
    znt->SetChangesPending(true);
    EXPECT_TRUE(enabled("MainItem3_1"));
    EXPECT_TRUE(enabled("MainItem3_2"));
    window->cancelChanges();
    EXPECT_FALSE(znt->ChangesPending());
    EXPECT_FALSE(enabled("MainItem3_2"));
}

TEST_F(MainFormTest, ClosingTheBaseFromTheEditorCanBeRefused)
{
    window->SwitchInterface(InterfaceMode::Obj_View);
    window->UnLock_Obj_BtnClick();
    objects.leave = false; // the user answers Cancel to "Прийняти зміни ?"
    window->closeBase();
    // The refused close leaves the editor open. The accepted one ends in Clear with MainItem1_1
    // enabled again.
    EXPECT_EQ(window->interfaceMode(), InterfaceMode::Obj_Edit);
    objects.leave = true;
    window->closeBase();
    EXPECT_EQ(window->interfaceMode(), InterfaceMode::Clear);
    EXPECT_TRUE(enabled("MainItem1_1"));
}

TEST_F(MainFormTest, ExitReleasesTheLockAndSavesSettingsOnlyOutsideClear)
{
    // Closing from Clear is accepted without saving settings.
    QCloseEvent inClear;
    QApplication::sendEvent(window.get(), &inClear);
    EXPECT_TRUE(inClear.isAccepted());
    EXPECT_EQ(settings.saved, 0);

    window->SwitchInterface(InterfaceMode::Obj_View);
    window->UnLock_Obj_BtnClick();
    // Closing from the editor closes the edit view and saves settings exactly once.
    QCloseEvent editing;
    QApplication::sendEvent(window.get(), &editing);
    EXPECT_TRUE(editing.isAccepted());
    EXPECT_TRUE(objects.calls.contains("CloseEditObj"));
    EXPECT_EQ(settings.saved, 1);
}

TEST_F(MainFormTest, ToolsStartFromTheProgramFolderAfterClosingTheBase)
{
    window->SwitchInterface(InterfaceMode::Obj_View);
    // MainItem6_2 first closes the base, giving Clear, and then starts one program whose path ends
    // in Utils/compactor.
    window->action(QStringLiteral("MainItem6_2"))->trigger();
    EXPECT_EQ(window->interfaceMode(), InterfaceMode::Clear);
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_TRUE(launcher.started[0].endsWith(QLatin1String("/Utils/compactor")));
    EXPECT_TRUE(messages.shown().isEmpty()) << "a tool that cannot start is not reported";
    // Static lookups: the action name N8 maps to a relative tool path, and help number 78 maps to
    // a file name.
    EXPECT_EQ(TMainForm::toolPath(QStringLiteral("N8")), QStringLiteral("Utils/extractor"));
    EXPECT_EQ(TMainForm::helpFile(78), QStringLiteral("Ind_BMR.mht"));
}

TEST_F(MainFormTest, AHelpDocumentThatCannotBeOpenedIsReported)
{
    // Help document 70 cannot be opened here, and a message starting "Виникла помилка " is
    // expected.
    window->OpenHelpDocument(70);
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_TRUE(messages.last()->text.startsWith(QStringLiteral("Виникла помилка ")));
}

// ------------------------------------------------------------ default settings window

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("TX_SETTINGS_DIR", dir.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("TX_SETTINGS_DIR"); }
    QTemporaryDir dir;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installDialogs{dialogs};
    // A standalone connection object that only supplies CurrentRights to the dialog.
    db::Tdata_znt_form znt;
};

TEST_F(SettingsWindowTest, AddressTabOnlyForRightsAndCancelKeepsMemory)
{
    Tfrm_tools tools(znt, sys::DefaultSettingsFile(dir.filePath(QStringLiteral("znt_default.ini"))));
    tools.load({});
    // With rights 0 tab 3 is hidden. Checking RadioInExcel2 and then cancelling leaves InExcel at
    // 1.
    znt.CurrentRights = 0;
    dialogs.scriptNext(QStringLiteral("frm_tools"), [](QDialog& d) {
        auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("PageControl"));
        EXPECT_FALSE(tabs->isTabVisible(3));
        d.findChild<QRadioButton*>(QStringLiteral("RadioInExcel2"))->setChecked(true);
        d.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    tools.showSettings();
    EXPECT_EQ(tools.values().InExcel, 1);
    tools.SaveParamsView(); // the end of the run takes the buttons as they stand
    EXPECT_EQ(sys::DefaultSettingsFile(dir.filePath(QStringLiteral("znt_default.ini"))).load().InExcel, 1);

    znt.CurrentRights = 1;
    // With rights 1 tab 3 shows, and the reopened dialog has RadioInExcel1 checked again, so the
    // cancelled choice was not kept.
    dialogs.scriptNext(QStringLiteral("frm_tools"), [](QDialog& d) {
        EXPECT_TRUE(d.findChild<QTabWidget*>(QStringLiteral("PageControl"))->isTabVisible(3));
        EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("RadioInExcel1"))->isChecked());
        d.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    tools.showSettings();
    // No scripted dialog reported a failure, so both scripts found their widgets.
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

TEST_F(SettingsWindowTest, AcceptSavesOrRefusesABadIndex)
{
    const QString path = dir.filePath(QStringLiteral("znt_default.ini"));
    // The C locale makes "1,5" a refused index and "1.25" an accepted one, whatever the machine's
    // locale.
    Tfrm_tools tools(znt, sys::DefaultSettingsFile(path, QLocale::c()));
    tools.load({});
    dialogs.scriptNext(QStringLiteral("frm_tools"), [](QDialog& d) {
        auto* index = d.findChild<QLineEdit*>(QStringLiteral("EditIndexBMR"));
        index->setText(QStringLiteral("1,5"));
        d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
        // The first OK with a bad index keeps the dialog open and shows exactly one message.
        EXPECT_TRUE(d.isVisible()) << "a bad index keeps the window open";
        index->setText(QStringLiteral("1.25"));
        d.findChild<QRadioButton*>(QStringLiteral("RadioDublicate1"))->setChecked(true);
        d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    // The second OK accepts the dialog. The saved file then holds 1.25 and DublicateAddress 1.
    EXPECT_EQ(widgets::execDialog(tools), QDialog::Accepted);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Невірно заданий індекс зміни БМР."));
    const sys::DefaultSettings saved = sys::DefaultSettingsFile(path, QLocale::c()).load();
    EXPECT_DOUBLE_EQ(saved.IndexBMR, 1.25);
    EXPECT_EQ(saved.DublicateAddress, 1);
}

} // namespace
} // namespace app
