#pragma once
// One run of the migration: the stages in order, each announced in the run
// log as "[ label ]" and closed with "Виконано", then the success or the
// failure actions. The window and the unattended run both go through here.

#include "migrator/run/Migration.h"

#include <functional>

namespace migrator {

struct StageObserver {
    std::function<void(int index, const QString& label)> started;
    std::function<void(int index)> finished;
};

// Answers whether the run succeeded (the new database is in place).
bool runMigration(Migration& migration, MigrationUi& ui, RunLog& log, const StageObserver& observer = {});

} // namespace migrator
