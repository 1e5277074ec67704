/*
 * Path and file helpers: the program's folder, paths built from Windows-style relative paths,
 * copying through a save file, removing only regular files, creating folders, and finding a file
 * name regardless of case.
 */
#include "platform/sys/FileOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sys {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString pathUnder(const QString& base, const QString& windowsRelativePath)
{
    QString relative = windowsRelativePath;
    relative.replace(u'\\', u'/');
    // Backslashes become slashes before cleaning: base "/opt/tx" with "Data\..\bin\a.exe" gives
    // "/opt/tx/bin/a.exe".
    return QDir::cleanPath(base + u'/' + relative);
}

QString programPathUnder(const QString& base, const QString& windowsRelativePath)
{
    QString path = pathUnder(base, windowsRelativePath);
#ifndef Q_OS_WIN
    // Outside Windows the ".exe" suffix is dropped in any letter case: "a.EXE" becomes "a".
    if (path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        path.chop(4);
#endif
    return path;
}

bool copyFile(const QString& source, const QString& target, Overwrite overwrite)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return false;
    // An existing target is refused when overwrite is No, and a folder is refused in every case.
    if (QFileInfo::exists(target) && (overwrite == Overwrite::No || QFileInfo(target).isDir()))
        return false;

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // cancelled copy leaves any old target untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Reads in chunks of 1 MiB.
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(kChunk);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return false;
        }
        if (out.write(buffer) != buffer.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit())
        return false;
    // The source's permissions are copied after the commit; their result does not change the
    // answer.
    QFile::setPermissions(target, in.permissions());
    return true;
}

bool removeFile(const QString& path)
{
    return QFileInfo(path).isFile() && QFile::remove(path);
}

bool makeFolder(const QString& path)
{
    return QDir().mkpath(path);
}

QString existingFileName(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // An exact name is answered first, then the first case-insensitive match in name order; with
    // no match the name comes back unchanged.
    if (dir.exists(name))
        return name;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& file : files)
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return file;
    return name;
}

} // namespace sys
