/*
 * Tests SettingsStore, which keeps one key's values in an INI file named after the key's last
 * part, and SettingsFolders, which picks the folder to write and the folders to read. A store must
 * be opened for reading or writing before use; reading never creates the file, every write leaves
 * it owner-only, and a batch with a bad value writes nothing. With the user's folder for writing,
 * reads fall back to the system folder, and the user's copy starts from the system key.
 */
#include "platform/sys/SettingsStore.h"

#include "TestFolder.h"

using sys::SettingsFolders;
using sys::SettingsStore;
using Access = SettingsStore::Access;

namespace {

const QString kKey = QString::fromLatin1(sys::kConnectionKey);

} // namespace

TEST(SettingsStore, KeyFileIsNamedAfterTheKeysLastPart)
{
    // Each key's file takes the key's last part plus .ini, so the current and legacy keys never
    // share a file.
    EXPECT_EQ(SettingsStore::fileNameForKey(kKey), "KRN_ZOV.ini");
    EXPECT_EQ(SettingsStore::fileNameForKey(QString::fromLatin1(sys::kLegacyConnectionKey)), "TARVEX.ini");
}

TEST(SettingsStore, ValuesWrittenAreReadByAnotherStore)
{
    TestFolder folder;
    {
        SettingsStore store(kKey);
        ASSERT_TRUE(store.open(Access::ReadWrite));
        EXPECT_TRUE(store.writeString("ServerName", "srv"));
        EXPECT_TRUE(store.writeStrings({{"UserName", "SYSDBA"}, {"PathToBase", "/data/Zov_Data.fdb"}}));
        EXPECT_EQ(store.location(), folder.file("KRN_ZOV.ini"));
    }
    // A second store opened after the first is gone sees only what reached the file.
    SettingsStore reader(kKey);
    ASSERT_TRUE(reader.open(Access::Read));
    EXPECT_EQ(reader.readString("ServerName"), "srv");
    EXPECT_EQ(reader.readString("UserName"), "SYSDBA");
    EXPECT_EQ(reader.readString("PathToBase"), "/data/Zov_Data.fdb");
}

TEST(SettingsStore, MissingKeyOpensEmptyAndMissingValueReadsEmpty)
{
    TestFolder folder;
    SettingsStore store(kKey);
    ASSERT_TRUE(store.open(Access::Read));
    EXPECT_EQ(store.readString("ServerName"), QString());
    EXPECT_FALSE(QFile::exists(folder.file("KRN_ZOV.ini"))) << "reading must not create the file";

    ASSERT_TRUE(store.open(Access::ReadWrite));
    ASSERT_TRUE(store.writeString("UserName", "u"));
    // The same store may be reopened in another mode; a value never written reads as empty.
    ASSERT_TRUE(store.open(Access::Read));
    EXPECT_EQ(store.readString("Password"), QString());
    EXPECT_TRUE(store.readString("Password").isEmpty());
}

TEST(SettingsStore, FileIsOwnerOnlyAfterEveryWrite)
{
    TestFolder folder;
    const QString path = folder.file("KRN_ZOV.ini");
    SettingsStore store(kKey);
    ASSERT_TRUE(store.open(Access::ReadWrite));
    ASSERT_TRUE(store.writeString("Password", "secret"));
    EXPECT_EQ(modeOf(path), 0600u);

    // Somebody loosened the file; the next write closes it again.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(modeOf(path), 0644u);
    // The mode is set back to 0600 on every write, not only when the file is created.
    ASSERT_TRUE(store.writeString("Password", "other"));
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST(SettingsStore, KeysKeepTheirOwnFiles)
{
    TestFolder folder;
    SettingsStore current(kKey);
    SettingsStore legacy(QString::fromLatin1(sys::kLegacyConnectionKey));
    ASSERT_TRUE(current.open(Access::ReadWrite));
    ASSERT_TRUE(legacy.open(Access::ReadWrite));
    ASSERT_TRUE(current.writeString("PathToBase", "new.fdb"));
    ASSERT_TRUE(legacy.writeString("PathToBase", "old.fdb"));

    SettingsStore check(QString::fromLatin1(sys::kLegacyConnectionKey));
    ASSERT_TRUE(check.open(Access::Read));
    EXPECT_EQ(check.readString("PathToBase"), "old.fdb");
    EXPECT_TRUE(QFile::exists(folder.file("TARVEX.ini")));
}

TEST(SettingsStore, WritingNeedsAKeyOpenForWriting)
{
    TestFolder folder;
    SettingsStore store(kKey);
    // Writing fails before any open and after opening only for reading, and no file is left
    // behind.
    EXPECT_FALSE(store.writeString("UserName", "u"));
    ASSERT_TRUE(store.open(Access::Read));
    EXPECT_FALSE(store.writeString("UserName", "u"));
    EXPECT_FALSE(QFile::exists(folder.file("KRN_ZOV.ini")));
}

TEST(SettingsStore, ValueWithLineBreakIsRefusedAndNothingIsWritten)
{
    TestFolder folder;
    SettingsStore store(kKey);
    ASSERT_TRUE(store.open(Access::ReadWrite));
    ASSERT_TRUE(store.writeString("UserName", "kept"));
    // The line break in Password fails the whole batch, so UserName keeps its old value and the
    // ServerName hidden in the break never appears.
    EXPECT_FALSE(store.writeStrings({{"UserName", "changed"}, {"Password", "a\nServerName=evil"}}));

    SettingsStore reader(kKey);
    ASSERT_TRUE(reader.open(Access::Read));
    EXPECT_EQ(reader.readString("UserName"), "kept");
    EXPECT_EQ(reader.readString("ServerName"), QString());
}

TEST(SettingsStore, UnreadableKeyFailsToOpen)
{
    TestFolder folder;
    QDir(folder.path()).mkdir("KRN_ZOV.ini");  // a folder where the file should be
    SettingsStore store(kKey);
    EXPECT_FALSE(store.open(Access::Read));
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.readString("ServerName"), QString());
    // A folder in place of the file fails in both modes, and the unopened store reads empty
    // strings.
    EXPECT_FALSE(store.open(Access::ReadWrite));
}

TEST(SettingsFolders, EnvironmentFolderWins)
{
    // A non-empty first folder is both the write folder and the only read folder, whatever the
    // other two are.
    const SettingsFolders f = SettingsFolders::resolve("/env", "/etc/xdg/tarvex", "/home/u/.config/tarvex");
    EXPECT_EQ(f.writeFolder, "/env");
    EXPECT_EQ(f.readFolders, QStringList{"/env"});
}

TEST(SettingsFolders, WritableSystemFolderIsUsedAlone)
{
    QTemporaryDir root;
    const QString system = root.filePath("etc/tarvex");  // missing, but its parents can be made
    // With no first folder and a system folder that could be made, the system folder alone is
    // used, and it is only tested, not created.
    const SettingsFolders f = SettingsFolders::resolve({}, system, root.filePath("user"));
    EXPECT_EQ(f.writeFolder, system);
    EXPECT_EQ(f.readFolders, QStringList{system});
    EXPECT_FALSE(QFileInfo::exists(system)) << "deciding must not create the folder";
}

TEST(SettingsFolders, UnwritableSystemFolderFallsBackToTheUsersFolder)
{
    QTemporaryDir root;
    writeAll(root.filePath("plainfile"), "x");
    // No one, not even root, can make a folder below a plain file.
    const QString system = root.filePath("plainfile/tarvex");
    const QString user = root.filePath("user");
    const SettingsFolders f = SettingsFolders::resolve({}, system, user);
    EXPECT_EQ(f.writeFolder, user);
    // The user's folder is written and read first, with the system folder read after it.
    EXPECT_EQ(f.readFolders, (QStringList{user, system}));
}

TEST(SettingsStore, UserFolderReadsSystemKeyUntilItHasItsOwn)
{
    QTemporaryDir root;
    const QString system = root.filePath("system");
    const QString user = root.filePath("user");
    QDir().mkpath(system);
    writeAll(system + "/KRN_ZOV.ini",
             "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\KRN_ZOV]\nServerName=db\nUserName=admin\n");
    const SettingsFolders folders{user, {user, system}};

    SettingsStore store(kKey, folders);
    ASSERT_TRUE(store.open(Access::Read));
    EXPECT_EQ(store.readString("ServerName"), "db");

    // Writing moves to the user's folder, and the system file still holds UserName=admin
    // afterwards.
    ASSERT_TRUE(store.open(Access::ReadWrite));
    ASSERT_TRUE(store.writeString("UserName", "me"));
    EXPECT_EQ(store.location(), user + "/KRN_ZOV.ini");

    SettingsStore reader(kKey, folders);
    ASSERT_TRUE(reader.open(Access::Read));
    EXPECT_EQ(reader.readString("UserName"), "me");
    // The user's file, made by this first write, began as a copy of the system key, so ServerName
    // is still db.
    EXPECT_EQ(reader.readString("ServerName"), "db") << "the user's copy starts from the system key";
    EXPECT_TRUE(readAll(system + "/KRN_ZOV.ini").contains("UserName=admin"));
}
