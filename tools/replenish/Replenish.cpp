/*
 * Runs the replenish tool as four stages through tools::RunStages: find the work database and a
 * private temporary folder, hold the work database and copy it there, refill the chosen address
 * tables on the copy in one transaction, then swap the copy in. Each stage stores what later
 * stages need in members (engine_, hold_, privateFolder_, workPath_, copyPath_), so the stages
 * work only in the order stages() lists them. Workbooks are read by readWorkbook through
 * runOffWindowThread. Any failed stage goes to failureActions, which drops the copy and, for the
 * filling stage, reports through the run log or a message.
 */
#include "tools/replenish/Replenish.h"

#include "platform/fb/Statement.h"
#include "tools/common/LongStep.h"
#include "tools/common/PrivateFolder.h"
#include "tools/common/ToolDialogs.h"
#include "tools/common/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace replenish {
namespace {

// Turns the UTF-8 constants of replenish::text into QString.
QString u8(const char* s) { return QString::fromUtf8(s); }

// The message shown after a failed filling stage with a chosen workbook; the parts are joined with
// \r\n so that logPath stands on a line of its own.
QString notReplenishedMessage(const QString& logPath)
{
    return QStringLiteral("База даних не була поповнена.\r\nДля встановлення причин просимо надіслати файл\r\n")
        + logPath + QStringLiteral("\r\nдо розробників");
}

// Builds one parameterised insert with a mark per column, in column order; CITIES, for example,
// gives INSERT INTO CITIES (DISTRICT_CODE, CODE, NAME) VALUES (?, ?, ?). fillTable binds each
// row's values to these marks by position.
QString insertSql(const AddressTable& table)
{
    QStringList marks;
    for (qsizetype i = 0; i < table.columns.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table.table, table.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// What reading a workbook ended with: the rows, or the stop message and the
// line for the run log.
struct ReadOutcome {
    TableRows rows;
    // Empty when the rows can be used; fillTable decides success by this field alone.
    QString message;
    QString logLine;
};

// Opening the sheet and reading it are separate steps so that their errors get different messages.
// A file that cannot be opened, such as a .xlsx that is no workbook, gives kFillFailed, with the
// path in the log line. An exception while reading cells gives kBadFormat. A problem that
// readTableRows reports is mapped to its own message, and its row and column become the log line.
ReadOutcome readWorkbook(const QString& path, const AddressTable& table)
{
    ReadOutcome out;
    std::unique_ptr<WorkbookSheet> sheet;
    try {
        sheet = WorkbookSheet::open(path);
    } catch (const std::exception& e) {
        out.message = u8(text::kFillFailed);
        out.logLine = path + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return out;
    }
    try {
        out.rows = readTableRows(*sheet, table);
    } catch (const std::exception& e) {
        out.message = u8(text::kBadFormat);
        out.logLine = QString::fromUtf8(e.what());
        return out;
    }
    // Problem::None returns with the message left empty; every other case breaks out so its detail
    // is logged.
    switch (out.rows.problem) {
    case TableRows::Problem::None: return out;
    case TableRows::Problem::EmptyCell: out.message = u8(text::kEmptyCell); break;
    case TableRows::Problem::NoRows: out.message = u8(text::kNoRows); break;
    case TableRows::Problem::BadValue: out.message = u8(text::kBadFormat); break;
    }
    out.logLine = out.rows.detail;
    return out;
}

} // namespace

// Hands log_ to the dialogs; the bad-workbook tests expect the shown stop message to appear in
// ERROR_IMP.LOG.
Replenish::Replenish(tools::ToolDialogs& dialogs, QString logFolder, WorkbookChooser chooseWorkbook)
    : dialogs_(dialogs), logFolder_(std::move(logFolder)), chooseWorkbook_(std::move(chooseWorkbook))
{
    dialogs_.logStopsTo(&log_);
}

// If hold_ still owns a hold when the tool is destroyed, it is released here, so the work database
// is not left held after an ended run.
Replenish::~Replenish()
{
    if (hold_) hold_->release();
}

QString Replenish::logPath() const
{
    return QDir(logFolder_).filePath(u8(text::kLogFileName));
}

// The titles shown in the window, in run order. Each lambda captures this, so the list must not
// outlive the tool. The tests see the hold failing as stage 2 and the filling as stage 3, which is
// the number that failureActions checks.
QList<tools::Stage> Replenish::stages()
{
    using C = tools::StageContext;
    return {
        {QStringLiteral("Перевірка наявності необхідних файлів"), [this](C& c) { return checkFiles(c); }},
        {QStringLiteral("Резервне копіювання старої БД"), [this](C& c) { return makeWorkingCopy(c); }},
        {QStringLiteral("Перенесення даних користувача в нову базу"), [this](C& c) { return fillTables(c); }},
        {QStringLiteral("Заміна файла старої БД на файл оновленої"), [this](C& c) { return replaceWorkDatabase(c); }},
    };
}

// A zero or negative pauseMs_ means no sleep.
void Replenish::pause() const
{
    if (pauseMs_ > 0) QThread::msleep(static_cast<unsigned long>(pauseMs_));
}

// Every stage starts at progress 0 and ends at 100, with a pause after each. On success only the
// private folder is dropped; on failure failureActions cleans up. The failed stage is kept for
// failedStage().
bool Replenish::run(tools::StageView& view)
{
    tools::StageHooks hooks;
    hooks.beforeStage = [this](int, tools::StageView& v) {
        v.setProgress(0);
        pause();
    };
    hooks.afterStage = [this](int, tools::StageView& v) {
        v.setProgress(100);
        pause();
    };
    hooks.onFailure = [this](int stage) { failureActions(stage); };
    hooks.onSuccess = [this] { privateFolder_.reset(); };
    hooks.successMessage = u8(text::kSuccess);
    const tools::StageOutcome outcome = tools::RunStages(stages(), view, log_, dialogs_, hooks);
    failedStage_ = outcome.failedStage;
    return outcome.succeeded;
}

// Stage 1. startWorkingCopy yields the work path, the engine and a private folder, or nothing,
// which fails the stage. copyPath_ lives inside that folder, so it must be set after
// privateFolder_.
bool Replenish::checkFiles(tools::StageContext&)
{
    std::optional<tools::WorkingCopyStart> start = tools::startWorkingCopy(
        QStringLiteral("replenish"), {u8(text::kServerOnly), u8(text::kDatabaseMissing), u8(text::kSettingsFailed)}, dialogs_);
    if (!start) return false;
    workPath_ = start->workPath;
    engine_ = std::move(start->engine);
    privateFolder_ = std::move(start->privateFolder);
    copyPath_ = privateFolder_->filePath(u8(text::kWorkingCopyName));
    return true;
}

// Stage 2. The hold is taken before the copy, so nobody can attach between the copy and the swap.
// With a user attached the hold comes back null and the stage fails before any table is asked. A
// std::exception from the copy is logged and ends the stage with kCopyFailed.
bool Replenish::makeWorkingCopy(tools::StageContext& context)
{
    hold_ = tools::holdWorkDatabase(*engine_, workPath_, log_, dialogs_);
    if (!hold_) return false;
    context.operation(workPath_);
    try {
        tools::runOffWindowThread([&] { hold_->copyTo(copyPath_); });
    } catch (const std::exception& e) {
        log_.append(QString::fromLocal8Bit(e.what()));
        dialogs_.stop(u8(text::kCopyFailed));
        return false;
    }
    return true;
}

// Stage 3. All tables share one connection to the copy and one transaction, so a failing table
// also undoes the tables filled before it. A table is skipped when the user declines it or the
// chooser returns an empty path. Progress moves by 25 per listed table; filling only REGIONS
// (index 1), for example, reports 50. The commit comes after the loop and only when a workbook was
// chosen.
bool Replenish::fillTables(tools::StageContext& context)
{
    std::optional<tools::DatabaseConnection> connection = tools::ConnectDatabase(engine_->localParams(copyPath_), dialogs_);
    if (!connection) return false;
    // Reset on every fill; failureActions reads it to choose between writing the log file and
    // showing kNothingChosen.
    workbookChosen_ = false;
    const QList<AddressTable>& tables = addressTables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        const AddressTable& table = tables[i];
        if (!dialogs_.confirm(QStringLiteral("Заповнити таблицю ") + table.caption + u'?')) continue;
        const QString workbook = chooseWorkbook_ ? chooseWorkbook_(table) : QString();
        if (workbook.isEmpty()) continue;
        workbookChosen_ = true;
        const QString operation = QStringLiteral("Перенесення даних таблиці '") + table.caption + u'\'';
        context.operation(operation);
        log_.append(operation);
        if (!fillTable(*connection, table, workbook)) {
            connection->transaction->rollback();
            return false;
        }
        context.progress(int(25 * (i + 1)));
        pause();
    }
    // Every table was declined or cancelled, so there is nothing to commit; the stage fails and
    // failureActions shows kNothingChosen.
    if (!workbookChosen_) {
        connection->transaction->rollback();
        return false;
    }
    try {
        connection->transaction->commit();
    } catch (const fb::Error& e) {
        log_.append(e.message());
        dialogs_.stop(u8(text::kFillFailed));
        return false;
    }
    return true;
}

// A non-empty message from readWorkbook means the read failed. Its log line, if any, is logged
// before the stop is shown. The caller rolls the transaction back.
bool Replenish::fillTable(tools::DatabaseConnection& connection, const AddressTable& table, const QString& workbook)
{
    const ReadOutcome read = tools::runOffWindowThread([&] { return readWorkbook(workbook, table); });
    if (!read.message.isEmpty()) {
        if (!read.logLine.isEmpty()) log_.append(read.logLine);
        dialogs_.stop(read.message);
        return false;
    }
    // All rows of the table go, the workbook's rows come; the first error
    // the database raises ends the table (and the run's transaction).
    try {
        // The DELETE comes first, then the same prepared insert runs once per row, with its
        // parameters cleared before each row is bound. A duplicate code (PK_REGIONS in the tests)
        // or a trigger exception raised by the DELETE arrives here as fb::Error.
        tools::runOffWindowThread([&] {
            fb::Transaction& tr = *connection.transaction;
            fb::execute(tr, QStringLiteral("DELETE FROM ") + table.table);
            fb::Statement insert(tr, insertSql(table));
            for (const QVariantList& row : read.rows.rows) {
                insert.clearParameters();
                for (int k = 0; k < row.size(); ++k) insert.set(k, row[k]);
                insert.execute();
            }
        });
    } catch (const fb::Error& e) {
        log_.append(e.message());
        dialogs_.stop(u8(text::kFillFailed));
        return false;
    }
    return true;
}

// Stage 4. Puts the copy in place of the work database through the hold taken in stage 2.
bool Replenish::replaceWorkDatabase(tools::StageContext& context)
{
    context.operation(workPath_);
    return tools::swapInWorkingCopy(hold_, copyPath_, log_, dialogs_);
}

// Runs for any failed stage. The copy and the private folder are dropped first, and kInterrupted
// is logged, so a log written afterwards ends with it. Only a failure of stage 3 says more: with a
// chosen workbook the log is written to logPath() and that path is shown; with none chosen,
// kNothingChosen is shown.
void Replenish::failureActions(int stageNumber)
{
    tools::abandonWorkingCopy(hold_, copyPath_, log_);
    privateFolder_.reset();
    log_.append(u8(text::kInterrupted));
    if (stageNumber != 3) return;
    if (workbookChosen_) {
        log_.write(logPath());
        dialogs_.information(notReplenishedMessage(logPath()));
    } else {
        dialogs_.information(u8(text::kNothingChosen));
    }
}

} // namespace replenish
