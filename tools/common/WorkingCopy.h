#pragma once
// What a tool that changes the work database through a copy (the compactor,
// replenish) does around its own work: the opening checks, the hold taken for
// the copy and the swap, the swap itself, and the end of a failed run.

#include "tools/common/DatabaseEngine.h"
#include "tools/common/DatabaseHold.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace tools {

class RunLog;
class ToolDialogs;

// The tool's own stop messages of the opening checks.
struct WorkingCopyTexts {
    QString serverOnly, databaseMissing, noPrivateFolder;
};

// What the opening checks found: the work database's file, its engine and the
// run's private folder (where the copy goes).
struct WorkingCopyStart {
    QString workPath;
    std::unique_ptr<DatabaseEngine> engine;
    std::unique_ptr<QTemporaryDir> privateFolder;
};

// Reads the settings and applies the server-only rule, checks that the work
// database's file exists, brings back a database a killed run left held, and
// makes the run's private folder. On a failed check the tool's stop message
// is shown and nothing is returned.
std::optional<WorkingCopyStart> startWorkingCopy(const QString& tool, const WorkingCopyTexts& texts,
                                                 ToolDialogs& dialogs);

// Holds the work database (nobody can attach until the hold ends). While
// users are attached, or when the hold fails, the users' message is shown,
// the detail goes to the log, and nothing is returned.
std::unique_ptr<DatabaseHold> holdWorkDatabase(DatabaseEngine& engine, const QString& workPath, RunLog& log,
                                               ToolDialogs& dialogs);

inline constexpr char kReplaceFailedMessage[] = "Не вдається замінити файл старої БД на файл оновленої БД.";
inline constexpr char kCopyDeletedLine[] = "Копія файла бази даних видалена.";
inline constexpr char kCopyNotDeletedLine[] = "Копія файла бази даних не видалена.";

// Puts the working copy in place of the work database through the hold, ends
// the hold and deletes what is left of the copy. A failed swap leaves the work
// database as it was, logs the reason and shows the replace message.
bool swapInWorkingCopy(std::unique_ptr<DatabaseHold>& hold, const QString& copyPath, RunLog& log,
                       ToolDialogs& dialogs);

// Deletes the working copy and says so in the run log; false when there was
// none or it could not be deleted.
bool deleteWorkingCopy(const QString& copyPath, RunLog& log);

// A failed run: the copy is deleted and a hold still taken is ended.
void abandonWorkingCopy(std::unique_ptr<DatabaseHold>& hold, const QString& copyPath, RunLog& log);

} // namespace tools
