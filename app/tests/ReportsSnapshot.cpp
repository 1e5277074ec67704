// A look at the report menu, the object pane's report buttons and the
// settlement dialog: the whole program over a fresh database holding the
// prepared object, shown under a display, and the screen saved as pictures
// (app_reports_snapshot <folder>; run under xvfb-run).

#include "app/tests/SnapshotProgram.h"

#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

using app::testing::saveScreen;
using app::testing::settle;

namespace {

void screen(const QString& path) { saveScreen(path); }

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    app::testing::SnapshotProgram snapshot;
    app::Program& program = snapshot.program;
    app::TMainForm& window = snapshot.window();
    snapshot.signIn();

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
