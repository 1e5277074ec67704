// tarvex: the appraiser's workstation. Creates the program once, shows the
// splash and runs until the main window closes.

#include "app/main/Application.h"
#include "app/main/EndOnSignal.h"
#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/StartForm.h"
#include "platform/sys/SingleInstanceGuard.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/UkrainianTranslations.h"
#include "platform/widgets/WheelToArrowFilter.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kHelp[] =
    "Використання: tarvex [ФАЙЛ.gdb | --help | --version]\n"
    "Робоче місце оцінювача: оцінка вартості малоповерхових житлових будинків і споруд.\n"
    "\n"
    "Програма працює у вікні; друга копія, запущена поруч із першою, одразу\n"
    "завершується. Під час першого запуску \"Відкрити БД\" пропонує створити нову\n"
    "порожню робочу базу даних у теці даних користувача або вибрати наявну.\n"
    "\n"
    "ФАЙЛ.gdb — файл перенесення об'єкта: після відкриття бази даних програма\n"
    "імпортує його, як \"Імпорт об'єкту\" (так відкривається файл подвійним клацанням).\n"
    "\n"
    "Параметри:\n"
    "      --help       показати цю довідку і вийти\n"
    "      --version    показати версію і вийти\n"
    "\n"
    "Середовище:\n"
    "  TX_SETTINGS_DIR  тека з параметрами підключення та файлом znt_default.ini\n";

// Answers the exit status when the arguments ask for text instead of the
// window, or -1 to start the program (the toolkit's own options pass on).
int answerArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("tarvex 2.0.2.0\n", stdout);
            return 0;
        }
    }
    return -1;
}

// The transfer file the program was started with: the first argument that is
// not an option (the toolkit has taken its own options out by then).
QString transferFileArgument()
{
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& a : arguments)
        if (!a.startsWith(QLatin1Char('-'))) return a;
    return {};
}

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
    if (const int status = answerArguments(argc, argv); status >= 0)
        return status;

    // A second copy ends at once: no window, no message.
    sys::SingleInstanceGuard guard;
    if (!guard.tryAcquire())
        return 0;

    app::TarvexApplication application(argc, argv);
    if (!hasDisplay()) {
        std::fputs("tarvex: програмі потрібен графічний дисплей (X11 або Wayland)\n", stderr);
        return 1;
    }
    widgets::installUkrainianTranslations(application);
    // Every window carries its own Ukrainian caption. The plain program name
    // places the user's data folder (~/.local/share/tarvex) and ties the
    // windows to the menu entry tarvex.desktop. (A display name is left
    // unset: the window system would append it to every caption.)
    QApplication::setApplicationName(QStringLiteral("tarvex"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvex"));
    // The menu entry's icon, from the icon theme where the package installs it.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tarvex")));
    application.installEventFilter(new widgets::WheelToArrowFilter(&application));

    app::Program program;

    app::TStartForm splash;
    widgets::execDialog(splash);

    // Without a window manager (a bare X server) maximising does nothing: take the screen.
    app::TMainForm& window = program.mainForm();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    // A logout, a system shutdown or Ctrl+C ends the program as "Вихід" does.
    app::EndOnSignal endOnSignal(window);
    if (const QString file = transferFileArgument(); !file.isEmpty())
        QTimer::singleShot(0, &window, [&program, file] { program.openTransferFile(file); });
    return application.exec();
}
