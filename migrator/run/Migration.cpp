/*
 * Runs the migration as four stages, in order, through runMigration. checkFiles reads settings,
 * takes a hold on the work database and makes a safety copy. connectDatabases restores older
 * backups when given, attaches the older main and archive files and creates the new database from
 * the empty template. copyDirectories copies directory and address tables. copyObjects streams,
 * maps and writes every object, then swaps the new file in through the hold. Members set by
 * earlier stages (paths_, engine_, workHold_, the attachments) are used by later ones, and
 * safetyCopyMade_ and newDatabaseMade_ tell finishFailure which files this run created.
 */
#include "migrator/run/Migration.h"

#include "migrator/legacy/LegacyReader.h"
#include "migrator/mapping/MigrationTexts.h"
#include "migrator/mapping/ObjectMapping.h"
#include "db/directories/DirectoryCopy.h"
#include "migrator/target/TargetWriter.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"
#include "platform/sys/FileOps.h"
#include "tools/common/ToolSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "valuation/rules/rounding.h"

#include <algorithm>

namespace migrator {
namespace {

constexpr std::intptr_t kWrongOds = 335544379;       // isc_wrong_ods: a file of an older server
constexpr std::intptr_t kLockTimeout = 335544510;    // isc_lock_timeout
constexpr std::intptr_t kLockConflict = 335544345;   // isc_lock_conflict
constexpr std::intptr_t kIoError = 335544344;        // isc_io_error (the file is held elsewhere)

fb::ConnectParams connectParams(const QString& path, const QString& user, const QString& password)
{
    // An empty user leaves the ConnectParams default user. The charset is always WIN1251, the code
    // page codePageByte converts to.
    fb::ConnectParams p;
    p.database = path;
    if (!user.isEmpty())
        p.user = user;
    p.password = password;
    p.charset = QStringLiteral("WIN1251");
    return p;
}

// Another process (a server among them) holding the file open.
bool isHeldElsewhere(const fb::Error& e)
{
    return e.hasCode(kLockTimeout) || e.hasCode(kLockConflict) || e.hasCode(kIoError);
}

bool olderFileOfOlderServer(const fb::Error& e)
{
    return e.hasCode(kWrongOds);
}

struct DirectoryTable {
    const char* table;
    const char* caption;
};
// Copied in this order in stage 3, before the addresses. The caption feeds the operation label and
// the log line.
constexpr DirectoryTable kDirectoryTables[] = {
    {"REGIONS", "ОБЛАСТІ"},
    {"EXECUTORS", "ВИКОНАВЦІ"},
    {"SUPERVISERS", "ПЕРЕВІРЯЮЧІ ОСОБИ"},
    {"OBJ_NAMES", "НАЗВИ ОБ'ЄКТІВ ОЦІНКИ"},
};

int progressAfter(int position, int lastIndex)
{
    // Stage 4 fills 30 to 100 percent. With 2500 objects lastIndex is 2499: position 1250 gives 35
    // and so 65, position 2500 gives 70 and so 100, and min caps any overshoot at 100.
    const double share = valuation::RoundHalfEven(static_cast<double>(position) * 70.0 / lastIndex);
    return 30 + static_cast<int>(std::min(70.0, share));
}

} // namespace

Migration::Migration(QString migratorFolder, MigrationUi& ui, tools::RunLog& log)
    : migratorFolder_(std::move(migratorFolder)), ui_(ui), log_(log)
{
    // Only the run log's place is known before the settings are read.
    paths_.runLog = MigrationPaths::derive({}, {}, migratorFolder_).runLog;
}

void Migration::appendToLog(const QString& entry)
{
    // Each line of a multi-line entry becomes its own log entry, whether it was broken by "\r\n"
    // or "\n".
    for (const QString& line : QString(entry).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n'))
        log_.append(line);
}

Migration::~Migration()
{
    closeAll();
}

void Migration::closeAll()
{
    // Attachments are detached before the restore folder holding the restored older files is
    // dropped, and the hold is released last. The destructor also calls this after finishSuccess
    // or finishFailure.
    target_.detach();
    olderArchive_.detach();
    olderMain_.detach();
    restoreFolder_.reset();
    workHold_.reset(); // releases the work database
}

// --- Stage 1 -----------------------------------------------------------------

bool Migration::readSettings()
{
    // Fails when the older settings don't load or point at a remote server. The current connection
    // must also pass runsOnDatabaseServer.
    if (!loadOlderSettings(older_) || older_.connection.usesRemoteServer()) {
        ui_.stop(texts::olderNotOnServer);
        return false;
    }
    const tools::ToolSettings toolSettings = tools::loadToolSettings();
    current_ = toolSettings.connection;
    current_.UserName = toolSettings.user();
    current_.Password = toolSettings.password();
    if (!tools::runsOnDatabaseServer(current_.ServerName)) {
        ui_.stop(texts::currentNotOnServer);
        return false;
    }
    // The engine and the derived paths are set only after both checks pass; every later stage
    // relies on them.
    engine_ = std::make_unique<tools::DatabaseEngine>(toolSettings);
    paths_ = MigrationPaths::derive(older_.connection.PathToBase, current_.PathToBase, migratorFolder_);
    return true;
}

bool Migration::holdWorkDatabase()
{
    tools::DatabaseHold::Refusal refusal{};
    QString detail;
    workHold_ = tools::DatabaseHold::take(*engine_, paths_.current, &refusal, &detail);
    if (workHold_)
        return true;
    // The refusal detail goes to the log, and the message from refusalMessage, given
    // usersAttached, is shown.
    if (!detail.isEmpty())
        appendToLog(detail);
    ui_.stop(tools::refusalMessage(refusal, texts::usersAttached));
    return false;
}

bool Migration::checkFiles()
{
    if (!readSettings()) {
        // Shown after the message readSettings already gave, so the user sees two.
        ui_.stop(texts::updateError);
        return false;
    }
    if (paths_.olderMain.isEmpty() || paths_.current.isEmpty() || !QFileInfo::exists(paths_.olderMain)
        || !QFileInfo::exists(paths_.current)) {
        ui_.stop(texts::databaseNotFound);
        return false;
    }
    if (!holdWorkDatabase())
        return false;
    // A copy left from before is removed so copyTo writes a fresh file. The flag is set only after
    // copyTo succeeds, so finishFailure deletes only a copy this run made.
    if (QFileInfo::exists(paths_.safetyCopy))
        sys::removeFile(paths_.safetyCopy);
    try {
        workHold_->copyTo(paths_.safetyCopy);
    } catch (const tools::HoldError& e) {
        appendToLog(QString::fromLocal8Bit(e.what()));
        ui_.stop(texts::safetyCopyFailed);
        return false;
    }
    safetyCopyMade_ = true;
    ui_.setProgress(10);
    return true;
}

// --- Stage 2 -----------------------------------------------------------------

bool Migration::restoreOlderBackups()
{
    // The temporary folder holds the restored files until closeAll or the swap resets it, at which
    // point QTemporaryDir removes it.
    restoreFolder_ = std::make_unique<QTemporaryDir>();
    if (!restoreFolder_->isValid()) {
        ui_.stop(texts::backupRestoreFailed);
        return false;
    }
    const QDir folder(restoreFolder_->path());
    // The arc subfolder must exist before the archive is restored into it.
    folder.mkpath(QStringLiteral("arc"));
    olderMainFile_ = folder.filePath(QStringLiteral("tarvex.gdb"));
    olderArchiveFile_ = folder.filePath(QStringLiteral("arc/tarvex_arc.gdb"));
    fb::ServiceParams service;
    if (!older_.connection.UserName.isEmpty())
        service.user = older_.connection.UserName;
    service.password = older_.adminPassword;
    fb::ServiceManager manager(service);
    // The older files are this run's private copies: the embedded engine restores them.
    try {
        // A failed main restore ends the stage; a failed archive restore is only logged.
        manager.restore(paths_.olderMain, olderMainFile_, false);
    } catch (const fb::Error& e) {
        appendToLog(e.message());
        ui_.stop(texts::backupRestoreFailed);
        return false;
    }
    // A missing or unreadable archive backup surfaces where a missing archive
    // does: when its tables are opened.
    if (QFileInfo::exists(paths_.olderArchive)) {
        try {
            manager.restore(paths_.olderArchive, olderArchiveFile_, false);
        } catch (const fb::Error& e) {
            appendToLog(e.message());
        }
    }
    return true;
}

bool Migration::openOlderDatabases()
{
    const fb::ConnectParams main =
        connectParams(olderMainFile_, older_.connection.UserName, older_.adminPassword);
    try {
        olderMain_ = fb::Attachment::attach(main);
    } catch (const fb::Error& e) {
        // Checked in this order: the wrong-ODS code first, then lock or I/O codes; anything else
        // is a connection error.
        if (olderFileOfOlderServer(e))
            ui_.stop(texts::olderServerFile(olderMainFile_));
        else if (isHeldElsewhere(e))
            ui_.stop(texts::usersAttached);
        else
            ui_.stop(texts::connectionError);
        return false;
    }
    // The archive is opened silently; without it stage 4 cannot open its tables.
    try {
        // Same user, password and charset as the main file, with only the file changed. A failure
        // leaves olderArchive_ unattached, which copyObjectRows reports as an older-open error.
        fb::ConnectParams archive = main;
        archive.database = olderArchiveFile_;
        olderArchive_ = fb::Attachment::attach(archive);
    } catch (const fb::Error&) {
    }
    // Only one attached user is allowed; any other attachment to the older main base stops the
    // run.
    if (olderMain_.attachedUserNames().size() != 1) {
        ui_.stop(texts::usersAttached);
        return false;
    }
    return true;
}

bool Migration::createNewDatabase()
{
    // A new file left from before is removed first. A failed remove or copy ends the stage, and
    // connectDatabases shows the connection error.
    if (QFileInfo::exists(paths_.newDatabase) && !sys::removeFile(paths_.newDatabase))
        return false;
    if (!sys::copyFile(paths_.emptyDatabase, paths_.newDatabase, sys::Overwrite::No))
        return false;
    // Set before attaching, so a later failure still removes the copied file.
    newDatabaseMade_ = true;
    try {
        // Nobody but this run sees the new file until it is complete, and a
        // run that fails throws it away: its pages need not reach the disk one
        // by one at every commit. Forced writes go back on before the swap.
        engine_->localServices().setForcedWrites(paths_.newDatabase, false);
        target_ = fb::Attachment::attach(engine_->localParams(paths_.newDatabase));
    } catch (const fb::Error&) {
        return false;
    }
    return true;
}

bool Migration::connectDatabases()
{
    // Starts from the configured paths; restoreOlderBackups replaces them with the restored copies
    // when the older base is a backup.
    olderMainFile_ = paths_.olderMain;
    olderArchiveFile_ = paths_.olderArchive;
    // Short-circuits: a failed restore skips the attach, and createNewDatabase runs only after
    // both older files are open.
    bool ok = (!paths_.olderIsBackup() || restoreOlderBackups()) && openOlderDatabases();
    if (ok && !createNewDatabase()) {
        ui_.stop(texts::connectionError);
        ok = false;
    }
    // All three attachments are dropped on failure; the restore folder and the hold stay until
    // closeAll.
    if (!ok) {
        target_.detach();
        olderArchive_.detach();
        olderMain_.detach();
        return false;
    }
    ui_.setProgress(20);
    return true;
}

// --- Stage 3 -----------------------------------------------------------------

bool Migration::copyAddresses(fb::Transaction& older, fb::Transaction& target)
{
    std::unique_ptr<db::DirectoryCopier> districts, cities, streets;
    try {
        // A statement is built on each older table first, so an older-side failure
        // (olderOpenError) is told apart from a target-side one (newOpenError).
        for (const char* table : {"DISTRICTS", "CITIES", "STREETS"})
            fb::Statement(older, QStringLiteral("select * from %1").arg(QLatin1String(table)));
    } catch (const fb::Error&) {
        ui_.stop(texts::olderOpenError);
        return false;
    }
    try {
        districts = std::make_unique<db::DirectoryCopier>(older, target, QStringLiteral("DISTRICTS"));
        cities = std::make_unique<db::DirectoryCopier>(older, target, QStringLiteral("CITIES"));
        streets = std::make_unique<db::DirectoryCopier>(older, target, QStringLiteral("STREETS"));
    } catch (const fb::Error&) {
        ui_.stop(texts::newOpenError);
        return false;
    }
    try {
        // Positions of the CODE column in district and city rows, used to pass keys to the inner
        // copies.
        const qsizetype districtCode = districts->columns().indexOf(QStringLiteral("CODE"));
        const qsizetype cityCode = cities->columns().indexOf(QStringLiteral("CODE"));
        const QString byCode = QStringLiteral("CODE");
        // Copies are nested by code: each district's cities, then each city's streets filtered by
        // both district and city code.
        districts->copy({}, {}, byCode, [&](const QVariantList& district) {
            const QVariant d = district.at(districtCode);
            cities->copy(QStringLiteral("DISTRICT_CODE = ?"), QVariantList{d}, byCode, [&](const QVariantList& city) {
                streets->copy(QStringLiteral("DISTRICT_CODE = ? and CITY_CODE = ?"), QVariantList{d, city.at(cityCode)},
                              byCode);
                ui_.keepAlive();
            });
        });
    } catch (const std::exception&) {
        // Address errors are only logged; the stage fails without its own stop message.
        appendToLog(texts::addressCopyError);
        return false;
    }
    return true;
}

bool Migration::copyDirectories()
{
    try {
        // One older read transaction and one target transaction cover every directory table and
        // the addresses; the commit comes only after all of them succeed.
        fb::Transaction older(olderMain_, legacyReadOptions());
        older.start();
        fb::Transaction target(target_);
        target.start();
        for (const DirectoryTable& d : kDirectoryTables) {
            const QString operation = texts::copyingTable(QString::fromUtf8(d.caption));
            ui_.setOperation(operation);
            appendToLog(operation);
            const QString table = QString::fromLatin1(d.table);
            // Only EXECUTORS rows pass through hashExecutorPassword; the other tables copy
            // unadjusted.
            db::DirectoryCopier copier(older, target, table,
                                   table == QLatin1String("EXECUTORS") ? db::DirectoryCopier::Adjust(db::hashExecutorPassword)
                                                                       : db::DirectoryCopier::Adjust());
            copier.copy();
            ui_.keepAlive();
        }
        if (!copyAddresses(older, target))
            return false;
        target.commit();
    } catch (const std::exception&) {
        ui_.setOperation({});
        return false;
    }
    ui_.setProgress(30);
    return true;
}

// --- Stage 4 -----------------------------------------------------------------

bool Migration::copyObjects()
{
    // The swap runs only after all rows are written and committed.
    return copyObjectRows() && swapInNewDatabase();
}

bool Migration::copyObjectRows()
{
    try {
        std::unique_ptr<TargetWriter> writerHolder;
        TargetLookups targetLookups;
        try {
            // Writer and target lookups are built in their own try, so their failure reports the
            // new-base error.
            writerHolder = std::make_unique<TargetWriter>(target_);
            targetLookups = readTargetLookups(writerHolder->transaction());
        } catch (const fb::Error&) {
            ui_.stop(texts::newOpenError);
            return false;
        }
        TargetWriter& writer = *writerHolder;

        fb::Transaction mainTr(olderMain_, legacyReadOptions());
        fb::Transaction archiveTr(olderArchive_, legacyReadOptions());
        std::unique_ptr<LegacyObjectStream> stream;
        LegacyLookups olderLookups;
        int count = 0;
        try {
            mainTr.start();
            // The count is read before the version check, but a zero count is reported only after
            // both older bases are open.
            count = countLegacyObjects(mainTr);
            if (!readLegacyVersion(mainTr).isSupported()) {
                ui_.stop(texts::wrongVersion);
                return false;
            }
            // A missing archive attachment surfaces here, as an older-open error.
            if (!olderArchive_.isAttached())
                throw fb::Error(QStringLiteral("the archive database is not open"));
            archiveTr.start();
            olderLookups = readLegacyLookups(mainTr);
            stream = std::make_unique<LegacyObjectStream>(mainTr, archiveTr);
        } catch (const fb::Error&) {
            ui_.stop(texts::olderOpenError);
            return false;
        }
        if (count == 0) {
            ui_.stop(texts::emptyOlderBase);
            return false;
        }

        MappingLookups lookups;
        // The lambdas capture targetLookups and olderLookups by reference; both live until the
        // loop ends.
        lookups.isKnownElement = [&](std::int64_t code) { return targetLookups.dictionaryCodes.count(code) > 0; };
        lookups.buildingName = [&](int code) { return olderLookups.buildingName(code); };
        lookups.analogUnit = [&](int type, int code) { return olderLookups.analogUnit(type, code); };
        lookups.devaluation = targetLookups.devaluation;

        WriteCallbacks callbacks;
        callbacks.log = [&](const QString& line) { appendToLog(line); };
        callbacks.stopAfterAdditionalError = [&](const QString& condition) {
            return ui_.confirm(condition, texts::additionalQuestion);
        };

        // max keeps the divisor at least 1 when there is a single object.
        const int lastIndex = std::max(count - 1, 1);
        // Owners are numbered 1, 2, 3 and on, in the order objects are written.
        int ownerCode = 1;
        int position = 0;
        OldObjectBundle bundle;
        std::optional<QString> sourceLog;
        while (stream->next(bundle, sourceLog)) {
            if (sourceLog)
                appendToLog(*sourceLog);
            const NewObjectRows rows = mapObject(bundle, lookups);
            for (const QString& sub : rows.lettersOfUnknownKind) {
                Q_UNUSED(sub);
                // One stop message per letter of unknown kind; the object is still written
                // afterwards.
                ui_.stop(texts::unknownKind);
            }
            // A false answer ends the stage with no further message, and nothing written so far is
            // committed.
            if (!writer.writeObject(rows, mapOwner(bundle.object, ownerCode), callbacks))
                return false;
            ++ownerCode;
            ++objectsWritten_;
            ++position;
            ui_.setProgress(progressAfter(position, lastIndex));
            // The label keeps up with the objects; the console view prints a
            // line for each change, so it changes every hundred objects.
            if (position % 100 == 0 || position == count)
                ui_.setOperation(texts::objectsProgress(position, count));
            ui_.keepAlive();
        }
        // A single commit covers every object.
        writer.commit();
    } catch (const std::exception&) {
        ui_.stop(texts::objectsError);
        return false;
    }
    return true;
}

// --- After the stages ----------------------------------------------------------

bool Migration::swapInNewDatabase()
{
    // All attachments close before forced writes are switched back on and the work file is
    // replaced.
    target_.detach();
    olderArchive_.detach();
    olderMain_.detach();
    restoreFolder_.reset();
    try {
        engine_->localServices().setForcedWrites(paths_.newDatabase, true);
        workHold_->replaceWith(paths_.newDatabase);
    } catch (const std::exception& e) {
        appendToLog(QString::fromLocal8Bit(e.what()));
        ui_.stop(QStringLiteral("Не вдається замінити файл старої БД на файл оновленої БД."));
        return false;
    }
    // Once the replacement succeeds, the new file is deleted and the flag cleared.
    sys::removeFile(paths_.newDatabase);
    newDatabaseMade_ = false;
    return true;
}

void Migration::finishSuccess()
{
    // On success the safety copy is left in place.
    closeAll();
}

void Migration::finishFailure()
{
    closeAll();
    // The new file is removed only when this run created it.
    if (newDatabaseMade_)
        sys::removeFile(paths_.newDatabase);
    // The work database was never changed: this run's safety copy has done
    // its job. A copy left by an earlier run is not this run's to touch (and
    // never goes back over the work database).
    if (safetyCopyMade_)
        sys::removeFile(paths_.safetyCopy);
}

bool runMigration(Migration& migration, MigrationUi& ui, tools::StageView& view, tools::ToolDialogs& dialogs,
                  tools::RunLog& log)
{
    QList<tools::Stage> stages;
    for (const MigrationStage& s : migrationStages(migration))
        stages.append({s.label, [step = s.step](tools::StageContext&) { return step(); }});
    const QString logPath = migration.paths().runLog;
    tools::StageHooks hooks;
    // Every stage starts its progress from 0.
    hooks.beforeStage = [](int, tools::StageView& v) { v.setProgress(0); };
    // The log is written before the message that names it; only then are this run's files cleaned
    // up.
    hooks.onFailure = [&](int) {
        log.append(texts::interrupted);
        log.write(logPath);
        ui.stop(texts::failure(logPath));
        migration.finishFailure();
    };
    hooks.onSuccess = [&] {
        log.write(logPath);
        ui.inform(texts::success);
        migration.finishSuccess();
    };
    return tools::RunStages(stages, view, log, dialogs, hooks).succeeded;
}

std::vector<MigrationStage> migrationStages(Migration& m)
{
    // Each lambda holds m by reference, so the Migration must outlive the stages.
    return {
        {texts::stage1, [&m] { return m.checkFiles(); }},
        {texts::stage2, [&m] { return m.connectDatabases(); }},
        {texts::stage3, [&m] { return m.copyDirectories(); }},
        {texts::stage4, [&m] { return m.copyObjects(); }},
    };
}

} // namespace migrator
