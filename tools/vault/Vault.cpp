/*
 * Runs the archive manager's three operations on the work database: packing today's archive,
 * restoring from a chosen one and deleting one. start must succeed first, because it sets the
 * engine, the work database, archive folder and archive-part paths and the archive list that the
 * other operations read. Pack and restore copy database files into a private temporary folder
 * while holding them. Slow file and zip work runs through runOffWindowThread. Each failure ends in
 * fail, which shows a stop message and returns false.
 */
#include "tools/vault/Vault.h"

#include "tools/common/DatabaseChecks.h"
#include "tools/common/DatabaseHold.h"
#include "tools/common/LongStep.h"
#include "tools/common/PrivateFolder.h"
#include "tools/common/ZipArchive.h"
#include "tools/vault/ArchiveNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace vault {
namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

std::unique_ptr<QTemporaryDir> privateFolder()
{
    auto dir = tools::makePrivateFolder(QStringLiteral("vault"));
    // Turns a missing folder into HoldError, so callers catch a single error type for it.
    if (!dir) throw tools::HoldError("cannot make a private folder");
    return dir;
}

} // namespace

Vault::Vault(tools::ToolDialogs& dialogs, std::function<QDate()> today)
    : dialogs_(dialogs), today_(std::move(today))
{
}

Vault::~Vault() = default;

// Returns false so that call sites can write return fail(...).
bool Vault::fail(const char* message)
{
    dialogs_.stop(u8(message));
    return false;
}

QString Vault::archivePath(const QString& archive) const
{
    return QDir(archiveFolder_).filePath(archive);
}

QString Vault::todaysArchive() const
{
    return archiveFileName(today_());
}

bool Vault::start()
{
    const tools::ToolSettings settings = tools::loadToolSettings();
    if (!tools::runsOnDatabaseServer(settings.connection.ServerName)) return fail(text::kServerOnly);
    workDatabase_ = settings.connection.PathToBase;
    if (workDatabase_.isEmpty()) return fail(text::kNoDatabase);
    engine_ = std::make_unique<tools::DatabaseEngine>(settings);
    // A run killed while it held the database leaves it for the next start to bring back.
    tools::DatabaseHold::recoverInterrupted(*engine_, workDatabase_);

    const auto folder = archiveFolderFor(workDatabase_);
    if (!folder) return fail(text::kFolderFailed);
    archiveFolder_ = *folder;
    archivePart_ = archivePartPath(workDatabase_);
    if (!QDir().mkpath(archiveFolder_)) return fail(text::kFolderFailed);

    reload();
    // Comparing the yymmdd numbers, for example 240316 > 240315, flags a last archive that is
    // dated after today. The check only informs the user, and start still succeeds.
    if (!archives_.isEmpty() && archiveNumber(lastArchive()) > archiveNumber(todaysArchive()))
        dialogs_.information(u8(text::kWronglyDated));
    return true;
}

void Vault::reload()
{
    archives_ = archivesAmong(QDir(archiveFolder_).entryList(QDir::Files));
}

bool Vault::pack(const Progress& progress)
{
    const QString archive = todaysArchive();
    // Declining the replacement returns false without a message, and the old archive stays.
    if (QFile::exists(archivePath(archive)) && !dialogs_.confirm(u8(text::kReplaceToday))) return false;
    auto report = [&](int p) { if (progress) progress(p); };
    report(0);

    // The private folder must outlive writeZipArchive, because the members are read from the
    // copies inside it.
    std::unique_ptr<QTemporaryDir> temp;
    try {
        temp = privateFolder();
    } catch (const tools::HoldError&) {
        return fail(text::kDatabaseAccess);
    }
    QList<tools::ZipMember> members;

    // Each file is copied while it is held, so the copy is one consistent
    // state that nobody changed half-way.
    auto copyHeld = [&](const QString& path, const QString& member) {
        tools::DatabaseHold::Refusal refusal{};
        // Of the refusals, only attached users get their own message here. Every other refusal
        // falls through to the caller's fail message.
        auto hold = tools::takeHoldServerDownAsNobody(*engine_, fallbackEngine_, path, &refusal);
        if (!hold) {
            if (refusal == tools::DatabaseHold::Refusal::UsersAttached)
                dialogs_.stop(u8(tools::kUsersAttachedMessage));
            return false;
        }
        const QString copy = temp->filePath(member);
        try {
            // A copy error becomes false, so the caller shows its access message.
            tools::runOffWindowThread([&] { hold->copyTo(copy); });
        } catch (const tools::HoldError&) {
            return false;
        }
        members.append({member, copy});
        return true;
    };

    const QString databaseMember = databaseMemberName(archive);
    // The archive part is optional and is copied only when it exists on disk. It is copied before
    // the work database, so a failure there stops before the work database is ever held.
    if (QFileInfo(archivePart_).isFile() && !copyHeld(archivePart_, archivePartMemberName(archive)))
        return fail(text::kPartAccess);
    report(20);
    if (!copyHeld(workDatabase_, databaseMember)) return fail(text::kDatabaseAccess);
    report(40);
    // The database member first, as the archive has always listed it.
    std::stable_partition(members.begin(), members.end(),
                          [&](const tools::ZipMember& m) { return m.name == databaseMember; });

    try {
        tools::runOffWindowThread([&] {
            // Maps the zip fraction onto 40 to 95. For example, f = 0.5 gives 40 + 27 = 67.
            tools::writeZipArchive(archivePath(archive), members,
                                   [&](double f) { report(40 + static_cast<int>(f * 55)); });
        });
    } catch (const tools::ZipError&) {
        return fail(text::kPackFailed);
    }
    temp.reset();
    report(100);
    dialogs_.information(u8(text::kPacked));
    // Resets the bar after the success message.
    report(0);
    reload();
    return true;
}

bool Vault::restore(const QString& archive, const Progress& progress)
{
    const QString last = lastArchive();
    const QString question = archive + QStringLiteral(" від ") + archiveDateText(archive);
    // An empty list makes last empty, which gives -1, so the plain question is asked. An archive
    // equal to last also gets the plain question.
    const bool older = archiveNumber(archive) < archiveNumber(last);
    const bool yes = older
        ? dialogs_.confirm(QStringLiteral("Ви впевнені, що хочете відновити БД з цього архіву (дані робочої БД будуть втрачені):"),
                           question + QStringLiteral("\r\n(Знайдено новіший архів: ") + last + u')')
        : dialogs_.confirm(QStringLiteral("Ви впевнені, що хочете відновити БД з архіву цього дня (дані робочої БД будуть втрачені):"),
                           question);
    if (!yes) return false;
    auto report = [&](int p) { if (progress) progress(p); };
    report(0);

    std::unique_ptr<QTemporaryDir> temp;
    QString database, part;
    try {
        temp = privateFolder();
        tools::runOffWindowThread([&] {
            const QString source = archivePath(archive);
            // Any exception during checking or extracting, of any kind, ends in the archive error.
            tools::verifyZipArchive(source);
            const QStringList names = tools::zipMemberNames(source);
            database = temp->filePath(databaseMemberName(archive));
            tools::extractZipMember(source, databaseMemberName(archive), database);
            // The part member is extracted only when it is listed. Otherwise part stays empty,
            // which later skips its validation and replacement.
            if (names.contains(archivePartMemberName(archive))) {
                part = temp->filePath(archivePartMemberName(archive));
                tools::extractZipMember(source, archivePartMemberName(archive), part);
            }
        });
    } catch (const std::exception&) {
        return fail(text::kArchiveFailed);
    }
    report(30);

    // Only a database that validates may replace the work database.
    auto validates = [&](const QString& path) {
        try {
            // An fb::Error thrown during validation counts as not valid, rather than escaping
            // restore.
            return tools::runOffWindowThread([&] {
                auto services = engine_->localServices();
                return tools::validateDatabase(services, path);
            });
        } catch (const fb::Error&) {
            return false;
        }
    };
    // Both files are validated before anything is replaced, so a bad archive part leaves the work
    // database untouched.
    if (!validates(database) || (!part.isEmpty() && !validates(part))) return fail(text::kArchiveFailed);
    report(50);

    auto replaceHeld = [&](const QString& target, const QString& source) {
        // A missing target is copied straight into place, with its folder created, and no hold is
        // taken.
        if (!QFileInfo::exists(target)) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            tools::runOffWindowThread([&] { tools::copyFileDurably(source, target); });
            return true;
        }
        tools::DatabaseHold::Refusal refusal{};
        auto hold = tools::takeHoldServerDownAsNobody(*engine_, fallbackEngine_, target, &refusal);
        if (!hold) {
            if (refusal == tools::DatabaseHold::Refusal::UsersAttached)
                dialogs_.stop(u8(tools::kUsersAttachedMessage));
            return false;
        }
        tools::runOffWindowThread([&] { hold->replaceWith(source); });
        // The answer is the release result, so a failed release counts as a failed restore.
        return hold->release();
    };
    try {
        // The work database is replaced first. If replacing the part fails afterwards, the work
        // database has already been restored.
        if (!replaceHeld(workDatabase_, database)) return fail(text::kRestoreFailed);
    } catch (const tools::HoldError&) {
        return fail(text::kRestoreFailed);
    }
    report(80);
    try {
        if (!part.isEmpty() && !replaceHeld(archivePart_, part)) return fail(text::kPartRestoreFailed);
    } catch (const tools::HoldError&) {
        return fail(text::kPartRestoreFailed);
    }
    temp.reset();
    report(100);
    dialogs_.information(u8(text::kRestored));
    report(0);
    return true;
}

bool Vault::remove(const QString& archive)
{
    if (!dialogs_.confirm(QStringLiteral("Ви впевнені, що хочете видалити архів:\r\n") + archive
                          + QStringLiteral(" від ") + archiveDateText(archive) + QStringLiteral(" ?")))
        return false;
    if (!QFile::remove(archivePath(archive))) return fail(text::kDeleteFailed);
    dialogs_.information(u8(text::kDeleted));
    // Refreshes the list so that the deleted archive disappears and lastArchive is correct again.
    reload();
    return true;
}

} // namespace vault
