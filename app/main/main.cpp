// tarvex: the appraiser's workstation. Creates the program once, shows the
// splash and runs until the main window closes.

#include "app/main/Application.h"
#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/StartForm.h"
#include "platform/sys/SingleInstanceGuard.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/UkrainianTranslations.h"
#include "platform/widgets/WheelToArrowFilter.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

namespace {

// Qt's offscreen and minimal platforms draw nowhere: a workstation started
// there would wait for clicks nobody can make.
bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char** argv)
{
    // A second copy ends at once: no window, no message.
    sys::SingleInstanceGuard guard;
    if (!guard.tryAcquire())
        return 0;

    app::TarvexApplication application(argc, argv);
    if (!hasDisplay()) {
        std::fputs("tarvex: програмі потрібен графічний дисплей (X11 або Wayland)\n", stderr);
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("ЗНТ оцінювача"));
    widgets::installUkrainianTranslations(application);
    application.installEventFilter(new widgets::WheelToArrowFilter(&application));

    app::Program program;

    app::TStartForm splash;
    widgets::execDialog(splash);

    // Without a window manager (a bare X server) maximising does nothing: take the screen.
    app::TMainForm& window = program.mainForm();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return application.exec();
}
