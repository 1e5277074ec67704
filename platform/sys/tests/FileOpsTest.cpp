/*
 * Tests the FileOps helpers: mapping Windows-style relative paths under a program folder, copying
 * with or without overwrite, removing files, making folders and finding an existing file name
 * regardless of letter case.
 */
#include "platform/sys/FileOps.h"

#include "TestFolder.h"

TEST(FileOps, WindowsRelativePathsMapOntoTheProgramFolder)
{
    // Backslashes become slashes, a trailing separator is dropped and a slash ending the base is
    // not doubled.
    EXPECT_EQ(sys::pathUnder("/opt/tarvex", "Utils\\compactor.exe"), "/opt/tarvex/Utils/compactor.exe");
    EXPECT_EQ(sys::pathUnder("/opt/tarvex", QString::fromUtf8("Шаблоны\\")), QString::fromUtf8("/opt/tarvex/Шаблоны"));
    EXPECT_EQ(sys::pathUnder("/opt/tarvex/", "docs\\about.mht"), "/opt/tarvex/docs/about.mht");
#ifndef Q_OS_WIN
    // Off Windows, programPathUnder also drops an .exe extension in any letter case and keeps the
    // rest of the name as written.
    EXPECT_EQ(sys::programPathUnder("/opt/tarvex", "Utils\\compactor.exe"), "/opt/tarvex/Utils/compactor");
    EXPECT_EQ(sys::programPathUnder("/opt/tarvex", "Utils\\VAULT.EXE"), "/opt/tarvex/Utils/VAULT");
#endif
}

TEST(FileOps, CopyRespectsTheOverwriteChoice)
{
    TestFolder folder;
    const QString source = folder.file("source.fdb");
    const QString target = folder.file("target.fdb");
    writeAll(source, QByteArray(3 * 1024 * 1024 + 17, 'a'));
    QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_TRUE(sys::copyFile(source, target, sys::Overwrite::No));
    EXPECT_EQ(readAll(target), readAll(source));
    // The copy keeps the source's owner-only mode 0600.
    EXPECT_EQ(modeOf(target), 0600u);

    writeAll(source, "new content");
    // With Overwrite::No an existing target makes the copy fail, and the target keeps its old
    // length of 3 MiB plus 17 bytes.
    EXPECT_FALSE(sys::copyFile(source, target, sys::Overwrite::No));
    EXPECT_EQ(readAll(target).size(), 3 * 1024 * 1024 + 17);
    ASSERT_TRUE(sys::copyFile(source, target, sys::Overwrite::Yes));
    EXPECT_EQ(readAll(target), "new content");
}

TEST(FileOps, FailedCopyLeavesTheTargetAlone)
{
    TestFolder folder;
    const QString target = folder.file("target.fdb");
    writeAll(target, "keep");
    // A missing source or a missing target folder fails, and the existing target keeps its
    // content.
    EXPECT_FALSE(sys::copyFile(folder.file("missing.fdb"), target, sys::Overwrite::Yes));
    EXPECT_EQ(readAll(target), "keep");
    EXPECT_FALSE(sys::copyFile(target, folder.file("no/such/folder/x"), sys::Overwrite::Yes));
}

TEST(FileOps, RemoveAndMakeFolder)
{
    TestFolder folder;
    const QString file = folder.file("x.zip");
    writeAll(file, "x");
    EXPECT_TRUE(sys::removeFile(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(sys::removeFile(file));

    EXPECT_TRUE(sys::makeFolder(folder.file("ARCHIVE_ZNT/sub")));
    EXPECT_TRUE(QFileInfo(folder.file("ARCHIVE_ZNT/sub")).isDir());
    // removeFile does not remove a folder.
    EXPECT_FALSE(sys::removeFile(folder.file("ARCHIVE_ZNT")));
}

TEST(FileOps, ExistingFileNameIgnoresLetterCase)
{
    TestFolder folder;
    writeAll(folder.file("Zov_Data.fdb"), "x");
    EXPECT_EQ(sys::existingFileName(folder.path(), "zov_data.fdb"), "Zov_Data.fdb");
    EXPECT_EQ(sys::existingFileName(folder.path(), "ZOV_DATA.FDB"), "Zov_Data.fdb");
    EXPECT_EQ(sys::existingFileName(folder.path(), "other.fdb"), "other.fdb");
    writeAll(folder.file("zov_data.fdb"), "y");
    // When two names differ only in case the exact one is returned; with no match the asked name
    // comes back unchanged.
    EXPECT_EQ(sys::existingFileName(folder.path(), "zov_data.fdb"), "zov_data.fdb"); // the exact name wins
}
