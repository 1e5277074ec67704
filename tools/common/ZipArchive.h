#pragma once
// Standard zip archives of database files, made and read in this process.
// An archive is written under a temporary name beside its target, read back
// with every member's CRC checked, and only then renamed into place; a
// member larger than 4 GiB is stored as ZIP64.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace tools {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ZipMember {
    QString name;        // name inside the archive
    QString sourceFile;  // file on disk
};

using ZipProgress = std::function<void(double fraction)>;

// Writes, checks and puts the archive in place (replacing an older one).
void writeZipArchive(const QString& target, const QList<ZipMember>& members, const ZipProgress& progress = {});

// Reads every member to its end (the CRC of each is checked). Throws ZipError.
void verifyZipArchive(const QString& path);

QStringList zipMemberNames(const QString& path);

// Extracts one member to `target`, checking its CRC. Throws ZipError.
void extractZipMember(const QString& archive, const QString& member, const QString& target);

} // namespace tools
