// tarvex: the appraiser's workstation.

#include "app/main/AboutBox.h"
#include "app/main/Application.h"
#include "app/main/MainForm.h"
#include "app/main/StartForm.h"
#include "db/connection/DataZnt.h"
#include "db/connection/DialogSetupConnection.h"
#include "platform/sys/ProcessLauncher.h"
#include "platform/sys/SingleInstanceGuard.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/DocumentOpener.h"
#include "platform/widgets/WheelToArrowFilter.h"

#include <QGuiApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    // A second copy ends at once: no window, no message.
    sys::SingleInstanceGuard guard;
    if (!guard.tryAcquire())
        return 0;

    app::TarvexApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ЗНТ оцінювача"));
    QApplication::setApplicationDisplayName(QStringLiteral("ЗНТ оцінювача"));
    application.installEventFilter(new widgets::WheelToArrowFilter(&application));

    db::Tdata_znt_form znt;
    db::TDialogSetupConnection connectionDialog(znt);
    db::TfrmInputCostumer customerWindow(znt);
    znt.setSettingsDialog([&] { return widgets::execDialog(connectionDialog) == QDialog::Accepted; });
    znt.setCustomerDialog([&] { widgets::execDialog(customerWindow); });

    app::MainFormModules modules;
    modules.znt = &znt;
    modules.showConnectionDialog = [&] { widgets::execDialog(connectionDialog); };
    modules.startProgram = [](const QString& path) {
        const bool maximized = path.endsWith(QLatin1String("compactor"));
        sys::launcher().startDetached(sys::LaunchRequest(path, {}, maximized ? sys::WindowShow::Maximized : sys::WindowShow::Normal));
    };
    modules.openDocument = [](const QString& path) { return widgets::openDocument(path); };

    app::TMainForm mainForm(modules);
    app::TAboutBox about(znt, &mainForm);
    modules.showAbout = [&] { widgets::execDialog(about); };
    znt.setClients(&mainForm);
    // The window keeps its own copy of the modules; give it the About box too.
    mainForm.setAboutAction([&] { widgets::execDialog(about); });

    app::TStartForm splash;
    widgets::execDialog(splash);

    // Without a window manager (a bare X server) maximising does nothing: take the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return application.exec();
}
