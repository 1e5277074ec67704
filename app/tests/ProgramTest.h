#pragma once
// The whole program on a fresh copy of the demo database, as a workstation
// starts it: the connection settings name the test's database, messages and
// dialogs are scripted. A test prepares the database first, then starts the
// program and signs in.

#include "app/main/Program.h"
#include "db/testing/TestDatabase.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace app::testing {

class ProgramTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        program.reset();
        qunsetenv("TX_SETTINGS_DIR");
    }

    // Settings of the test's own, naming its database; then the program.
    void startProgram()
    {
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        sys::ConnectionSettings s;
        s.PathToBase = database.path();
        s.UserName = QStringLiteral("SYSDBA");
        ASSERT_TRUE(sys::saveConnectionSettings(s));
        program = std::make_unique<Program>(sys::DefaultSettingsFile(settingsDir.filePath(QStringLiteral("znt_default.ini"))));
    }

    // The bureau's name, asked while the database has none.
    void scriptBureauName()
    {
        dialogs.scriptNext(QStringLiteral("frmInputCostumer"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EditCustomer"))->setText(QStringLiteral("БТІ"));
            d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
        });
    }

    // The sign-in of the executor first in the list (the demo administrator).
    void scriptSignIn(const QString& password = QStringLiteral("admin"))
    {
        dialogs.scriptNext(QStringLiteral("frmConnectUser"), [password](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(password);
            d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
        });
    }

    QTemporaryDir settingsDir;
    db::testing::TestDatabase database;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installDialogs{dialogs};
    std::unique_ptr<Program> program;
};

} // namespace app::testing
