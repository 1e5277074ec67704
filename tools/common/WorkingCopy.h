#pragma once
// The first two steps of a tool that changes the work database through a
// copy (the compactor, replenish): the opening checks, and the hold taken
// for the copy and the swap.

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

} // namespace tools
