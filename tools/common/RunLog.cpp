/*
 * Writes the collected log lines as a CR LF text file and picks the folder it goes to.
 */
#include "tools/common/RunLog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tools {

bool RunLog::write(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const QString& line : lines_) {
        QString text = line;
        while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
        file.write(text.toUtf8());
        file.write("\r\n");
    }
    // QSaveFile writes a temporary file; the target changes only when commit succeeds.
    return file.commit();
}

QString runLogPath(const QString& toolFolder, const QString& fileName)
{
    const QFileInfo folder(toolFolder);
    if (folder.isDir() && folder.isWritable())
        return QDir(toolFolder).filePath(fileName);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/tarvex/Utils");
    QDir().mkpath(data);
    return QDir(data).filePath(fileName);
}

} // namespace tools
