#pragma once
// Names of the dated archives and the places the archive manager works with.
// Plain rules, no files touched.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace vault {

// yymmdd + "db": the stem of a day's archive and of its database member.
QString archiveStem(const QDate& day);
QString archiveFileName(const QDate& day);        // yymmdddb.zip
QString databaseMemberName(const QString& archive);  // yymmdddb.gdb
QString archivePartMemberName(const QString& archive);  // yymmddar.gdb

// "??????db.zip" whose first six characters are digits.
bool isArchiveName(const QString& fileName);
// The listed archives among the names, sorted by name (so by date).
QStringList archivesAmong(QStringList fileNames);

// yymmdd as a number, for comparing dates; -1 for a name that is no archive.
int archiveNumber(const QString& archive);
// dd.mm.20yy
QString archiveDateText(const QString& archive);

// The work database's path up to "/ZOV_DATA.FDB" (any letter case) plus
// "/ARCHIVE_ZNT"; nothing when the path has no such part.
std::optional<QString> archiveFolderFor(const QString& workDatabase);
// The archive part of the database: its folder's "arc/tarvex_arc.gdb".
QString archivePartPath(const QString& workDatabase);

} // namespace vault
