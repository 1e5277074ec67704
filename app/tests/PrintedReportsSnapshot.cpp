// A look at the printed reports in the whole program: the summary act's
// preview started from the "Звіти" menu with the "Автономні" report form,
// the template editor from the administration menu, and the designer it
// opens on the title page's template with the object's data. The screen is
// saved as pictures (app_printed_snapshot <folder>; run under xvfb-run).

#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/ProgramParts.h"
#include "db/testing/TestDatabase.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reports/testing/ReportObject.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <iostream>

namespace {

void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
}

void screen(QWidget& window, const QString& path)
{
    window.resize(1380, 860);
    window.move(0, 0);
    window.show();
    settle();
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}) != 0)
        std::cerr << "cannot save " << path.toStdString() << "\n";
    else
        std::cout << path.toStdString() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    QTemporaryDir settingsDir;
    qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
    db::testing::TestDatabase database;
    {
        fb::Attachment att = database.attach();
        fb::ScopedTransaction tr(att);
        reports::testing::writeReportObject(tr);
        tr.commit();
    }
    sys::ConnectionSettings s;
    s.PathToBase = database.path();
    s.UserName = QStringLiteral("SYSDBA");
    sys::saveConnectionSettings(s);

    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installDialogs{dialogs};
    app::Program program(sys::DefaultSettingsFile(settingsDir.filePath(QStringLiteral("znt_default.ini"))));
    // The templates of the staged program folder.
    const reports::ReportTemplateFiles templates(QString::fromUtf8(TX_STAGE_DIR_DEFAULT));
    program.parts().printedForm->setFiles(templates);
    program.parts().templateEditor->setFiles(templates);
    program.parts().tools.values().InExcel = 2;
    app::TMainForm& window = program.mainForm();
    window.resize(1400, 900);
    window.move(0, 0);
    window.show();
    dialogs.scriptNext(QStringLiteral("frmConnectUser"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(QStringLiteral("admin"));
        d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
    });
    window.openBase();

    dialogs.scriptNext(QStringLiteral("frReportPreview"), [&](QDialog& d) {
        screen(d, folder + QStringLiteral("/printed_preview_from_menu.png"));
        d.accept();
    });
    window.action(QStringLiteral("MainItem5_1"))->trigger();

    dialogs.scriptNext(QStringLiteral("frmDesign_Report"), [&](QDialog& d) {
        d.show();
        d.move(400, 250);
        settle();
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                      folder + QStringLiteral("/printed_template_editor.png")});
        d.findChild<QListWidget*>(QStringLiteral("ListBox_report"))->setCurrentRow(8);
        d.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
        d.accept();
    });
    dialogs.scriptNext(QStringLiteral("frDesigner"), [&](QDialog& d) {
        screen(d, folder + QStringLiteral("/printed_designer_passport.png"));
        d.accept();
    });
    window.action(QStringLiteral("N7"))->trigger();
    for (const QString& failure : dialogs.failures() + messages.failures()) std::cerr << failure.toStdString() << "\n";
    return 0;
}
