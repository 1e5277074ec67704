#pragma once
// What the snapshot programs share: the whole program over a fresh database
// holding the prepared report object, its dialogs and messages scripted, the
// administrator signed in, and the screen saved as pictures (run under
// xvfb-run; a QApplication must exist first).

#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/ProgramParts.h"
#include "db/testing/TestDatabase.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reports/testing/ReportObject.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <iostream>

namespace app::testing {

// Lets the windows paint before the screen is read.
inline void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
}

// Saves the whole screen and prints the file's path.
inline void saveScreen(const QString& path)
{
    settle();
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}) != 0)
        std::cerr << "cannot save " << path.toStdString() << "\n";
    else
        std::cout << path.toStdString() << "\n";
}

class SnapshotProgram {
public:
    SnapshotProgram()
        : settingsReady_(useOwnSettings()),
          databaseReady_(prepareDatabase()),
          program(sys::DefaultSettingsFile(settingsDir_.filePath(QStringLiteral("znt_default.ini"))))
    {
    }

    TMainForm& window() { return program.mainForm(); }

    // Shows the main window and opens the base as the administrator.
    void signIn()
    {
        window().resize(1400, 900);
        window().move(0, 0);
        window().show();
        dialogs.scriptNext(QStringLiteral("frmConnectUser"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(QStringLiteral("admin"));
            d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
        });
        window().openBase();
    }

    // What the scripts did not expect, on standard error.
    void reportFailures() const
    {
        for (const QString& failure : dialogs.failures() + messages.failures()) std::cerr << failure.toStdString() << "\n";
    }

private:
    QTemporaryDir settingsDir_;
    db::testing::TestDatabase database_;
    bool settingsReady_;
    bool databaseReady_;

public:
    widgets::ScriptedMessageService messages;
    widgets::ScriptedDialogRunner dialogs;

private:
    widgets::ScopedMessageService installMessages_{messages};
    widgets::ScopedDialogRunner installDialogs_{dialogs};

public:
    Program program;

private:
    bool useOwnSettings()
    {
        qputenv("TX_SETTINGS_DIR", settingsDir_.path().toLocal8Bit());
        return true;
    }

    bool prepareDatabase()
    {
        {
            fb::Attachment att = database_.attach();
            fb::ScopedTransaction tr(att);
            reports::testing::writeReportObject(tr);
            tr.commit();
        }
        sys::ConnectionSettings s;
        s.PathToBase = database_.path();
        s.UserName = QStringLiteral("SYSDBA");
        sys::saveConnectionSettings(s);
        return true;
    }
};

} // namespace app::testing
