#pragma once
// The replenish tool: refills the address directories (districts, regions,
// settlements, streets) from workbooks the user prepared.
//
// The work database is held (nobody can attach) from the copy to the swap.
// Every table is refilled on a copy in a private folder of the run, in one
// transaction; the copy takes the work database's place only when every
// chosen table was refilled, so a bad workbook never changes the work
// database.

#include "tools/common/DatabaseEngine.h"
#include "tools/common/DatabaseHold.h"
#include "tools/common/RunLog.h"
#include "tools/common/StageRunner.h"
#include "tools/replenish/TableRows.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace tools {
class ToolDialogs;
}

namespace replenish {

namespace text {
inline constexpr char kWindowTitle[] = "ЗНТ Vavezeruv - поповення";
inline constexpr char kHeader[] = "Поповнення бази даних";
inline constexpr char kComment[] = "Йде процесс поповнення бази даних ЗНТ Vavezeruv ...";
inline constexpr char kCaption[] = "Поповнення бази ЗНТ Vavezeruv ";
inline constexpr char kStartQuestion[] = "Розпочати процедуру поповнення бази даних ЗНТ Vavezeruv?";
inline constexpr char kServerOnly[] = "Поповнення можливе лише на сервері.";
inline constexpr char kSettingsFailed[] = "Помилка при поповненні бази даних!";
inline constexpr char kDatabaseMissing[] = "База даних не знайдена.";
inline constexpr char kCopyFailed[] = "Не вдається скопіювати файл бази даних.";
inline constexpr char kFillFailed[] = "Помилка при поповненні бази даних!";
inline constexpr char kEmptyCell[] = "Невірний формат таблиці - порожнє поле.";
inline constexpr char kNoRows[] = "Таблиця порожня або невірний формат.";
inline constexpr char kBadFormat[] = "Невірний формат таблиці.";
inline constexpr char kNothingChosen[] = "Жодна з таблиць не була поповнена.";
inline constexpr char kInterrupted[] = "Поповнення перервано!";
inline constexpr char kSuccess[] = "База даних була поповнена успішно.";
inline constexpr char kLogFileName[] = "ERROR_IMP.LOG";
inline constexpr char kWorkingCopyName[] = "Zov_Copy.fdb";
inline constexpr char kFileDialogTitle[] = "Оберіть файл з даними в форматі Excell";
inline constexpr char kFileDialogFilter[] = "Excell Workbooks (*.XLS *.xls *.xlsx *.XLSX)";
}

// Asked for each table the user agreed to fill: the workbook's path, or an
// empty text when the choice was cancelled.
using WorkbookChooser = std::function<QString(const AddressTable& table)>;

class Replenish {
public:
    // `logFolder`: where ERROR_IMP.LOG is written when stage 3 fails.
    Replenish(tools::ToolDialogs& dialogs, QString logFolder, WorkbookChooser chooseWorkbook);
    ~Replenish();

    // The window's pauses after a label and after a stage (none by default).
    void setPauses(int milliseconds) { pauseMs_ = milliseconds; }

    bool run(tools::StageView& view);

    QList<tools::Stage> stages();
    const tools::RunLog& log() const { return log_; }
    QString logPath() const;
    int failedStage() const { return failedStage_; }

private:
    bool checkFiles(tools::StageContext& context);
    bool makeWorkingCopy(tools::StageContext& context);
    bool fillTables(tools::StageContext& context);
    bool fillTable(tools::DatabaseConnection& connection, const AddressTable& table, const QString& workbook);
    bool replaceWorkDatabase(tools::StageContext& context);

    void failureActions(int stageNumber);
    void pause() const;

    tools::ToolDialogs& dialogs_;
    QString logFolder_;
    WorkbookChooser chooseWorkbook_;
    tools::RunLog log_;
    int failedStage_ = 0;
    int pauseMs_ = 0;
    bool workbookChosen_ = false;

    std::unique_ptr<tools::DatabaseEngine> engine_;
    std::unique_ptr<tools::DatabaseHold> hold_;
    std::unique_ptr<QTemporaryDir> privateFolder_;
    QString workPath_, copyPath_;
};

} // namespace replenish
