#pragma once
// The extractor: a new database that holds the bureau's own directories
// (owners, checking persons, executors, addresses, building names) and the
// customer name of the work database, made from the empty database that ships
// beside the tool.
//
// The new database is filled under a name beside the chosen file and takes
// the chosen name only when everything was copied: a failed run leaves no
// file that looks like a good database. Rows travel by column name; tables
// whose columns differ between the two databases refuse the run.

#include "tools/common/DatabaseEngine.h"
#include "tools/common/RunLog.h"
#include "tools/common/StageRunner.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tools {
class ToolDialogs;
}

namespace extractor {

namespace text {
inline constexpr char kApplicationTitle[] = "Експорт даних";
inline constexpr char kWindowTitle[] = "Експорт бази даних ЗНТ \"Vavezeruv\"";
inline constexpr char kStartHeader[] = "Розпочати процедуру експорту бази даних ЗНТ ";
inline constexpr char kStartComment[] = "Вкажіть шлях до екпортованої бази...";
inline constexpr char kFileDialogTitle[] = "Вкажіть шлях до екпортованої бази";
inline constexpr char kFileFilter[] = "база даних ЗНТ (*.fdb)";
inline constexpr char kHeader[] = "Експорт бази даних";
inline constexpr char kComment[] = "Йде процес експорту бази даних ЗНТ Vavezeruv ...";
inline constexpr char kCaption[] = "Експорт бази даних ЗНТ";
inline constexpr char kSuccessCaption[] = "Оновлення бази даних ЗНТ";
inline constexpr char kTemplateMissing[] = "Порушено структуру ЗНТ...";
inline constexpr char kCopyFailed[] = "Виникла помилка при копіюванні файла.";
inline constexpr char kServerOnly[] = "Експорт можливий лише на сервері.";
inline constexpr char kTargetIsWorkDatabase[] = "Нова база не може замінити робочу базу даних. Вкажіть інший файл.";
inline constexpr char kTargetMissing[] = "Не знайдено нової бази.";
inline constexpr char kUsersAttached[] =
    "До бази даних зараз підключені користувачі!\r\nЗапустіть експорт ще раз при відсутності підключень.";
inline constexpr char kNoExecutors[] = "Не знайдено жодного виконавця. Експорт не може бути продовжений";
inline constexpr char kFailed[] = "База даних не була експортована";
inline constexpr char kNoTargetLeft[] = "Файл %1 не створено.";
inline constexpr char kColumnOnlyInSource[] = "Стовпець %2 таблиці %1 є лише в робочій базі даних.";
inline constexpr char kColumnOnlyInTarget[] = "Стовпець %2 таблиці %1 є лише в порожній базі даних.";
inline constexpr char kCopyingTable[] = "Перенесення даних таблиці '%1'";
inline constexpr char kCopyingCustomer[] = "Перенесення назви замовника";
}

// The directories carried into the new database, in the order they are copied.
const QStringList& carriedTables();

// The columns of `table` that one database has and the other lacks; empty
// when both have the same columns (their order may differ).
struct ColumnMismatch {
    QStringList onlyInSource;
    QStringList onlyInTarget;
    bool empty() const { return onlyInSource.isEmpty() && onlyInTarget.isEmpty(); }
};
ColumnMismatch compareColumns(const QStringList& sourceColumns, const QStringList& targetColumns);

class Extractor {
public:
    // `templatePath`: the empty database; `targetPath`: the file to make.
    Extractor(tools::ToolDialogs& dialogs, QString templatePath, QString targetPath);
    ~Extractor();

    // What "Так" in the start dialog does: the template copied beside the
    // target. False (after its message) when the program must end.
    bool prepareTarget();

    // RunStages with the three stages; true when the target is in place.
    bool run(tools::StageView& view);

    const QString& targetPath() const { return targetPath_; }
    // Where the target is filled before it takes its name.
    QString pendingPath() const;
    int failedStage() const { return failedStage_; }

private:
    QList<tools::Stage> stages();
    bool checkFiles(tools::StageContext& context);
    bool connectDatabases(tools::StageContext& context);
    bool copyDirectories(tools::StageContext& context);

    bool copyTable(const QString& table, tools::StageContext& context);
    void copyCustomerName();
    bool putTargetInPlace();
    void addProgress(tools::StageContext& context, int step);
    void closeDatabases();
    void failureActions();

    tools::ToolDialogs& dialogs_;
    QString templatePath_;
    QString targetPath_;
    tools::RunLog log_;  // the stage runner needs one; this tool writes none
    int failedStage_ = 0;
    int progress_ = 0;

    std::optional<tools::ToolSettings> settings_;
    std::unique_ptr<tools::DatabaseEngine> engine_;
    std::optional<tools::DatabaseConnection> source_;
    std::optional<tools::DatabaseConnection> target_;
};

} // namespace extractor
