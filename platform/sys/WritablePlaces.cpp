#include "platform/sys/WritablePlaces.h"

#include "platform/sys/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace sys {
namespace {

// Whether files can be created in the folder: tried, not guessed from the
// permission bits (a read-only mount, an ACL or a full disk all say no).
bool canCreateFilesIn(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

void seed(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists())
        return;
    for (const QFileInfo& f : source.entryInfoList(QDir::Files)) {
        const QString target = QDir(to).filePath(f.fileName());
        if (!QFileInfo::exists(target))
            copyFile(f.absoluteFilePath(), target, Overwrite::No);
    }
}

} // namespace

QString userDataFolder()
{
    const QByteArray env = qgetenv("TX_DATA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // Not AppDataLocation: that follows the asking program's name, and an act
    // made by `report` belongs beside those made in tarvex.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QString::fromLatin1(kUserDataFolderName));
}

QString writableFolder(const QString& programFolder, const QString& relative)
{
    const QString own = QDir(programFolder).filePath(relative);
    if (canCreateFilesIn(own))
        return own;
    const QString user = QDir(userDataFolder()).filePath(relative);
    if (!canCreateFilesIn(user))
        return {};
    seed(own, user);
    return user;
}

} // namespace sys
