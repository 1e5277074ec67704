// extractor: carries the bureau's directories and customer name into a new
// database made from the empty one that ships beside the tool.
//   extractor                        asks for the new file, then shows its stages
//   extractor --yes --output FILE    runs unattended (labels on stdout, messages on stderr)

#include "platform/sys/CommandLineHelp.h"
#include "platform/sys/FileOps.h"
#include "tools/common/StageWindow.h"
#include "tools/common/ToolProgram.h"
#include "tools/extractor/Extractor.h"
#include "tools/extractor/StartDialog.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

namespace {

constexpr char kHelp[] =
    "Використання: extractor [--yes] [--output ФАЙЛ]\n"
    "Створює нову базу даних з довідниками робочої бази (власники, перевіряючі, виконавці, адреси, назви\n"
    "об'єктів) і назвою замовника, на основі порожньої бази DATA/Zov_Data.fdb у теці програми.\n"
    "\n"
    "  --output ФАЙЛ  нова база даних (з --yes обов'язково); наявний файл замінюється лише після\n"
    "                 успішного експорту\n"
    "  --yes          без вікон і питань: назви етапів — у стандартний вивід, повідомлення — у потік\n"
    "                 помилок; код завершення 0 — успішно, 1 — ні\n"
    "  --help, --version\n"
    "\n"
    "Параметри підключення беруться з тих самих налаштувань, що й у програми tarvex.\n";

// Resolved against the program's folder, so the working directory plays no part.
QString templatePath()
{
    return QDir(sys::programFolder()).filePath(QStringLiteral("DATA/Zov_Data.fdb"));
}

int runWithWindows(QString target)
{
    tools::ToolDialogs dialogs(QString::fromUtf8(extractor::text::kCaption), false);
    // With no --output, the dialog proposes Zov_Data.fdb in the home folder.
    if (target.isEmpty()) target = QDir::home().filePath(QStringLiteral("Zov_Data.fdb"));
    extractor::StartDialog start(target);
    // Ні or closing the dialog ends with exit code 0 and makes no file.
    if (start.exec() != QDialog::Accepted) return 0;

    extractor::Extractor tool(dialogs, templatePath(), start.targetPath());
    if (!tool.prepareTarget()) return 1;

    using namespace extractor::text;
    tools::StageWindow window(QString::fromUtf8(kWindowTitle), QString::fromUtf8(kHeader), QString::fromUtf8(kComment));
    window.resize(560, 360);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    bool succeeded = false;
    // Queued at zero delay, the run starts once the event loop below is running and the window is
    // shown. Quitting from the lambda ends exec, so the run's result can become the exit code.
    QTimer::singleShot(0, &window, [&] {
        succeeded = tool.run(window);
        QCoreApplication::quit();
    });
    QApplication::exec();
    return succeeded ? 0 : 1;
}

int runUnattended(const QString& target)
{
    // An unattended run has no dialog to ask for a file; the program test expects exit code 2
    // here.
    if (target.isEmpty()) return tools::badArguments(QStringLiteral("--yes needs --output FILE"));
    tools::ToolDialogs dialogs(QString::fromUtf8(extractor::text::kCaption), true);
    extractor::Extractor tool(dialogs, templatePath(), target);
    if (!tool.prepareTarget()) return 1;
    tools::ConsoleStageView view;
    // Stage labels go to the console view; the exit code is 0 on success and 1 otherwise.
    return tool.run(view) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A non-negative status means help or version was answered, and the program ends with it.
    if (const int status = sys::answerHelpOrVersion(argc, argv, kHelp); status >= 0)
        return status;
    const bool unattended = tools::hasUnattendedFlag(argc, argv);
    auto app = tools::makeToolApplication(argc, argv, unattended);
    if (!unattended) QGuiApplication::setApplicationDisplayName(QString::fromUtf8(extractor::text::kApplicationTitle));

    QString target;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The unattended flag was already read by hasUnattendedFlag, so here it is only skipped.
        if (args[i] == QLatin1String(tools::kUnattendedFlag)) continue;
        // --output takes the next argument. As the last argument with no value, it falls through
        // to the unknown-argument error, and a repeated --output keeps the last value.
        if (args[i] == QLatin1String("--output") && i + 1 < args.size()) {
            target = args[++i];
            continue;
        }
        return tools::badArguments(QStringLiteral("unknown argument: ") + args[i]);
    }
    return unattended ? runUnattended(target) : runWithWindows(target);
}
