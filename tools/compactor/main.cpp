// compactor: rebuilds the work database through backup and restore.
//   compactor          asks, then shows its stages in a window
//   compactor --yes    runs unattended (labels on stdout, messages on stderr)

#include "platform/sys/FileOps.h"
#include "platform/sys/CommandLineHelp.h"
#include "tools/common/RunLog.h"
#include "tools/common/ToolProgram.h"
#include "tools/compactor/Compactor.h"

#include <QFileInfo>

namespace {

constexpr char kHelp[] =
    "Використання: compactor [--yes]\n"
    "Перевіряє та оптимізує робочу базу даних: резервна копія, відновлення, перевірка і заміна файлу бази.\n"
    "\n"
    "  --yes        без вікон і питань: назви етапів — у стандартний вивід, повідомлення — у потік\n"
    "               помилок; код завершення 0 — успішно, 1 — ні\n"
    "  --help, --version\n"
    "\n"
    "Параметри підключення беруться з тих самих налаштувань, що й у програми tarvex.\n";

} // namespace

int main(int argc, char** argv)
{
    // A non-negative status means help or version was asked for and answered, and the program ends
    // with it.
    if (const int status = sys::answerHelpOrVersion(argc, argv, kHelp); status >= 0)
        return status;
    using namespace compactor::text;
    const tools::StageProgramTexts texts{QString::fromUtf8(kWindowTitle), QString::fromUtf8(kHeader),
                                         QString::fromUtf8(kComment), QString::fromUtf8(kCaption),
                                         QString::fromUtf8(kStartQuestion)};
    // The body gets the view and dialogs that runStageProgram sets up and returns whether the run
    // succeeded; per the help text, the exit code is 0 on success and 1 otherwise.
    return tools::runStageProgram(argc, argv, texts, [](tools::StageView& view, tools::ToolDialogs& dialogs) {
        // Only the folder of the log path is kept: a program folder that cannot be written moves
        // the log to the per-user data folder.
        const QString logFolder =
            QFileInfo(tools::runLogPath(sys::programFolder(), QString::fromUtf8(kLogFileName))).absolutePath();
        compactor::Compactor compactor(dialogs, logFolder);
        return compactor.run(view);
    });
}
