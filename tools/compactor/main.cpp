// compactor: rebuilds the work database through backup and restore.
//   compactor          asks, then shows its stages in a window
//   compactor --yes    runs unattended (labels on stdout, messages on stderr)

#include "platform/sys/FileOps.h"
#include "tools/common/RunLog.h"
#include "tools/common/ToolProgram.h"
#include "tools/compactor/Compactor.h"

#include <QFileInfo>

int main(int argc, char** argv)
{
    using namespace compactor::text;
    const tools::StageProgramTexts texts{QString::fromUtf8(kWindowTitle), QString::fromUtf8(kHeader),
                                         QString::fromUtf8(kComment), QString::fromUtf8(kCaption),
                                         QString::fromUtf8(kStartQuestion)};
    return tools::runStageProgram(argc, argv, texts, [](tools::StageView& view, tools::ToolDialogs& dialogs) {
        const QString logFolder =
            QFileInfo(tools::runLogPath(sys::programFolder(), QString::fromUtf8(kLogFileName))).absolutePath();
        compactor::Compactor compactor(dialogs, logFolder);
        return compactor.run(view);
    });
}
