/*
 * Rebuilds the work database through five stages that RunStages runs in order, each a member
 * method sharing the engine, the hold, the private folder, three paths and the copy's row counts.
 * checkFiles finds the database and makes the private folder, and makeWorkingCopy holds the work
 * database and copies it. backup saves the copy and records its rows, while restore rebuilds the
 * copy from that backup, validates it and compares rows. replaceWorkDatabase then swaps it in, and
 * since each stage relies on fields set earlier, the order in stages() must stay.
 */
#include "tools/compactor/Compactor.h"

#include "tools/common/LongStep.h"
#include "tools/common/PrivateFolder.h"
#include "tools/common/ToolDialogs.h"
#include "tools/common/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace compactor {
namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

QString notCompactedMessage(const QString& logPath)
{
    // The message puts CRLF breaks around the log file's path.
    return QStringLiteral("База даних не була оптимізована.\r\nДля встановлення причин просимо надіслати файл\r\n")
        + logPath + QStringLiteral("\r\nдо розробників");
}

} // namespace

Compactor::Compactor(tools::ToolDialogs& dialogs, QString logFolder)
    : dialogs_(dialogs), logFolder_(std::move(logFolder))
{
    // Every stop text the dialogs show also lands in log_, which failureActions writes to the log
    // file.
    dialogs_.logStopsTo(&log_);
}

Compactor::~Compactor()
{
    // A hold still kept when the compactor goes is released, so the work database is not left
    // held.
    if (hold_) hold_->release();
}

QString Compactor::logPath() const
{
    return QDir(logFolder_).filePath(u8(text::kLogFileName));
}

QList<tools::Stage> Compactor::stages()
{
    using C = tools::StageContext;
    return {
        {QStringLiteral("Перевірка наявності необхідних файлів"), [this](C& c) { return checkFiles(c); }},
        {QStringLiteral("Резервне копіювання старої БД"), [this](C& c) { return makeWorkingCopy(c); }},
        {QStringLiteral("Збереження даних"), [this](C& c) { return backup(c); }},
        {QStringLiteral("Перенесення даних користувача в нову базу"), [this](C& c) { return restore(c); }},
        {QStringLiteral("Заміна файла старої БД на файл оновленої"), [this](C& c) { return replaceWorkDatabase(c); }},
    };
}

bool Compactor::run(tools::StageView& view)
{
    tools::StageHooks hooks;
    view.setProgress(0);
    // Five stages at 20 each: after stage index 2 the bar shows 60, and after index 4 it shows
    // 100.
    hooks.afterStage = [](int index, tools::StageView& v) {
        v.setProgress(100);
        v.setProgress(20 * (index + 1));
    };
    hooks.onFailure = [this](int stage) { failureActions(stage); };
    // Resetting the QTemporaryDir removes the private folder together with its contents.
    hooks.onSuccess = [this] { privateFolder_.reset(); };
    hooks.successMessage = u8(text::kSuccess);
    const tools::StageOutcome outcome = tools::RunStages(stages(), view, log_, dialogs_, hooks);
    // This is 0 when no stage failed; otherwise it is the failed stage's number, counted from 1.
    failedStage_ = outcome.failedStage;
    return outcome.succeeded;
}

bool Compactor::checkFiles(tools::StageContext&)
{
    std::optional<tools::WorkingCopyStart> start = tools::startWorkingCopy(
        QStringLiteral("compactor"), {u8(text::kServerOnly), u8(text::kDatabaseMissing), u8(text::kCopyFailed)}, dialogs_);
    // An empty result means a check failed, so the stage fails and no field is set.
    if (!start) return false;
    workPath_ = start->workPath;
    engine_ = std::move(start->engine);
    privateFolder_ = std::move(start->privateFolder);
    copyPath_ = privateFolder_->filePath(u8(text::kWorkingCopyName));
    backupPath_ = privateFolder_->filePath(u8(text::kBackupName));
    return true;
}

bool Compactor::makeWorkingCopy(tools::StageContext& context)
{
    // The hold comes before the copy, so nobody can attach between the copy and the swap; a null
    // hold, as when a user is attached, fails this stage.
    hold_ = tools::holdWorkDatabase(*engine_, workPath_, log_, dialogs_);
    if (!hold_) return false;
    context.operation(workPath_);
    try {
        // The copy runs off the window thread; an exception it throws is caught here, logged and
        // answered with the copy-failed message.
        tools::runOffWindowThread([&] { hold_->copyTo(copyPath_); });
    } catch (const std::exception& e) {
        log_.append(QString::fromLocal8Bit(e.what()));
        dialogs_.stop(u8(text::kCopyFailed));
        return false;
    }
    return true;
}

bool Compactor::backup(tools::StageContext& context)
{
    try {
        tools::runOffWindowThread([&] {
            ServiceRowCounts written;
            // The backup reads the copy, not the work database; each output line goes both to the
            // view and to the row counter.
            engine_->localServices().backup(copyPath_, backupPath_, [&](const QString& line) {
                context.operation(line);
                written.read(line);
            });
            // The backup read every row of the copy: its counts are the
            // copy's, unless its output did not give them all.
            rowsFromBackup_ = written.complete() && !written.counts().isEmpty();
            if (rowsFromBackup_) {
                rowsBefore_ = written.counts();
            } else {
                fb::Attachment copy = fb::Attachment::attach(engine_->localParams(copyPath_));
                rowsBefore_ = tools::countTableRows(copy);
            }
        });
    } catch (const fb::Error& e) {
        log_.append(e.message());
        // A partial backup file is removed; only login and network errors get a message of their
        // own, and other errors are only logged.
        QFile::remove(backupPath_);
        if (e.hasCode(fb::code::loginFailed) || e.hasCode(fb::code::networkError))
            dialogs_.stop(u8(tools::kConnectFailedMessage));
        return false;
    }
    return true;
}

void Compactor::keepBackupBesideDatabase()
{
    // The backup of a database that did not restore is what the developers
    // need to see: it stays beside the work database, readable by its owner.
    const QString kept = QFileInfo(workPath_).absoluteDir().filePath(u8(text::kBackupName));
    // An older kept backup is removed first, so the copy starts fresh.
    QFile::remove(kept);
    try {
        tools::copyFileDurably(backupPath_, kept);
        QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
        log_.append(kept);
    } catch (const tools::HoldError& e) {
        log_.append(QString::fromLocal8Bit(e.what()));
    }
}

bool Compactor::restore(tools::StageContext& context)
{
    // Declared outside the thread, so rowsAfterRestore can use the counts afterwards.
    ServiceRowCounts restored;
    try {
        tools::runOffWindowThread([&] {
            QStringList errors;
            engine_->localServices().restore(backupPath_, copyPath_, true, [&](const QString& line) {
                context.operation(line);
                restored.read(line);
                if (line.contains(QStringLiteral("ERROR"))) errors << line;
            });
            // A restore that cannot activate an index reports it only in its
            // output and leaves the new file offline.
            if (!errors.isEmpty()) throw fb::Error(errors.join(u'\n'));
        });
    } catch (const fb::Error& e) {
        log_.append(e.message());
        keepBackupBesideDatabase();
        return false;
    }
    // The backup is removed only once the restore has succeeded.
    QFile::remove(backupPath_);

    QStringList report;
    bool valid = false;
    try {
        valid = tools::runOffWindowThread([&] {
            auto services = engine_->localServices();
            return tools::validateDatabase(services, copyPath_, &report);
        });
    } catch (const fb::Error& e) {
        // A validation error joins the report and valid stays false, so it fails like an invalid
        // file.
        report << e.message();
    }
    if (!valid) {
        for (const QString& line : report)
            if (line.contains(QStringLiteral("ERROR")) || !line.contains(QStringLiteral(" is ok"))) log_.append(line);
        dialogs_.stop(u8(text::kValidationFailed));
        return false;
    }

    QStringList differences;
    try {
        fb::Attachment rebuilt = fb::Attachment::attach(engine_->localParams(copyPath_));
        differences = tools::rowCountDifferences(rowsBefore_, rowsAfterRestore(rebuilt, restored));
    } catch (const fb::Error& e) {
        // An error while counting is treated as a difference, so the stage fails.
        differences << e.message();
    }
    if (!differences.isEmpty()) {
        for (const QString& d : differences) log_.append(d);
        dialogs_.stop(u8(text::kRowsDiffer));
        return false;
    }
    return true;
}

// The rows of every table of the rebuilt file: the restore's own counts
// for the tables its catalogue holds (a table the restore named no rows for
// has none), or a count of every table when the counts before came from a
// count too, or the restore's output did not give them all.
tools::RowCounts Compactor::rowsAfterRestore(fb::Attachment& rebuilt, const ServiceRowCounts& restored) const
{
    if (!rowsFromBackup_ || !restored.complete()) return tools::countTableRows(rebuilt);
    tools::RowCounts rows;
    fb::Transaction tr(rebuilt, fb::TransactionOptions::readOnlyCommitted());
    for (const QString& table : tools::userTables(tr)) rows.insert(table, restored.counts().value(table, 0));
    // A table the restore filled but the catalogue does not hold shows as a difference.
    for (auto it = restored.counts().cbegin(); it != restored.counts().cend(); ++it)
        if (!rows.contains(it.key())) rows.insert(it.key(), it.value());
    // The read-only transaction is committed once the catalogue has been read.
    tr.commit();
    return rows;
}

bool Compactor::replaceWorkDatabase(tools::StageContext& context)
{
    // The view shows the work database's path during the swap.
    context.operation(workPath_);
    return tools::swapInWorkingCopy(hold_, copyPath_, log_, dialogs_);
}

void Compactor::failureActions(int stageNumber)
{
    // The copy is abandoned before the private folder it lives in is removed.
    tools::abandonWorkingCopy(hold_, copyPath_, log_);
    privateFolder_.reset();
    log_.append(u8(text::kInterrupted));
    log_.write(logPath());
    // Failures at stages 3 to 5 (saving data, restore and swap) add a message naming the log file;
    // stages 1 and 2 show only their own stop text.
    if (stageNumber >= 3 && stageNumber <= 5) dialogs_.information(notCompactedMessage(logPath()));
}

} // namespace compactor
