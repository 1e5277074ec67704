// migrator: moves an older installation into the current database format.
//
//   migrator          asks "Розпочати процедуру оновлення бази даних ЗНТ
//                     Vavezeruv?", then shows the four stages in a window
//   migrator --yes    unattended: stage labels on standard output, messages
//                     on standard error, exit status 0 or 1
//
// Anything else is a bad argument (one line on standard error, status 2).

#include "migrator/mapping/MigrationTexts.h"
#include "migrator/run/FrameUi.h"
#include "migrator/run/Migration.h"
#include "platform/sys/FileOps.h"
#include "platform/sys/CommandLineHelp.h"
#include "tools/common/ToolProgram.h"

namespace {

constexpr char kHelp[] =
    "Використання: migrator [--yes]\n"
    "Переносить дані попереднього встановлення (версії бази 1.3–1.5 з архівом) у поточний формат бази.\n"
    "\n"
    "  --yes        без вікон і питань: назви етапів — у стандартний вивід, повідомлення — у потік\n"
    "               помилок; код завершення 0 — успішно, 1 — ні\n"
    "  --help, --version\n"
    "\n"
    "Параметри підключення беруться з тих самих налаштувань, що й у програми tarvex.\n";

} // namespace

int main(int argc, char** argv)
{
    if (const int status = sys::answerHelpOrVersion(argc, argv, kHelp); status >= 0)
        return status;
    using namespace migrator;
    const tools::StageProgramTexts frameTexts{texts::windowTitle, texts::headerCaption, texts::headerComment,
                                              texts::caption, texts::startQuestion};
    return tools::runStageProgram(argc, argv, frameTexts, [](tools::StageView& view, tools::ToolDialogs& dialogs) {
        FrameUi ui(view, dialogs);
        tools::RunLog log;
        Migration migration(sys::programFolder(), ui, log);
        return runMigration(migration, ui, view, dialogs, log);
    });
}
