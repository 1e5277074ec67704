// A look at the printed reports in the whole program: the summary act's
// preview started from the "Звіти" menu with the "Автономні" report form,
// the template editor from the administration menu, and the designer it
// opens on the title page's template with the object's data. The screen is
// saved as pictures (app_printed_snapshot <folder>; run under xvfb-run).

#include "app/tests/SnapshotProgram.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>

#include "platform/report/ReportDesigner.h"

using app::testing::settle;

namespace {

void screen(QWidget& window, const QString& path)
{
    window.resize(1380, 860);
    window.move(0, 0);
    window.show();
    app::testing::saveScreen(path);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    app::testing::SnapshotProgram snapshot;
    app::Program& program = snapshot.program;
    widgets::ScriptedDialogRunner& dialogs = snapshot.dialogs;
    // The templates of the staged program folder.
    const reports::ReportTemplateFiles templates(QString::fromUtf8(TX_STAGE_DIR_DEFAULT));
    program.parts().printedForm->setFiles(templates);
    program.parts().templateEditor->setFiles(templates);
    program.parts().tools.values().InExcel = 2;
    app::TMainForm& window = snapshot.window();
    snapshot.signIn();

    dialogs.scriptNext(QStringLiteral("frReportPreview"), [&](QDialog& d) {
        if (auto* find = d.findChild<QLineEdit*>(QStringLiteral("findText")))
            find->setText(QStringLiteral("Петренко Марія Іванівна"));
        screen(d, folder + QStringLiteral("/printed_preview_from_menu.png"));
        d.accept();
    });
    window.action(QStringLiteral("MainItem5_1"))->trigger();

    dialogs.scriptNext(QStringLiteral("frmDesign_Report"), [&](QDialog& d) {
        d.show();
        d.move(400, 250);
        settle();
        app::testing::saveScreen(folder + QStringLiteral("/printed_template_editor.png"));
        d.findChild<QListWidget*>(QStringLiteral("ListBox_report"))->setCurrentRow(8);
        d.findChild<QPushButton*>(QStringLiteral("btnEdit"))->click();
        d.accept();
    });
    dialogs.scriptNext(QStringLiteral("frDesigner"), [&](QDialog& d) {
        static_cast<report::ReportDesigner&>(d).checkFit(); // the list under the page, as it stands a moment after opening
        screen(d, folder + QStringLiteral("/printed_designer_passport.png"));
        d.accept();
    });
    window.action(QStringLiteral("N7"))->trigger();
    snapshot.reportFailures();
    return 0;
}
