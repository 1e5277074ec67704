// bundler: packs the work database into one zip file.
//   bundler                          asks, then packs with a small window
//   bundler --yes [--output FILE]    unattended; FILE instead of the setting

#include "tools/bundler/Bundler.h"
#include "tools/bundler/BundlerWindow.h"
#include "tools/common/ToolProgram.h"
#include "platform/sys/CommandLineHelp.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr char kHelp[] =
    "Використання: bundler [--yes [--output ФАЙЛ]]\n"
    "Пакує робочу базу даних в один zip-файл (типово DB_VALUE.ZIP у домашній папці).\n"
    "\n"
    "  --output ФАЙЛ  файл архіву замість указаного в налаштуваннях\n"
    "  --yes        без вікон і питань: назви етапів — у стандартний вивід, повідомлення — у потік\n"
    "               помилок; код завершення 0 — успішно, 1 — ні\n"
    "  --help, --version\n"
    "\n"
    "Параметри підключення беруться з тих самих налаштувань, що й у програми tarvex.\n";

} // namespace

int main(int argc, char** argv)
{
    // Help and version are answered before any application object is made; a negative status means
    // neither was asked for.
    if (const int status = sys::answerHelpOrVersion(argc, argv, kHelp); status >= 0)
        return status;
    const bool unattended = tools::hasUnattendedFlag(argc, argv);
    // The unattended flag is read from raw argv because the kind of application object depends on
    // it.
    auto app = tools::makeToolApplication(argc, argv, unattended);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        // The flag was handled already; any token other than --output with a following value is an
        // error.
        if (args[i] == QLatin1String(tools::kUnattendedFlag)) continue;
        if (args[i] == QLatin1String("--output") && i + 1 < args.size()) {
            output = args[++i];
            continue;
        }
        // A trailing --output without a value gets its own message; the program test expects exit
        // status 2 for an unknown argument.
        return tools::badArguments(args[i] == QLatin1String("--output") ? QStringLiteral("--output needs a file name")
                                                                        : QStringLiteral("unknown argument: ") + args[i]);
    }

    tools::ToolDialogs dialogs(QString::fromUtf8(bundler::text::kCaption), unattended);
    bundler::Bundler bundler(dialogs, output);
    if (unattended) {
        tools::ConsoleStageView view;
        // Unattended runs print their stages to the console and need no event loop.
        return bundler.run(view) ? 0 : 1;
    }
    // Declining the question is not a failure: the exit status is 0.
    if (!dialogs.confirm(QString::fromUtf8(bundler::text::kStartQuestion))) return 0;
    bundler::BundlerWindow window;
    window.show();
    window.placeOnScreen();
    bool succeeded = false;
    // The delay lets the event loop start and draw the window first; run blocks inside the
    // callback and then quits the loop so exec returns.
    QTimer::singleShot(100, &window, [&] {
        succeeded = bundler.run(window);
        QCoreApplication::quit();
    });
    app->exec();
    // succeeded stays false if the loop ends before the timer fires.
    return succeeded ? 0 : 1;
}
