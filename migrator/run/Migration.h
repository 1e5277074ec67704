#pragma once
// The four stages of a migration, each a plain function answering success,
// and what happens after them. The caller runs them in order (stopping at
// the first failure) and then calls finishSuccess or finishFailure.
//
// The work database is never rebuilt in place. Stage 1 takes hold of it with
// the tools' DatabaseHold (only when nobody is attached; from then on nobody
// can attach until the run ends) and makes the safety copy zov_data.bkp;
// stage 2 builds the new database from the empty one in a file beside it;
// stages 3 and 4 fill that file, and the end of stage 4 puts it in place of
// the work database through the hold's guarded swap (copied beside, flushed,
// renamed in one step). A failure or a kill at any moment therefore leaves
// the work database either as it was or fully migrated.

#include "migrator/run/MigrationSettings.h"
#include "migrator/run/MigrationUi.h"
#include "tools/common/DatabaseEngine.h"
#include "tools/common/DatabaseHold.h"
#include "tools/common/RunLog.h"
#include "tools/common/StageRunner.h"
#include "platform/fb/Transaction.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace migrator {

class Migration {
public:
    Migration(QString migratorFolder, MigrationUi& ui, tools::RunLog& log);
    ~Migration();
    Migration(const Migration&) = delete;
    Migration& operator=(const Migration&) = delete;

    bool checkFiles();        // "Перевірка наявності необхідних файлів"
    bool connectDatabases();  // "Первірка підключення до серверу"
    bool copyDirectories();   // "Перенесення даних користувача в нову базу"
    bool copyObjects();       // "Перенесення об'єктів оцінки в нову базу", ending with the swap

    // After a failed stage: closes everything, removes the new database and
    // this run's safety copy; the work database was never touched.
    void finishFailure();
    // After success: closes what is still open.
    void finishSuccess();

    const MigrationPaths& paths() const { return paths_; }
    int objectsWritten() const { return objectsWritten_; }

private:
    bool readSettings();
    bool holdWorkDatabase();
    bool openOlderDatabases();
    bool restoreOlderBackups();
    bool createNewDatabase();
    bool copyAddresses(fb::Transaction& older, fb::Transaction& target);
    bool copyObjectRows();
    bool swapInNewDatabase();
    void appendToLog(const QString& entry);
    void closeAll();

    QString migratorFolder_;
    MigrationUi& ui_;
    tools::RunLog& log_;

    OlderSettings older_;
    sys::ConnectionSettings current_;
    std::unique_ptr<tools::DatabaseEngine> engine_;
    std::unique_ptr<tools::DatabaseHold> workHold_;
    MigrationPaths paths_;
    QString olderMainFile_;     // the file actually opened (restored from a backup when given one)
    QString olderArchiveFile_;
    std::unique_ptr<QTemporaryDir> restoreFolder_;

    fb::Attachment olderMain_;
    fb::Attachment olderArchive_;
    fb::Attachment target_;
    bool safetyCopyMade_ = false;
    bool newDatabaseMade_ = false;
    int objectsWritten_ = 0;
};

// The stage list with the labels of the window.
struct MigrationStage {
    QString label;
    std::function<bool()> step;
};
std::vector<MigrationStage> migrationStages(Migration& migration);

// One run through the tools' stage runner: the stages, then the failure
// actions (the interruption line, the log, the failure message, everything
// closed and the new file removed) or the success actions (the log, the
// success message). `dialogs` takes the text of a step that throws.
bool runMigration(Migration& migration, MigrationUi& ui, tools::StageView& view, tools::ToolDialogs& dialogs,
                  tools::RunLog& log);

} // namespace migrator
