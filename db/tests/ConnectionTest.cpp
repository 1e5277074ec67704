/*
 * Tests the connection module Tdata_znt_form and its setup dialog against a fresh local copy of
 * the work database, with messages and dialogs scripted instead of shown. FakeClients stands for
 * the rest of the program and records every call in order, so tests can check which steps the
 * module takes and when. Each test gets its own settings folder through TX_SETTINGS_DIR, read back
 * by stored(). The session-counting test needs a Firebird server and is skipped without one.
 */
#include "db/connection/ConnectionClients.h"
#include "db/connection/DataZnt.h"
#include "db/connection/DialogSetupConnection.h"
#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace db {
namespace {

using widgets::Answer;
using widgets::MessageKind;

// Records what the connection module asks of the rest of the program.
struct FakeClients : ConnectionClients {
    // Each entry is the call's name, with its argument for the progress and pending calls. The
    // three flags set what isEditingObject and the two open calls answer.
    QStringList calls;
    bool editing = false, objectsOpen = true, addressesOpen = true;
    bool isEditingObject() const override { return editing; }
    bool openObjectBase() override { calls << "openObjectBase"; return objectsOpen; }
    bool openAddressDirectories() override { calls << "openAddressDirectories"; return addressesOpen; }
    void prepareReferenceTables() override { calls << "prepareReferenceTables"; }
    void closeEditedObject() override { calls << "closeEditedObject"; }
    void closeObjectList() override { calls << "closeObjectList"; }
    void closeAddressDirectories() override { calls << "closeAddressDirectories"; }
    bool confirmLeavePage() override { calls << "confirmLeavePage"; return true; }
    bool saveObjectChanges() override { calls << "saveObjectChanges"; return true; }
    void cancelObjectChanges() override { calls << "cancelObjectChanges"; }
    void changesPendingChanged(bool p) override { calls << QStringLiteral("pending %1").arg(p); }
    int datasetsToOpen() const override { return 5; }
    void showProgress(int m) override { calls << QStringLiteral("showProgress %1").arg(m); }
    void stepProgress(int) override {}
    void hideProgress() override { calls << "hideProgress"; }
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings folder is a fresh empty temporary one, so every test starts with nothing
        // stored and writes only into its own folder.
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("TX_SETTINGS_DIR"); }

    sys::ConnectionSettings stored()
    {
        sys::ConnectionSettings s;
        sys::loadConnectionSettings(s);
        return s;
    }

    // Member order matters: each scoped installer follows the service it installs. It is therefore
    // installed after that service exists and removed before the service is destroyed.
    QTemporaryDir settingsDir;
    testing::TestDatabase database;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installDialogs{dialogs};
};

// With no stored path, Connect asks the settings dialog exactly once. The dialog's false ends
// Connect without any message.
TEST_F(ConnectionTest, NoStoredPathAsksForTheSettingsAndCancelIsSilent)
{
    Tdata_znt_form znt;
    int asked = 0;
    znt.setSettingsDialog([&] { ++asked; return false; });
    EXPECT_FALSE(znt.Connect());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The path names a file that does not exist. The failure is shown as a Stop message with the
// application caption, and no attachment is kept.
TEST_F(ConnectionTest, AFailedAttachIsReportedAndLeavesNothingAttached)
{
    Tdata_znt_form znt;
    znt.settings().PathToBase = settingsDir.filePath(QStringLiteral("missing.fdb"));
    EXPECT_FALSE(znt.Connect());
    EXPECT_FALSE(znt.isConnected());
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->kind, MessageKind::Stop);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Помилка підключення до сервера БД"));
    EXPECT_EQ(messages.last()->caption, QStringLiteral("ЗНТ оцінювача"));
}

// A server name of one character is taken as no server, so the local copy attaches. After
// Disconnect, both version texts are those of a detached module.
TEST_F(ConnectionTest, AOneCharacterServerNameMeansTheLocalEngine)
{
    Tdata_znt_form znt;
    znt.settings().ServerName = QStringLiteral("x");
    znt.settings().PathToBase = database.path();
    ASSERT_TRUE(znt.Connect());
    EXPECT_TRUE(znt.transaction().isActive());
    EXPECT_EQ(znt.GetDatabaseVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(znt.GetVersionText(), QStringLiteral("2.0.2.0"));
    znt.Disconnect();
    EXPECT_EQ(znt.GetDatabaseVersion(), QStringLiteral("База не відкрита"));
    EXPECT_EQ(znt.GetVersionText(), QStringLiteral("2.0"));
}

TEST_F(ConnectionTest, ADatabaseWithoutVersionRecordIsVersionOnePointOne)
{
    QTemporaryDir dir;
    fb::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("old.fdb"));
    // A brand-new database with no tables at all, detached at once so the module can attach it
    // alone.
    fb::Attachment::create(p).detach();
    Tdata_znt_form znt;
    znt.settings().PathToBase = p.database;
    ASSERT_TRUE(znt.Connect());
    EXPECT_EQ(znt.GetVersionText(), QStringLiteral("2.0.1.1"));
}

// A version record that is there but cannot be read is a failure, told to
// the user, never taken for an old database of version 1.1 or a bureau
// without a name.
TEST_F(ConnectionTest, AVersionRecordThatCannotBeReadIsAFailure)
{
    QTemporaryDir dir;
    fb::ConnectParams p;
    p.database = dir.filePath(QStringLiteral("odd.fdb"));
    {
        fb::Attachment odd = fb::Attachment::create(p);
        fb::Transaction tr(odd);
        fb::execute(tr, QStringLiteral("create table VERSION_INFO (MAJOR_VERSION integer)"));
        tr.commit();
        // Detached inside the block, so the file is free before the module attaches it.
        odd.detach();
    }
    Tdata_znt_form znt;
    znt.settings().PathToBase = p.database;
    ASSERT_TRUE(znt.Connect());
    // The failure reaches the caller as an fb::Error and the user as a Stop message with the
    // general prefix. No customer name is made up.
    EXPECT_THROW(znt.GetDatabaseVersion(), fb::Error);
    EXPECT_FALSE(znt.customerName().has_value());
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->kind, MessageKind::Stop);
    EXPECT_TRUE(messages.last()->text.startsWith(QStringLiteral("Виникла помилка "))) << messages.last()->text.toStdString();
    znt.Disconnect();
}

// The template stores no bureau name and the scripted dialog saves none, so the name is asked. The
// calls show the object base and the directories opened between the progress calls, and the
// reference tables prepared after them.
TEST_F(ConnectionTest, OpenDatabaseAsksTheBureauNameUntilOneIsSaved)
{
    FakeClients clients;
    Tdata_znt_form znt;
    znt.setClients(&clients);
    znt.settings().PathToBase = database.path();
    int asked = 0;
    znt.setCustomerDialog([&] { ++asked; });
    ASSERT_TRUE(znt.OpenDatabase());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(clients.calls, (QStringList{"showProgress 4", "openObjectBase", "openAddressDirectories", "hideProgress",
                                          "prepareReferenceTables"}));
    znt.Disconnect();
    EXPECT_FALSE(znt.saveCustomerName(QStringLiteral("not attached"))) << "refused while detached";
}

TEST_F(ConnectionTest, CustomerWindowSavesTheNameAndItIsNotAskedAgain)
{
    Tdata_znt_form znt;
    znt.settings().PathToBase = database.path();
    TfrmInputCostumer window(znt);
    znt.setCustomerDialog([&] { widgets::execDialog(window); });
    // Scripted once only: it types the name and presses YesBtn.
    dialogs.scriptNext(QStringLiteral("frmInputCostumer"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EditCustomer"))->setText(QStringLiteral("БТІ м. Полтава"));
        d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
    });
    ASSERT_TRUE(znt.OpenDatabase());
    EXPECT_EQ(znt.customerName(), QStringLiteral("БТІ м. Полтава"));
    znt.Disconnect();
    ASSERT_TRUE(znt.OpenDatabase()); // a second dialog would be unscripted and fail
    EXPECT_TRUE(dialogs.failures().isEmpty());
}

// When the address directories fail to open, OpenDatabase undoes what it started. It closes the
// directories, detaches, hides the progress last and never prepares the reference tables.
TEST_F(ConnectionTest, AFailingStepClosesTheDatabaseAgain)
{
    FakeClients clients;
    clients.addressesOpen = false;
    Tdata_znt_form znt;
    znt.setClients(&clients);
    znt.settings().PathToBase = database.path();
    znt.setCustomerDialog([] {});
    EXPECT_FALSE(znt.OpenDatabase());
    EXPECT_FALSE(znt.isConnected());
    EXPECT_TRUE(clients.calls.contains("closeAddressDirectories"));
    EXPECT_EQ(clients.calls.last(), QStringLiteral("hideProgress"));
    EXPECT_FALSE(clients.calls.contains("prepareReferenceTables"));
}

TEST_F(ConnectionTest, PendingFlagIsReportedOnlyWhenItChanges)
{
    FakeClients clients;
    Tdata_znt_form znt;
    znt.setClients(&clients);
    // The flag starts false, so this first false is no change and reports nothing. The repeated
    // true is dropped as well.
    znt.SetChangesPending(false);
    znt.SetChangesPending(true);
    znt.SetChangesPending(true);
    znt.SetChangesPending(false);
    EXPECT_EQ(clients.calls, (QStringList{"pending 1", "pending 0"}));
}

TEST_F(ConnectionTest, EditorDecidesLeavingApplyingAndCancelling)
{
    FakeClients clients;
    Tdata_znt_form znt;
    znt.setClients(&clients);
    // While nothing is edited, the three calls decide alone and touch no client: leaving is
    // allowed and there is nothing to apply.
    EXPECT_TRUE(znt.CanLeaveEdit());
    EXPECT_FALSE(znt.ApplyChanges());
    znt.CancelChanges();
    EXPECT_TRUE(clients.calls.isEmpty());
    // Once an object is edited, each call goes to the client in turn and returns what the client
    // answers.
    clients.editing = true;
    EXPECT_TRUE(znt.CanLeaveEdit());
    EXPECT_TRUE(znt.ApplyChanges());
    znt.CancelChanges();
    EXPECT_EQ(clients.calls, (QStringList{"confirmLeavePage", "saveObjectChanges", "cancelObjectChanges"}));
}

// ------------------------------------------------------------ the dialog

class SetupDialogTest : public ConnectionTest {
protected:
    // Fills every field the dialog reads. The radio button chooses local or remote, and the server
    // field is set even when local.
    void fill(QDialog& d, bool remote, const QString& server, const QString& path)
    {
        d.findChild<QRadioButton*>(remote ? "RadioButtonRemote" : "RadioButtonLocal")->setChecked(true);
        d.findChild<QLineEdit*>("EditServer")->setText(server);
        d.findChild<QLineEdit*>("EditPath")->setText(path);
        d.findChild<QLineEdit*>("EditUser")->setText(QStringLiteral("SYSDBA"));
        d.findChild<QLineEdit*>("EditPassword")->setText(QStringLiteral("secret"));
    }
    void click(QDialog& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }
};

// Test attaches with the typed values and stores them at once, so a later Cancel leaves them
// saved. A local connection stores an empty server name.
TEST_F(SetupDialogTest, SuccessfulTestSavesEvenWhenTheDialogIsCancelled)
{
    Tdata_znt_form znt;
    TDialogSetupConnection dialog(znt);
    dialogs.scriptNext(QStringLiteral("DialogSetupConnection"), [&](QDialog& d) {
        fill(d, false, QString(), database.path());
        click(d, "TestBtn");
        click(d, "CancelBtn");
    });
    EXPECT_EQ(widgets::execDialog(dialog), QDialog::Rejected);
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Тестове підключення до серверу встановлено."));
    EXPECT_EQ(stored().PathToBase, database.path());
    EXPECT_EQ(stored().Password, QStringLiteral("secret"));
    EXPECT_TRUE(stored().ServerName.isEmpty());
    EXPECT_FALSE(znt.isConnected()) << "the test attachment is detached again";
}

// Two failures in one session. First, remote without a server name is refused before any attach;
// then a local path to a missing file fails to attach. Each shows its message, neither closes the
// dialog, and nothing is stored.
TEST_F(SetupDialogTest, RemoteWithoutServerAndFailedAttachKeepTheDialogOpen)
{
    Tdata_znt_form znt;
    TDialogSetupConnection dialog(znt);
    dialogs.scriptNext(QStringLiteral("DialogSetupConnection"), [&](QDialog& d) {
        fill(d, true, QString(), database.path());
        click(d, "OKBtn");
        fill(d, false, QString(), settingsDir.filePath(QStringLiteral("nope.fdb")));
        click(d, "OKBtn");
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        click(d, "CancelBtn");
    });
    EXPECT_EQ(widgets::execDialog(dialog), QDialog::Rejected);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Не вказаний сервер."));
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Помилка зв'язку із сервером БД. Зверніться до адміністратора БД."));
    EXPECT_TRUE(stored().PathToBase.isEmpty());
}

TEST_F(SetupDialogTest, OkStoresTheValuesAndConnectUsesThem)
{
    Tdata_znt_form znt;
    TDialogSetupConnection dialog(znt);
    // Connect finds no stored path, so it runs this dialog. Pressing OK stores the values, and
    // Connect goes on with them without a message.
    znt.setSettingsDialog([&] { return widgets::execDialog(dialog) == QDialog::Accepted; });
    dialogs.scriptNext(QStringLiteral("DialogSetupConnection"), [&](QDialog& d) {
        fill(d, false, QString(), database.path());
        click(d, "OKBtn");
    });
    ASSERT_TRUE(znt.Connect());
    EXPECT_EQ(stored().PathToBase, database.path());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(SetupDialogTest, BrowsedPathStaysInMemoryAfterCancel)
{
    Tdata_znt_form znt;
    TDialogSetupConnection dialog(znt);
    // The file chooser is replaced, so Browse answers the test database's path without opening a
    // window.
    dialog.setFileChooser([&](const QString&) { return database.path(); });
    dialogs.scriptNext(QStringLiteral("DialogSetupConnection"), [&](QDialog& d) {
        click(d, "BrowseBtn");
        EXPECT_EQ(d.findChild<QLineEdit*>("EditPath")->text(), database.path());
        click(d, "CancelBtn");
    });
    widgets::execDialog(dialog);
    // Browse changes the module's settings in memory only. Cancel stores nothing, yet Connect in
    // the same program uses the browsed path.
    EXPECT_EQ(znt.settings().PathToBase, database.path());
    EXPECT_TRUE(stored().PathToBase.isEmpty());
    EXPECT_TRUE(znt.Connect());
}

// Other programs count by their rows of the session table: a bare
// attachment is no workstation, a silent one is gone after the timeout, and
// a clean exit removes the row at once.
TEST_F(ConnectionTest, OtherProgramsAreCountedByTheirSessions)
{
    if (!testing::ServerTestDatabase::serverAvailable())
        GTEST_SKIP() << "no Firebird server for this run";
    testing::ServerTestDatabase serverDb;
    // Points a program at the server copy with the server's credentials. The timeout is how long
    // this program waits before it counts another program's silent session as gone.
    auto connect = [&](Tdata_znt_form& program, int timeoutSeconds) {
        program.settings().ServerName = serverDb.server().host;
        program.settings().PathToBase = serverDb.path();
        program.settings().UserName = serverDb.server().user;
        program.settings().Password = serverDb.server().password;
        program.settings().SessionTimeoutSeconds = timeoutSeconds;
        return program.Connect();
    };
    Tdata_znt_form znt;
    // znt uses a one-second timeout and the other program two minutes. The 1.5-second wait below
    // shows that znt's own timeout decides when znt counts the others.
    ASSERT_TRUE(connect(znt, 1));
    EXPECT_EQ(znt.OtherAttachmentsCount(), 0);
    fb::Attachment bare = serverDb.attach();
    EXPECT_EQ(znt.OtherAttachmentsCount(), 0) << "an attachment without a program";

    Tdata_znt_form other;
    ASSERT_TRUE(connect(other, 120));
    EXPECT_NE(other.sessions().id(), znt.sessions().id());
    EXPECT_EQ(znt.OtherAttachmentsCount(), 1);
    EXPECT_EQ(other.OtherAttachmentsCount(), 1);
    QThread::msleep(1500); // the other stays silent longer than this program's timeout
    EXPECT_EQ(znt.OtherAttachmentsCount(), 0);
    // touchSession marks the other program alive again, so it is counted once more until it
    // disconnects.
    ASSERT_TRUE(other.touchSession());
    EXPECT_EQ(znt.OtherAttachmentsCount(), 1);
    other.Disconnect();
    EXPECT_EQ(znt.OtherAttachmentsCount(), 0);
}

} // namespace
} // namespace db

