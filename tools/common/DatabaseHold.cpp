/*
 * Takes exclusive hold of a database file so a tool can copy or replace it, and undoes an
 * interrupted hold on a later run. take writes a marker holding the process id, then either opens
 * an embedded attachment that must be the only one or shuts the database down through the server.
 * copyTo and replaceWith throw unless the hold is taken, and the destructor calls release.
 * recoverInterrupted clears the marker of a dead process and any stale .part file, and brings the
 * database back online. File copies go through a .part file that is synced and renamed into place,
 * so the target is either the old file or a complete new one.
 */
#include "tools/common/DatabaseHold.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {
namespace {

bool processAlive(qint64 pid)
{
    // Signal 0 only checks that the process exists; EPERM means it exists under another user. Ids
    // of zero or below, such as an unparsable marker read as 0, count as dead.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

void syncFolderOf(const QString& path)
{
    // Syncing the folder makes a rename inside it durable; a folder that cannot be opened is
    // skipped.
    const int fd = ::open(QFileInfo(path).absolutePath().toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void copyAttributes(const QString& from, const QString& to)
{
    struct stat st{};
    if (::stat(from.toLocal8Bit().constData(), &st) != 0) return;
    const QByteArray target = to.toLocal8Bit();
    ::chmod(target.constData(), st.st_mode & 07777);
    // Only root changes the owner; a member of the group may change the group.
    if (::chown(target.constData(), st.st_uid, st.st_gid) != 0
        && ::chown(target.constData(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither is allowed: the copy stays this user's, as any file it makes.
    }
}

} // namespace

QString DatabaseHold::markerPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    // The marker is a hidden file beside the database; e.g. /data/work.fdb gives
    // /data/.work.fdb.hold.
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".hold"));
}

void copyFileDurably(const QString& source, const QString& target, const QString& permissionsLike)
{
    // Writing goes to target.part, so a crash never leaves a half-written target; e.g. copy.fdb is
    // built as copy.fdb.part.
    const QString staging = target + QStringLiteral(".part");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw HoldError("cannot read " + source.toStdString());
    QFile out(staging);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw HoldError("cannot write " + staging.toStdString());
    QByteArray buffer;
    bool ok = true;
    while (ok && !in.atEnd()) {
        // Reads 4 MiB (4 << 20 = 4194304 bytes) at a time.
        buffer = in.read(4 << 20);
        // An empty read with a device error, or a short write, stops the loop.
        ok = !(buffer.isEmpty() && in.error() != QFileDevice::NoError) && out.write(buffer) == buffer.size();
    }
    // The data reaches the disk before the rename, so the renamed file is complete after a crash.
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (ok) {
        // An empty permissionsLike takes the source's mode and owner; replaceWith passes the
        // database itself, so the new file keeps the old file's attributes.
        copyAttributes(permissionsLike.isEmpty() ? source : permissionsLike, staging);
        ok = ::rename(staging.toLocal8Bit().constData(), target.toLocal8Bit().constData()) == 0;
    }
    if (!ok) {
        // On any failure the staging file is removed and the target is left as it was.
        QFile::remove(staging);
        throw HoldError("cannot copy " + source.toStdString() + " to " + target.toStdString());
    }
    syncFolderOf(target);
}

DatabaseHold::DatabaseHold(DatabaseEngine& engine, QString path)
    : engine_(engine), path_(std::move(path)), kind_(engine.kind())
{
}

std::unique_ptr<DatabaseHold> DatabaseHold::take(DatabaseEngine& engine, const QString& path, Refusal* refusal,
                                                 QString* detail)
{
    // Records why nothing was taken and returns null, so each refusal takes one return statement.
    auto set = [&](Refusal r, const QString& text) {
        if (refusal) *refusal = r;
        if (detail) *detail = text;
        return nullptr;
    };
    set(Refusal::None, {});
    // A marker of a live process means another tool holds the database; the marker of a dead
    // process is cleared and its database brought online first.
    if (!recoverInterrupted(engine, path)) return set(Refusal::UsersAttached, QStringLiteral("held by another tool"));

    // The marker goes first: a kill between the shutdown and the marker would
    // leave a shut-down database that nobody knows to bring back. It also
    // tells the next tool that a live process holds the database.
    const QString marker = markerPath(path);
    {
        QFile m(marker);
        // NewOnly fails when a marker already exists, so two tools that both pass
        // recoverInterrupted cannot both go on.
        if (!m.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return set(Refusal::Failed, QStringLiteral("cannot write ") + marker);
        // The process id lets recoverInterrupted tell a live holder from a dead one.
        m.write(QByteArray::number(QCoreApplication::applicationPid()));
        m.flush();
        ::fsync(m.handle());
    }

    std::unique_ptr<DatabaseHold> hold(new DatabaseHold(engine, path));
    if (hold->kind_ == DatabaseEngine::Kind::Embedded) {
        try {
            hold->embedded_ = std::make_unique<fb::Attachment>(fb::Attachment::attach(engine.localParams(path)));
        } catch (const fb::Error& e) {
            QFile::remove(marker);
            // The file lock of another process (a server or a workstation).
            return set(QFileInfo::exists(path) ? Refusal::UsersAttached : Refusal::Failed, e.message());
        }
        // More than one user name means others are attached besides this process; the attachment
        // is dropped when hold goes out of scope.
        if (hold->embedded_->attachedUserNames().size() > 1) {
            QFile::remove(marker);
            return set(Refusal::UsersAttached, QStringLiteral("other attachments"));
        }
        // For the embedded engine, the open attachment is the hold until release drops it.
        hold->held_ = true;
        return hold;
    }

    try {
        // For a server, a full shutdown is the hold; no attachment is kept.
        engine.serverServices().shutdownFull(path);
    } catch (const fb::Error& e) {
        QFile::remove(marker);
        // The shutdown error is classified by asking again: server down, users attached, or a
        // plain failure.
        const AttachmentCheck check = engine.checkNoAttachments(path);
        if (check == AttachmentCheck::ServerDown) return set(Refusal::ServerDown, e.message());
        return set(check == AttachmentCheck::UsersAttached ? Refusal::UsersAttached : Refusal::Failed, e.message());
    }
    hold->held_ = true;
    return hold;
}

DatabaseHold::~DatabaseHold()
{
    release();
}

void DatabaseHold::copyTo(const QString& target)
{
    // A hold that was never taken, or was already released, throws instead of copying.
    if (!held_) throw HoldError("the database is not held");
    copyFileDurably(path_, target);
    if (kind_ == DatabaseEngine::Kind::Server) {
        // The copy carries the shutdown of the original in its header.
        try {
            // The local, embedded services manager works on the private copy, which no server
            // holds.
            engine_.localServices().bringOnline(target);
        } catch (const fb::Error& e) {
            throw HoldError("cannot bring the copy online: " + e.message().toStdString());
        }
    }
}

void DatabaseHold::replaceWith(const QString& source, SourceUse use)
{
    if (!held_) throw HoldError("the database is not held");
    // Move tries a rename first. When that rename fails, for example across file systems, it falls
    // through to a durable copy that keeps the database's own attributes.
    if (use == SourceUse::Move) {
        const QString staging = path_ + QStringLiteral(".part");
        if (::rename(source.toLocal8Bit().constData(), staging.toLocal8Bit().constData()) == 0) {
            // The database's mode and owner go onto the new file before it takes the database's
            // name.
            copyAttributes(path_, staging);
            QFile f(staging);
            // The moved file is synced before the final rename, so its contents are on disk when
            // it becomes the database.
            const bool flushed = f.open(QIODevice::ReadWrite) && ::fsync(f.handle()) == 0;
            f.close();
            if (flushed && ::rename(staging.toLocal8Bit().constData(), path_.toLocal8Bit().constData()) == 0) {
                syncFolderOf(path_);
                return;
            }
            // Put the source back so the caller still has it; the database is untouched.
            ::rename(staging.toLocal8Bit().constData(), source.toLocal8Bit().constData());
            throw HoldError("cannot put " + source.toStdString() + " in place");
        }
    }
    copyFileDurably(source, path_, path_);
}

bool DatabaseHold::release()
{
    // held_ is cleared first, so the destructor after an explicit release does nothing.
    if (!held_) return true;
    held_ = false;
    if (kind_ == DatabaseEngine::Kind::Embedded) {
        embedded_.reset();
        QFile::remove(markerPath(path_));
        return true;
    }
    bool online = true;
    try {
        // A server hold ends by bringing the database online.
        engine_.serverServices().bringOnline(path_);
    } catch (const fb::Error&) {
        // A replaced file was never shut down: it is online already.
        online = engine_.checkNoAttachments(path_) != AttachmentCheck::ServerDown;
    }
    // The marker is removed whatever the outcome; false means the server could not be reached to
    // confirm the database is online.
    QFile::remove(markerPath(path_));
    return online;
}

bool DatabaseHold::recoverInterrupted(DatabaseEngine& engine, const QString& path)
{
    const QString marker = markerPath(path);
    QFile m(marker);
    // A marker whose process is alive means a hold in progress; no marker, an unreadable one or a
    // dead process lets recovery go on.
    if (m.exists() && m.open(QIODevice::ReadOnly) && processAlive(m.readAll().trimmed().toLongLong()))
        return false;  // another tool holds it now
    m.close();
    // A replacement that was being copied when its run ended never took its place.
    QFile::remove(path + QStringLiteral(".part"));
    // Without a marker there is nothing more to undo.
    if (!m.exists()) return true;
    try {
        // The database may still be shut down by the dead process, so it is brought online through
        // the current engine kind.
        if (engine.kind() == DatabaseEngine::Kind::Server)
            engine.serverServices().bringOnline(path);
        else
            engine.localServices().bringOnline(path);
    } catch (const fb::Error&) {
        // Already online (the kill came after the new file took its place).
    }
    // The marker is removed only after the attempt, so a kill in between repeats the recovery on
    // the next run.
    QFile::remove(marker);
    return true;
}

std::unique_ptr<DatabaseHold> takeHoldServerDownAsNobody(DatabaseEngine& engine,
                                                         std::unique_ptr<DatabaseEngine>& fallback,
                                                         const QString& path, DatabaseHold::Refusal* refusal,
                                                         QString* detail)
{
    DatabaseHold::Refusal why{};
    auto hold = DatabaseHold::take(engine, path, &why, detail);
    // Only ServerDown leads to a retry with the embedded engine; the new engine goes out through
    // fallback so it outlives the hold that refers to it.
    if (!hold && why == DatabaseHold::Refusal::ServerDown) {
        ToolSettings embedded = engine.settings();
        embedded.engine = EngineMode::Embedded;
        fallback = std::make_unique<DatabaseEngine>(embedded);
        hold = DatabaseHold::take(*fallback, path, &why, detail);
    }
    // refusal reports the reason from the last attempt, None on success.
    if (refusal) *refusal = why;
    return hold;
}

QString refusalMessage(DatabaseHold::Refusal refusal, const QString& usersMessage)
{
    // Maps each refusal to the tool's stop text; only UsersAttached uses the caller's message.
    switch (refusal) {
    case DatabaseHold::Refusal::None: return {};
    case DatabaseHold::Refusal::UsersAttached: return usersMessage;
    case DatabaseHold::Refusal::ServerDown: return QString::fromUtf8(kServerDownMessage);
    case DatabaseHold::Refusal::Failed: return QString::fromUtf8(kConnectFailedMessage);
    }
    return {};
}

} // namespace tools
