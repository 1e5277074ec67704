// A look at the report menu, the object pane's report buttons and the
// settlement dialog: the whole program over a fresh database holding the
// prepared object, shown under a display, and the screen saved as pictures
// (app_reports_snapshot <folder>; run under xvfb-run).

#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/ProgramParts.h"
#include "db/testing/TestDatabase.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reports/testing/ReportObject.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCheckBox>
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

void screen(const QString& path)
{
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
    app::TMainForm& window = program.mainForm();
    window.resize(1400, 900);
    window.move(0, 0);
    window.show();
    dialogs.scriptNext(QStringLiteral("frmConnectUser"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(QStringLiteral("admin"));
        d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
    });
    window.openBase();

    // The object list with the "Звіти" menu open.
    QMenu* menu = window.findChild<QMenu*>(QStringLiteral("MainItem5"));
    settle();
    menu->popup(window.menuBar()->mapToGlobal(window.menuBar()->actionGeometry(menu->menuAction()).bottomLeft()));
    screen(folder + QStringLiteral("/reports_menu_list.png"));
    menu->hide();

    // The object pane with its report buttons and the acts' submenu.
    window.UnLock_Obj_BtnClick();
    program.parts().paneController->activate(valuation::ObjectPaneController::LettersPage);
    menu->popup(window.menuBar()->mapToGlobal(window.menuBar()->actionGeometry(menu->menuAction()).bottomLeft()));
    settle();
    QMenu* acts = window.findChild<QMenu*>(QStringLiteral("MainItem5_2"));
    acts->popup(menu->mapToGlobal(menu->actionGeometry(acts->menuAction()).topRight()));
    screen(folder + QStringLiteral("/reports_menu_edit.png"));
    acts->hide();
    menu->hide();

    // The settlement dialog with one district's settlements.
    auto& dialog = *program.parts().settlementDialog;
    dialog.show(); // showing fills the lists afresh
    dialog.move(500, 300);
    settle();
    dialog.allSettlements()->setChecked(false);
    screen(folder + QStringLiteral("/reports_settlement_dialog.png"));
    dialog.hide();
    window.Lock_Obj_BtnClick();
    return 0;
}
