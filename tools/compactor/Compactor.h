#pragma once
// The compactor: rebuilds the work database file through backup and restore.
//
// The work database is held (nobody can attach) from the moment it is
// copied until the rebuilt file has taken its place, so no user's change
// can fall between the copy and the swap. The copy, the backup file and the
// rebuilt file live in a private folder of the run. Before the swap the
// rebuilt file must validate clean and hold as many rows in every table as
// the copy of the work database did (as the backup counted the rows it read
// and the restore the rows it stored).

#include "tools/common/DatabaseChecks.h"
#include "tools/common/DatabaseEngine.h"
#include "tools/common/DatabaseHold.h"
#include "tools/common/RunLog.h"
#include "tools/common/StageRunner.h"
#include "tools/compactor/ServiceRowCounts.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace tools {
class ToolDialogs;
}

namespace compactor {

namespace text {
inline constexpr char kWindowTitle[] = "ЗНТ Vavezeruv - оптимізація";
inline constexpr char kHeader[] = "Оптимізація бази даних";
inline constexpr char kComment[] = "Йде процесс оптимізації бази даних ЗНТ Vavezeruv ...";
inline constexpr char kCaption[] = "Оптимізація бази ЗНТ Vavezeruv ";
inline constexpr char kStartQuestion[] = "Розпочати процедуру перевірки бази даних ЗНТ Vavezeruv?";
inline constexpr char kServerOnly[] = "Оптимізація можлива лише на сервері.";
inline constexpr char kDatabaseMissing[] = "База даних не знайдена.";
inline constexpr char kCopyFailed[] = "Не вдається скопіювати файл бази даних.";
inline constexpr char kValidationFailed[] = "Відновлена база даних не пройшла перевірку. Робоча база даних не змінена.";
inline constexpr char kRowsDiffer[] =
    "Кількість записів у відновленій базі даних відрізняється від робочої. Робоча база даних не змінена.";
inline constexpr char kInterrupted[] = "Оптимізацію перервано!";
inline constexpr char kSuccess[] = "База даних була оптимізована успішно.";
inline constexpr char kLogFileName[] = "ERROR_OPT.LOG";
inline constexpr char kWorkingCopyName[] = "DB_COPY.FDB";
inline constexpr char kBackupName[] = "ZOV_DATA.FBK";
}

class Compactor {
public:
    // `logFolder`: where ERROR_OPT.LOG is written when a run fails.
    Compactor(tools::ToolDialogs& dialogs, QString logFolder);
    ~Compactor();

    // RunStages with the five stages; true on success.
    bool run(tools::StageView& view);

    QList<tools::Stage> stages();
    const tools::RunLog& log() const { return log_; }
    QString logPath() const;
    int failedStage() const { return failedStage_; }

private:
    bool checkFiles(tools::StageContext& context);
    bool makeWorkingCopy(tools::StageContext& context);
    bool backup(tools::StageContext& context);
    bool restore(tools::StageContext& context);
    bool replaceWorkDatabase(tools::StageContext& context);

    tools::RowCounts rowsAfterRestore(fb::Attachment& rebuilt, const ServiceRowCounts& restored) const;
    void failureActions(int stageNumber);
    void keepBackupBesideDatabase();

    tools::ToolDialogs& dialogs_;
    QString logFolder_;
    tools::RunLog log_;
    int failedStage_ = 0;

    std::unique_ptr<tools::DatabaseEngine> engine_;
    std::unique_ptr<tools::DatabaseHold> hold_;
    std::unique_ptr<QTemporaryDir> privateFolder_;
    QString workPath_, copyPath_, backupPath_;
    tools::RowCounts rowsBefore_;
    bool rowsFromBackup_ = false; // rowsBefore_ came from the backup's own counts
};

} // namespace compactor
