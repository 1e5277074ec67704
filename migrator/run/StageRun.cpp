/*
 * Runs the migration's stages in order, logging each and telling the observer and the UI, and
 * sends the first failure, or a failing finishSuccess, through one shared failure path.
 */
#include "migrator/run/StageRun.h"

#include "migrator/mapping/MigrationTexts.h"

namespace migrator {
namespace {

bool fail(Migration& migration, MigrationUi& ui, RunLog& log)
{
    // The interruption line is appended before writing so the file ends with it; finishFailure
    // comes last, after the message is shown.
    log.append(texts::interrupted);
    log.write(migration.paths().runLog);
    ui.stop(texts::failure(migration.paths().runLog));
    migration.finishFailure();
    return false;
}

} // namespace

bool runMigration(Migration& migration, MigrationUi& ui, RunLog& log, const StageObserver& observer)
{
    const std::vector<MigrationStage> stages = migrationStages(migration);
    for (int i = 0; i < static_cast<int>(stages.size()); ++i) {
        const MigrationStage& stage = stages[static_cast<std::size_t>(i)];
        log.append(QStringLiteral("[ ") + stage.label + QStringLiteral(" ]"));
        if (observer.started)
            observer.started(i, stage.label);
        ui.setProgress(0);
        ui.keepAlive();
        // The first false stops the loop, so later stages never run and no Виконано line is
        // logged.
        if (!stage.step())
            return fail(migration, ui, log);
        log.append(QStringLiteral("Виконано"));
        ui.setOperation({});
        if (observer.finished)
            observer.finished(i);
        ui.keepAlive();
    }
    if (!migration.finishSuccess())
        return fail(migration, ui, log);
    ui.setProgress(100);
    log.write(migration.paths().runLog);
    ui.inform(texts::success);
    return true;
}

} // namespace migrator
