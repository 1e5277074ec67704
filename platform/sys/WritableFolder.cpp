#include "platform/sys/WritableFolder.h"

#include "platform/sys/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace sys {

namespace {

// Whether files can be created in the folder (made when missing): the
// folder's permission bits alone do not tell about a read-only mount.
bool canWriteIn(const QString& folder)
{
    if (!QDir().mkpath(folder)) return false;
    QTemporaryFile probe(folder + QStringLiteral("/.write-probe-XXXXXX"));
    return probe.open();
}

void seed(const QString& from, const QString& to)
{
    const QDir source(from);
    for (const QFileInfo& file : source.entryInfoList(QDir::Files)) {
        const QString target = to + u'/' + file.fileName();
        if (!QFileInfo::exists(target)) copyFile(file.filePath(), target, Overwrite::No);
    }
}

} // namespace

QString writableFolder(const QString& programFolder, const QString& relativeFolder, const QString& userDataFolder)
{
    const QString own = pathUnder(programFolder, relativeFolder);
    if (canWriteIn(own)) return own;
    const QString base = userDataFolder.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                             : userDataFolder;
    const QString user = pathUnder(base, relativeFolder);
    const bool firstUse = !QFileInfo::exists(user);
    QDir().mkpath(user);
    if (firstUse) seed(own, user);
    return user;
}

} // namespace sys
