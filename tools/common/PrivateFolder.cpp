/*
 * Before making this run's temporary folder, removes the folders that ended runs of the tool left
 * behind; the process id in each folder name tells a leftover apart from the folder of a run still
 * going.
 */
#include "tools/common/PrivateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tools {
namespace {

bool processAlive(qint64 pid)
{
    // Signal 0 only checks that the process exists: EPERM means it exists but belongs to another
    // user, so it still counts as alive.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

QString baseFolder(const QString& under)
{
    return under.isEmpty() ? QDir::tempPath() : under;
}

} // namespace

int removeLeftoverFolders(const QString& tool, const QString& under)
{
    QDir base(baseFolder(under));
    int removed = 0;
    for (const QString& name : base.entryList({tool + QStringLiteral("-*-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QStringList parts = name.split(u'-');
        bool isNumber = false;
        // The pid is the second-to-last dash-separated part, so dashes in the tool name do not
        // shift it: "backup-4242-AbC123" gives 4242.
        const qint64 pid = parts.value(parts.size() - 2).toLongLong(&isNumber);
        if (!isNumber || processAlive(pid)) continue;
        QDir leftover(base.filePath(name));
        // Only folders of this user: another user's are not ours to judge.
        if (QFileInfo(leftover.path()).ownerId() != static_cast<uint>(::getuid())) continue;
        if (leftover.removeRecursively()) ++removed;
    }
    return removed;
}

std::unique_ptr<QTemporaryDir> makePrivateFolder(const QString& tool, const QString& under)
{
    removeLeftoverFolders(tool, under);
    auto dir = std::make_unique<QTemporaryDir>(QDir(baseFolder(under)).filePath(
        tool + u'-' + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX")));
    if (!dir->isValid()) return nullptr;
    return dir;
}

} // namespace tools
