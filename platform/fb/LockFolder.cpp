#include "platform/fb/LockFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace fb {
namespace {

bool usableFolder(const QString& path)
{
    return QFileInfo(path).isDir() && ::access(QFile::encodeName(path).constData(), R_OK | W_OK | X_OK) == 0;
}

} // namespace

QString chooseLockFolder(const QString& sharedFolder)
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK") || usableFolder(sharedFolder))
        return {};
    // Absent: creating it would shut the server and the other users out.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString own = QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(QStringLiteral("firebird"));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
    return own;
}

} // namespace fb
