/*
 * Wraps the steps a copy-based tool takes around its own work. startWorkingCopy runs the opening
 * checks and builds the engine and the private folder. holdWorkDatabase then takes the hold, and
 * the run ends either in swapInWorkingCopy or in abandonWorkingCopy. Every failure goes through
 * ToolDialogs::stop, with any detail written to the run log. The hold's unique_ptr is passed by
 * reference so that the swap and abandon steps can release it and reset it to null.
 */
#include "tools/common/WorkingCopy.h"

#include "tools/common/LongStep.h"
#include "tools/common/PrivateFolder.h"
#include "tools/common/RunLog.h"
#include "tools/common/ToolDialogs.h"
#include "tools/common/ToolSettings.h"

#include <QFile>
#include <QFileInfo>

namespace tools {

std::optional<WorkingCopyStart> startWorkingCopy(const QString& tool, const WorkingCopyTexts& texts,
                                                 ToolDialogs& dialogs)
{
    const ToolSettings settings = loadToolSettings();
    if (!runsOnDatabaseServer(settings.connection.ServerName)) {
        dialogs.stop(texts.serverOnly);
        return std::nullopt;
    }
    WorkingCopyStart start;
    start.workPath = settings.connection.PathToBase;
    if (start.workPath.isEmpty() || !QFileInfo(start.workPath).isFile()) {
        dialogs.stop(texts.databaseMissing);
        return std::nullopt;
    }
    start.engine = std::make_unique<DatabaseEngine>(settings);
    // Runs as soon as the engine exists and before the folder check, so even a run that then stops
    // has undone a killed run's hold.
    DatabaseHold::recoverInterrupted(*start.engine, start.workPath);
    start.privateFolder = makePrivateFolder(tool);
    if (!start.privateFolder) {
        dialogs.stop(texts.noPrivateFolder);
        return std::nullopt;
    }
    return start;
}

std::unique_ptr<DatabaseHold> holdWorkDatabase(DatabaseEngine& engine, const QString& workPath, RunLog& log,
                                               ToolDialogs& dialogs)
{
    DatabaseHold::Refusal refusal{};
    QString detail;
    // The refusal reason and the detail are filled only when no hold comes back; the reason, with
    // the users' message, chooses the text shown.
    std::unique_ptr<DatabaseHold> hold = DatabaseHold::take(engine, workPath, &refusal, &detail);
    if (!hold) {
        if (!detail.isEmpty()) log.append(detail);
        dialogs.stop(refusalMessage(refusal, QString::fromUtf8(kUsersAttachedMessage)));
    }
    return hold;
}

bool swapInWorkingCopy(std::unique_ptr<DatabaseHold>& hold, const QString& copyPath, RunLog& log,
                       ToolDialogs& dialogs)
{
    try {
        // When the replacement throws, the hold is left taken, and the caller still has to end it,
        // for example through abandonWorkingCopy.
        runOffWindowThread([&] { hold->replaceWith(copyPath, DatabaseHold::SourceUse::Move); });
    } catch (const HoldError& e) {
        log.append(QString::fromLocal8Bit(e.what()));
        dialogs.stop(QString::fromUtf8(kReplaceFailedMessage));
        return false;
    }
    hold->release();
    hold.reset();
    // The hold is ended before the delete. When the move left no file behind, deleteWorkingCopy
    // writes no log line.
    deleteWorkingCopy(copyPath, log);
    return true;
}

bool deleteWorkingCopy(const QString& copyPath, RunLog& log)
{
    // A missing or unnamed copy writes nothing to the log.
    if (copyPath.isEmpty() || !QFile::exists(copyPath)) return false;
    const bool deleted = QFile::remove(copyPath);
    log.append(QString::fromUtf8(deleted ? kCopyDeletedLine : kCopyNotDeletedLine));
    return deleted;
}

void abandonWorkingCopy(std::unique_ptr<DatabaseHold>& hold, const QString& copyPath, RunLog& log)
{
    // Also works with a null hold, as after holdWorkDatabase refused.
    deleteWorkingCopy(copyPath, log);
    if (hold) {
        hold->release();
        hold.reset();
    }
}

} // namespace tools
