/*
 * Derives every name the archive manager uses from a date or from an archive file name, and builds
 * the archive folder and archive-part paths from the work database path. Archive names are tied
 * together by their first six characters, the yymmdd date, which the member names, the sort order
 * and the date text all reuse. The file only works on strings and never touches the disk.
 */
#include "tools/vault/ArchiveNaming.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vault {

QString archiveStem(const QDate& day)
{
    return day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("db");
}

QString archiveFileName(const QDate& day)
{
    return archiveStem(day) + QStringLiteral(".zip");
}

QString databaseMemberName(const QString& archive)
{
    // Keeps the first six characters and swaps the suffix, so 240315db.zip gives 240315db.gdb; the
    // name is not checked here.
    return archive.left(6) + QStringLiteral("db.gdb");
}

QString archivePartMemberName(const QString& archive)
{
    return archive.left(6) + QStringLiteral("ar.gdb");
}

bool isArchiveName(const QString& fileName)
{
    if (fileName.size() != 12 || !fileName.endsWith(QStringLiteral("db.zip"), Qt::CaseInsensitive)) return false;
    // The size check guarantees that six characters exist, so 2403a5db.zip is rejected here.
    return std::all_of(fileName.begin(), fileName.begin() + 6, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QStringList archivesAmong(QStringList fileNames)
{
    fileNames.removeIf([](const QString& n) { return !isArchiveName(n); });
    // A plain string sort puts the names in date order because yymmdd has a fixed width: 231231
    // sorts before 240101.
    fileNames.sort();
    return fileNames;
}

int archiveNumber(const QString& archive)
{
    return isArchiveName(archive) ? archive.left(6).toInt() : -1;
}

QString archiveDateText(const QString& archive)
{
    if (!isArchiveName(archive)) return {};
    // Reorders the digits and assumes the 2000s, so 240315db.zip gives 15.03.2024.
    return archive.mid(4, 2) + u'.' + archive.mid(2, 2) + QStringLiteral(".20") + archive.left(2);
}

std::optional<QString> archiveFolderFor(const QString& workDatabase)
{
    const int at = workDatabase.indexOf(QStringLiteral("/ZOV_DATA.FDB"), 0, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    return workDatabase.left(at) + QStringLiteral("/ARCHIVE_ZNT");
}

QString archivePartPath(const QString& workDatabase)
{
    // Resolves against the database file's own folder, so /data/base.fdb gives
    // /data/arc/tarvex_arc.gdb.
    return QFileInfo(workDatabase).absoluteDir().filePath(QStringLiteral("arc/tarvex_arc.gdb"));
}

} // namespace vault
