#pragma once
// The four stages of a migration, each a plain function answering success,
// and what happens after them. The caller runs them in order (stopping at
// the first failure) and then calls finishSuccess or finishFailure.
//
// The work database is never rebuilt in place. Stage 1 takes hold of it (an
// attachment of our own, made only when nobody else is attached, which keeps
// the server and other workstations away until the run ends) and makes the
// safety copy zov_data.bkp; stage 2 builds the new database from the empty
// one in a file beside it; stages 3 and 4 fill that file; only finishSuccess
// renames it over the work database, in one step. A failure or a kill at any
// moment therefore leaves the work database either as it was or fully
// migrated.

#include "migrator/run/MigrationSettings.h"
#include "migrator/run/MigrationUi.h"
#include "migrator/run/RunLog.h"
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
    Migration(QString migratorFolder, MigrationUi& ui, RunLog& log);
    ~Migration();
    Migration(const Migration&) = delete;
    Migration& operator=(const Migration&) = delete;

    bool checkFiles();        // "Перевірка наявності необхідних файлів"
    bool connectDatabases();  // "Первірка підключення до серверу"
    bool copyDirectories();   // "Перенесення даних користувача в нову базу"
    bool copyObjects();       // "Перенесення об'єктів оцінки в нову базу"

    // After the last stage: puts the new database in place. False when the
    // swap could not be made (the work database is then as it was).
    bool finishSuccess();
    // After a failed stage: closes everything, removes the new database and
    // the safety copy; the work database was never touched.
    void finishFailure();

    const MigrationPaths& paths() const { return paths_; }
    int objectsWritten() const { return objectsWritten_; }

private:
    bool readSettings();
    bool holdWorkDatabase();
    bool openOlderDatabases();
    bool restoreOlderBackups();
    bool createNewDatabase();
    bool copyAddresses(fb::Transaction& older, fb::Transaction& target);
    void closeAll();

    QString migratorFolder_;
    MigrationUi& ui_;
    RunLog& log_;

    OlderSettings older_;
    sys::ConnectionSettings current_;
    MigrationPaths paths_;
    QString olderMainFile_;     // the file actually opened (restored from a backup when given one)
    QString olderArchiveFile_;
    std::unique_ptr<QTemporaryDir> restoreFolder_;

    fb::Attachment workHold_;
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

} // namespace migrator
