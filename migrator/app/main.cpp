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
#include "tools/common/ToolProgram.h"

int main(int argc, char** argv)
{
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
