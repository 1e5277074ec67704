/*
 * Makes the new database in two calls that must come in this order: prepareTarget copies the
 * template to a hidden pending file beside the target, then run hands three stages to
 * tools::RunStages. checkFiles loads settings_ and builds engine_, and connectDatabases opens
 * source_ and target_ with them. copyDirectories copies the carried tables and the customer name,
 * commits, closes both databases and renames the pending file onto the target. When a stage fails,
 * failureActions closes the connections and deletes the pending file, so an existing target keeps
 * its contents.
 */
#include "tools/extractor/Extractor.h"

#include "db/directories/DirectoryCopy.h"
#include "tools/common/LongStep.h"
#include "tools/common/ToolDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>

namespace extractor {
namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

// The checks end at 10, and the connection and each table copied with rows add 10 each. With all
// eight tables filled, the run ends at 10 + 10 + 8 × 10 = 100, and addProgress caps anything
// beyond.
constexpr int kStartProgress = 10;
constexpr int kStepProgress = 10;

} // namespace

// Built once on the first call; copyDirectories walks it in this order and stops at the first
// table that fails.
const QStringList& carriedTables()
{
    static const QStringList tables{
        QStringLiteral("OWNER"),   QStringLiteral("SUPERVISERS"), QStringLiteral("EXECUTORS"),
        QStringLiteral("REGIONS"), QStringLiteral("DISTRICTS"),   QStringLiteral("CITIES"),
        QStringLiteral("STREETS"), QStringLiteral("OBJ_NAMES"),
    };
    return tables;
}

// Each list is searched in the other with contains, so order plays no part: source A, B, C against
// target A, D gives onlyInSource B, C and onlyInTarget D.
ColumnMismatch compareColumns(const QStringList& sourceColumns, const QStringList& targetColumns)
{
    ColumnMismatch mismatch;
    for (const QString& c : sourceColumns)
        if (!targetColumns.contains(c)) mismatch.onlyInSource << c;
    for (const QString& c : targetColumns)
        if (!sourceColumns.contains(c)) mismatch.onlyInTarget << c;
    return mismatch;
}

// The target is made absolute once, so the work-database check, the pending name and the final
// rename all see the same full path.
Extractor::Extractor(tools::ToolDialogs& dialogs, QString templatePath, QString targetPath)
    : dialogs_(dialogs), templatePath_(std::move(templatePath)), targetPath_(QFileInfo(targetPath).absoluteFilePath())
{
}

Extractor::~Extractor()
{
    closeDatabases();
}

QString Extractor::pendingPath() const
{
    const QFileInfo target(targetPath_);
    // Same folder, leading dot, added suffix: /data/Export.fdb is filled as
    // /data/.Export.fdb.extracting, so the final rename stays within one folder.
    return target.dir().filePath(u'.' + target.fileName() + QStringLiteral(".extracting"));
}

bool Extractor::prepareTarget()
{
    if (!QFileInfo(templatePath_).isFile()) {
        dialogs_.stop(u8(text::kTemplateMissing));
        return false;
    }
    // An existing target stays as it is until the new one takes its place.
    const QString pending = pendingPath();
    // A pending file left by an earlier run is removed first because QFile::copy does not
    // overwrite; if either step fails, the copy-failed message is shown.
    if ((QFileInfo::exists(pending) && !QFile::remove(pending)) || !QFile::copy(templatePath_, pending)) {
        dialogs_.stop(u8(text::kCopyFailed));
        return false;
    }
    QFile::setPermissions(pending, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QList<tools::Stage> Extractor::stages()
{
    using C = tools::StageContext;
    return {
        {QStringLiteral("Перевірка наявності необхідних файлів"), [this](C& c) { return checkFiles(c); }},
        {QStringLiteral("Первірка підключення до серверу"), [this](C& c) { return connectDatabases(c); }},
        {QStringLiteral("Перенесення даних користувача в нову базу"), [this](C& c) { return copyDirectories(c); }},
    };
}

bool Extractor::run(tools::StageView& view)
{
    tools::StageHooks hooks;
    progress_ = 0;
    view.setProgress(0);
    hooks.onFailure = [this](int) { failureActions(); };
    hooks.onSuccess = [this] {
        // A separate ToolDialogs carries the success caption while keeping the run's unattended
        // setting.
        tools::ToolDialogs(u8(text::kSuccessCaption), dialogs_.unattended())
            .information(QStringLiteral("База даних була експортована успішно\r\nв файл ") + targetPath_
                         + QStringLiteral("."));
    };
    const tools::StageOutcome outcome = tools::RunStages(stages(), view, log_, dialogs_, hooks);
    failedStage_ = outcome.failedStage;
    return outcome.succeeded;
}

void Extractor::addProgress(tools::StageContext& context, int step)
{
    progress_ = std::min(100, progress_ + step);
    context.progress(progress_);
}

bool Extractor::checkFiles(tools::StageContext& context)
{
    settings_ = tools::loadToolSettings();
    if (!tools::runsOnDatabaseServer(settings_->connection.ServerName)) {
        dialogs_.stop(u8(text::kServerOnly));
        return false;
    }
    // The new database takes its name by replacing whatever file has it:
    // never the work database itself.
    const QString source = settings_->connection.PathToBase;
    // canonicalFilePath resolves links and relative parts, so the work database is caught under
    // another spelling of its path; the empty-source test keeps an unset path out of the
    // comparison.
    if (!source.isEmpty() && QFileInfo(source).canonicalFilePath() == QFileInfo(targetPath_).canonicalFilePath()) {
        dialogs_.stop(u8(text::kTargetIsWorkDatabase));
        return false;
    }
    // Only prepareTarget makes this file, so run without it ends here.
    if (!QFileInfo(pendingPath()).isFile()) {
        dialogs_.stop(u8(text::kTargetMissing));
        return false;
    }
    engine_ = std::make_unique<tools::DatabaseEngine>(*settings_);
    // The engine that opens the work database must open the new one too.
    if (QFileInfo(source).isFile()) QFile::setPermissions(pendingPath(), QFile::permissions(source));
    progress_ = kStartProgress;
    context.progress(progress_);
    return true;
}

bool Extractor::connectDatabases(tools::StageContext& context)
{
    source_ = tools::ConnectDatabase(engine_->connectParams(settings_->connection.PathToBase), dialogs_);
    // The target is opened only after the source, and the source must have no other attachments; a
    // failure at any of the three closes whatever did open.
    if (source_) target_ = tools::ConnectDatabase(engine_->connectParams(pendingPath()), dialogs_, true);
    if (!source_ || !target_ || !tools::CheckNoAttachments(*source_->attachment, dialogs_, u8(text::kUsersAttached))) {
        closeDatabases();
        return false;
    }
    addProgress(context, kStepProgress);
    return true;
}

bool Extractor::copyDirectories(tools::StageContext& context)
{
    // Nothing in the target is committed until every table and the customer name are in. A stop
    // returns with the transaction still open, and closeDatabases, reached through failureActions,
    // rolls it back before the file is deleted.
    try {
        for (const QString& table : carriedTables())
            if (!copyTable(table, context)) return false;
        context.operation(u8(text::kCopyingCustomer));
        copyCustomerName();
        target_->transaction->commit();
    } catch (const fb::Error& e) {
        // The failure message follows; the engine's own text goes to the
        // error stream for whoever investigates.
        std::fputs((e.message() + u'\n').toLocal8Bit().constData(), stderr);
        return false;
    }
    closeDatabases();
    return putTargetInPlace();
}

bool Extractor::copyTable(const QString& table, tools::StageContext& context)
{
    context.operation(u8(text::kCopyingTable).arg(table));
    fb::Transaction& source = *source_->transaction;
    fb::Transaction& target = *target_->transaction;

    const ColumnMismatch mismatch =
        compareColumns(db::tableColumns(source, table), db::tableColumns(target, table));
    // Any difference stops the run, naming the first source-only column if there is one, else the
    // first target-only one.
    if (!mismatch.onlyInSource.isEmpty() || !mismatch.onlyInTarget.isEmpty()) {
        const bool inSource = !mismatch.onlyInSource.isEmpty();
        dialogs_.stop(u8(inSource ? text::kColumnOnlyInSource : text::kColumnOnlyInTarget)
                          .arg(table, inSource ? mismatch.onlyInSource.first() : mismatch.onlyInTarget.first()));
        return false;
    }

    const int rows = fb::selectValue(source, QStringLiteral("select count(*) from %1").arg(table)).toInt();
    // An empty table is skipped without adding progress, except EXECUTORS, which must have at
    // least one row.
    if (rows == 0) {
        if (table == QLatin1String("EXECUTORS")) {
            dialogs_.stop(u8(text::kNoExecutors));
            return false;
        }
        return true;
    }
    // Table names are this tool's own; values travel as parameters.
    db::DirectoryCopier copier(source, target, table);
    tools::runOffWindowThread([&] { return copier.copy(); });
    addProgress(context, kStepProgress);
    return true;
}

void Extractor::copyCustomerName()
{
    const auto rows = fb::selectRows(*source_->transaction, QStringLiteral("select CUSTOMER_NAME from VERSION_INFO"));
    // Only a single VERSION_INFO row with a non-empty name is carried; otherwise the template's
    // own value stays.
    if (rows.size() != 1 || rows.front().at(0).toString().isEmpty()) return;
    fb::execute(*target_->transaction, QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = :NAME"),
                {{QStringLiteral("NAME"), rows.front().at(0)}});
}

bool Extractor::putTargetInPlace()
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and the rename replaces an
    // existing target file.
    std::filesystem::rename(QFile::encodeName(pendingPath()).toStdString(),
                            QFile::encodeName(targetPath_).toStdString(), error);
    if (error) {
        dialogs_.stop(u8(text::kCopyFailed));
        return false;
    }
    return true;
}

void Extractor::closeDatabases()
{
    // Closes the target first, then the source. Any engine error while rolling back or detaching
    // is swallowed, and the optional is emptied either way, so a second call does nothing.
    for (auto* connection : {&target_, &source_}) {
        if (!*connection) continue;
        try {
            if ((*connection)->transaction->isActive()) (*connection)->transaction->rollback();
            (*connection)->transaction.reset();
            (*connection)->attachment->detach();
        } catch (const fb::Error&) {
            // Closing after a failure: the file is removed next anyway.
        }
        connection->reset();
    }
}

void Extractor::failureActions()
{
    // Closing comes first so the pending file is detached before it is removed.
    closeDatabases();
    QFile::remove(pendingPath());
    dialogs_.stop(u8(text::kFailed) + QStringLiteral("\r\n") + u8(text::kNoTargetLeft).arg(targetPath_));
}

} // namespace extractor
