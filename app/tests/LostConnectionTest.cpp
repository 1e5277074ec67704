// Losing the database while the program works, through the test server with
// an ordinary login: the server's administrator deletes the program's
// attachment (as when the network drops or the server restarts), or shuts
// the database as the maintenance tools do. Each is said once, by what it
// is, on the path where it is met — at start, on the list's refresh, at
// "Закрити БД" — and outside the object editor the database is then closed
// so that "Відкрити БД" works again. Skipped without a server.

#include "app/main/Application.h"
#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/ProgramParts.h"
#include "db/errors/ErrorTranslator.h"
#include "db/testing/ServerDatabaseTest.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace app {
namespace {

using widgets::MessageKind;

const QString kLost = QStringLiteral("Зв'язок з базою даних втрачено: сервер бази даних не відповідає, мережу перервано "
                                     "або підключення закрито на сервері.\nПрограма закрила базу даних: відкрийте її "
                                     "знову («Відкрити БД»), коли зв'язок відновиться.");

class LostConnectionTest : public db::testing::ServerDatabaseTest {
protected:
    void SetUp() override
    {
        ServerDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        login = std::make_unique<db::testing::ServerLogin>(*database, QStringLiteral("TXLOST"));
        exec(QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = 'БТІ'"));
        admin.reset(); // the database may be shut: nobody else is attached
        sys::ConnectionSettings s;
        s.ServerName = database->server().host;
        s.PathToBase = database->path();
        s.UserName = login->user();
        s.Password = login->password();
        ASSERT_TRUE(sys::saveConnectionSettings(s));
        program = std::make_unique<Program>(sys::DefaultSettingsFile(settingsDir.filePath(QStringLiteral("znt_default.ini"))));
    }
    void TearDown() override
    {
        if (database && shut) services().bringOnline(database->path());
        program.reset();
        login.reset();
        ServerDatabaseTest::TearDown();
    }

    fb::ServiceManager services() const
    {
        return fb::ServiceManager({database->server().host, database->server().user, database->server().password});
    }
    TMainForm& window() { return program->mainForm(); }
    db::Tdata_znt_form& znt() { return program->parts().znt; }

    // "Відкрити БД" signed in as the demo administrator.
    void openBase()
    {
        dialogs.scriptNext(QStringLiteral("frmConnectUser"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(QStringLiteral("admin"));
            d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
        });
        window().openBase();
    }
    // The server's administrator ends the program's attachment.
    void dropTheProgramsAttachment()
    {
        fb::Attachment boss = database->attach();
        fb::ScopedTransaction tr(boss);
        fb::execute(tr, QStringLiteral("delete from MON$ATTACHMENTS where MON$USER = :U"), {{QStringLiteral("U"), login->user()}});
        tr.commit();
    }
    // A maintenance tool holds the database (or a run of one was killed).
    void shutTheDatabase()
    {
        services().shutdownFull(database->path());
        shut = true;
    }
    QStringList stops() const
    {
        QStringList texts;
        for (const auto& m : messages.shown(MessageKind::Stop)) texts << m.text;
        return texts;
    }
    // The queued close after a loss runs when the event loop turns.
    void letTheWindowReact() { QCoreApplication::processEvents(); }

    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installDialogs{dialogs};
    std::unique_ptr<db::testing::ServerLogin> login;
    std::unique_ptr<Program> program;
    bool shut = false;
};

TEST_F(LostConnectionTest, ARefreshAfterTheAttachmentWasDroppedSaysSoOnceAndClosesTheDatabase)
{
    openBase();
    ASSERT_EQ(window().interfaceMode(), InterfaceMode::Obj_View) << stops().join(QLatin1Char('\n')).toStdString();
    dropTheProgramsAttachment();

    program->parts().basePage->refreshList();
    letTheWindowReact();
    EXPECT_EQ(stops(), QStringList{kLost});
    EXPECT_EQ(window().interfaceMode(), InterfaceMode::Clear);
    EXPECT_FALSE(znt().isConnected());

    // And back, without restarting.
    messages.reset();
    openBase();
    EXPECT_EQ(window().interfaceMode(), InterfaceMode::Obj_View);
    EXPECT_TRUE(stops().isEmpty()) << stops().join(QLatin1Char('\n')).toStdString();
}

TEST_F(LostConnectionTest, ClosingOverADroppedAttachmentSaysItOnceAndNothingElse)
{
    openBase();
    ASSERT_EQ(window().interfaceMode(), InterfaceMode::Obj_View);
    dropTheProgramsAttachment();
    window().closeBase();
    letTheWindowReact();
    EXPECT_EQ(stops(), QStringList{kLost}) << "not \"Помилка при передачі даних до серверу\"";
    EXPECT_EQ(window().interfaceMode(), InterfaceMode::Clear);
    EXPECT_FALSE(znt().isConnected());
}

// At start, on refresh and on close: the maintenance text, never a server
// fault.
TEST_F(LostConnectionTest, ADatabaseShutForMaintenanceIsNamedWhereverItIsMet)
{
    const QString shutText = db::databaseShutdownText();
    struct Step {
        const char* where;
        std::function<void()> meet; // with the database open, meet the shut database
    };
    const Step steps[] = {
        {"on refresh", [&] { program->parts().basePage->refreshList(); }},
        {"at \"Закрити БД\"", [&] { window().closeBase(); }},
        {"in the reference pane", [&] { window().SwitchInterface(InterfaceMode::Ndi); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        messages.reset();
        openBase();
        ASSERT_EQ(window().interfaceMode(), InterfaceMode::Obj_View) << stops().join(QLatin1Char('\n')).toStdString();
        dropTheProgramsAttachment();
        shutTheDatabase();
        step.meet();
        letTheWindowReact();
        EXPECT_EQ(stops(), QStringList{shutText});
        EXPECT_EQ(window().interfaceMode(), InterfaceMode::Clear);
        EXPECT_FALSE(znt().isConnected());

        // At start: the same text, not "Помилка підключення до сервера БД".
        messages.reset();
        window().openBase();
        EXPECT_EQ(stops(), QStringList{shutText});
        EXPECT_EQ(window().interfaceMode(), InterfaceMode::Clear);
        services().bringOnline(database->path());
        shut = false;
    }
}

// A loss that no module caught reaches the application-wide handler, which
// hands it to the connection module: said once, however often it is met.
TEST_F(LostConnectionTest, TheApplicationHandlerTellsALossOnce)
{
    openBase();
    ASSERT_EQ(window().interfaceMode(), InterfaceMode::Obj_View);
    dropTheProgramsAttachment();
    for (int i = 0; i < 2; ++i) {
        try {
            fb::selectValue(znt().transaction(), QStringLiteral("select count(*) from OBJ"));
            ADD_FAILURE() << "the dropped attachment answered";
        } catch (const std::exception& e) {
            TarvexApplication::ApplicationErrorHandler(e);
        }
    }
    letTheWindowReact();
    EXPECT_EQ(stops(), QStringList{kLost});
    EXPECT_EQ(window().interfaceMode(), InterfaceMode::Clear);
}

} // namespace
} // namespace app
