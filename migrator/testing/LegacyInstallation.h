#pragma once
// Older installations for tests and benchmarks, built through the embedded
// engine from the older format's own scripts (main.sql, letters.sql): a main
// database and, in arc/ beside it, the archive database. Rows are written
// with the older records of the migration, so a test states exactly what an
// older installation holds; LegacyGenerator fills one with N random objects.

#include "migrator/mapping/LegacyRecords.h"
#include "platform/fb/Statement.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace migrator::testing {

// Folder of the older format's scripts: TX_OLDER_FORMAT_DIR of the test run,
// else the folder the build was configured with.
QString olderFormatDir();

class LegacyInstallation {
public:
    // Creates <folder>/tarvex.gdb and <folder>/arc/tarvex_arc.gdb with
    // VERSION_INFO 1.<minor>; without an archive only the main database.
    LegacyInstallation(const QString& folder, int minorVersion = 5, bool withArchive = true);
    ~LegacyInstallation();

    QString mainPath() const;
    QString archivePath() const;

    // Writing rows; each call runs in the database's open transaction, and
    // commit() makes them durable (and lets the files be copied or opened).
    void addObject(const OldObject& object);
    void addLetter(LetterSource where, const OldLetter& letter);
    void addElement(LetterSource where, int objCode, const QString& subCode, const OldElement& element);
    void addAdditional(LetterSource where, int objCode, const QString& subCode, const OldAdditional& row);
    void addAnalog(LetterSource where, int objCode, const QString& subCode, const OldAnalog& row);
    void addNote(LetterSource where, int objCode, const QString& subCode, const OldNote& row);
    // Directories of the main database.
    void execute(const QString& sql, const fb::Params& params = {});
    void commit();
    // Ends both attachments (the migration needs the files to itself).
    void close();

private:
    struct Side;
    Side& side(LetterSource where);
    QString folder_;
    std::unique_ptr<Side> main_;
    std::unique_ptr<Side> archive_;
};

// The older key that today's element code `code` came from, the way the
// replacement table reads backwards; empty for a code no older key gives.
std::optional<OldElementKey> olderKeyFor(std::int64_t code);

struct GeneratorOptions {
    int objects = 100;
    int lettersPerObject = 4;
    int elementsPerLetter = 20;
    unsigned seed = 1;
    // Share of objects kept in the archive (their letters there, USAGE_FLAG 2).
    double archiveShare = 0.1;
};

// Fills an installation with directories and random objects whose elements
// come from `dictionaryCodes` (today's element dictionary), with a few
// elements the dictionary does not know and a few with KOEFF 0.
void generateInstallation(LegacyInstallation& installation, const std::vector<std::int64_t>& dictionaryCodes,
                          const GeneratorOptions& options);

// The codes of today's element dictionary in the empty database of the build.
std::vector<std::int64_t> dictionaryCodesOfEmptyDatabase();

} // namespace migrator::testing
