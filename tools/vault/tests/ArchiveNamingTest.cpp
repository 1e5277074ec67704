/*
 * Tests the pure naming helpers. They check which file names count as archives, that archivesAmong
 * filters and sorts them, which names and dates derive from a day, and where the archive folder
 * goes relative to the database path. No files or database are touched.
 */
#include "tools/vault/ArchiveNaming.h"

#include <gtest/gtest.h>

using namespace vault;

TEST(ArchiveNaming, OnlySixDigitsFollowedByDbZipAreArchives)
{
    const struct { const char* name; bool listed; } cases[] = {
        {"231015db.zip", true}, {"231015DB.ZIP", true}, {"abc123db.zip", false}, {"2310150db.zip", false},
        {"23101db.zip", false}, {"231015ar.zip", false}, {"231015db.zip.part", false}, {"231015db.gdb", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isArchiveName(QString::fromUtf8(c.name)), c.listed) << c.name;
    // Non-archive names are dropped, and the rest come back in ascending order whatever their
    // input order.
    EXPECT_EQ(archivesAmong({"240101db.zip", "abc123db.zip", "231015db.zip", "notes.txt"}),
              (QStringList{"231015db.zip", "240101db.zip"}));
}

TEST(ArchiveNaming, NamesAndDatesComeFromTheDay)
{
    const QDate day(2023, 10, 15);
    EXPECT_EQ(archiveFileName(day), QStringLiteral("231015db.zip"));
    EXPECT_EQ(databaseMemberName(QStringLiteral("231015db.zip")), QStringLiteral("231015db.gdb"));
    EXPECT_EQ(archivePartMemberName(QStringLiteral("231015db.zip")), QStringLiteral("231015ar.gdb"));
    EXPECT_EQ(archiveDateText(QStringLiteral("231015db.zip")), QStringLiteral("15.10.2023"));
    EXPECT_EQ(archiveNumber(QStringLiteral("231015db.zip")), 231015);
    // archiveNumber reads the yymmdd digits, so a later day gives a larger number.
    EXPECT_LT(archiveNumber(QStringLiteral("231015db.zip")), archiveNumber(QStringLiteral("240101db.zip")));
}

TEST(ArchiveNaming, TheArchiveFolderNeedsTheDatabaseFileNameInThePath)
{
    EXPECT_EQ(archiveFolderFor(QStringLiteral("/srv/znt/Zov_Data.fdb")), QStringLiteral("/srv/znt/ARCHIVE_ZNT"));
    // The folder sits next to the first path component that matches the database file name
    // case-insensitively, not next to the file itself.
    EXPECT_EQ(archiveFolderFor(QStringLiteral("/srv/a/ZOV_DATA.FDB/b/zov_data.fdb")), QStringLiteral("/srv/a/ARCHIVE_ZNT"));
    EXPECT_EQ(archiveFolderFor(QStringLiteral("/srv/znt/work.fdb")), std::nullopt);
    EXPECT_EQ(archivePartPath(QStringLiteral("/srv/znt/Zov_Data.fdb")), QStringLiteral("/srv/znt/arc/tarvex_arc.gdb"));
}
