// The folder the programs write into: the program folder's own place when
// files can be made there, else the user's data folder, seeded once.
#include "platform/sys/WritablePlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Unlike the helper in the other test file, this one does not make parent folders, so the caller
// creates them first.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own program and user folders. TX_DATA_DIR points at the user folder, and the
// two-argument writableFolder falls back to that folder.
class WritablePlacesTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("TX_DATA_DIR", QFile::encodeName(user.path())); }
    void TearDown() override { qunsetenv("TX_DATA_DIR"); }
    QTemporaryDir program, user;
};

TEST_F(WritablePlacesTest, TheProgramFoldersOwnPlaceWhenItIsWritable)
{
    const QString folder = sys::writableFolder(program.path(), QStringLiteral("Reports"));
    EXPECT_EQ(folder, QDir(program.path()).filePath(QStringLiteral("Reports")));
    EXPECT_TRUE(QDir(folder).exists());
    // The user folder stays empty, which shows that nothing is seeded when the program's place is
    // used.
    EXPECT_TRUE(QDir(user.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(WritablePlacesTest, TheUsersFolderSeededWithoutOverwritingWhenTheProgramFolderIsNot)
{
    // A program "folder" that is a file: nothing can be created under it.
    const QString blocked = program.filePath(QStringLiteral("blocked"));
    writeFile(blocked, "x");
    const QString userFolder = QDir(user.path()).filePath(QStringLiteral("Авт_шаблоны"));
    // The user's copy exists before the call, so the check is that seeding leaves its file alone.
    ASSERT_TRUE(QDir().mkpath(userFolder));
    writeFile(QDir(userFolder).filePath(QStringLiteral("kept.frf")), "user's own");

    const QString folder = sys::writableFolder(blocked, QStringLiteral("Авт_шаблоны"));
    EXPECT_EQ(folder, userFolder);
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("kept.frf"))), QByteArray("user's own"));
}

// The program's copy holds a.frf and is read-only, so the result moves to the user's folder and
// receives a copy of the file.
TEST_F(WritablePlacesTest, SeedsTheUsersFolderFromTheProgramFoldersCopy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop the superuser";
    const QString own = program.filePath(QStringLiteral("Авт_шаблоны"));
    ASSERT_TRUE(QDir().mkpath(own));
    writeFile(QDir(own).filePath(QStringLiteral("a.frf")), "master");
    // Write permission is removed only after a.frf has been written into the folder.
    QFile::setPermissions(own, QFile::ReadOwner | QFile::ExeOwner);
    const QString folder = sys::writableFolder(program.path(), QStringLiteral("Авт_шаблоны"));
    // Restored straight after the call so the temporary folder can be removed whatever the checks
    // find.
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(folder, QDir(user.path()).filePath(QStringLiteral("Авт_шаблоны")));
    EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("a.frf"))), QByteArray("master"));
}

// Both the program path and TX_DATA_DIR name a plain file, so no folder can be made anywhere and
// the answer is empty.
TEST_F(WritablePlacesTest, NeitherPlaceGivesNoFolder)
{
    const QString blocked = program.filePath(QStringLiteral("blocked"));
    writeFile(blocked, "x");
    // This overrides the fixture's value for this test only; TearDown unsets it.
    qputenv("TX_DATA_DIR", QFile::encodeName(blocked));
    EXPECT_TRUE(sys::writableFolder(blocked, QStringLiteral("Reports")).isEmpty());
}

// The folder is XDG_DATA_HOME/tarvex for each application name tried, so all programs share one
// data folder.
TEST(UserDataFolderTest, OneFolderForEveryProgramWhateverItsName)
{
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    const QString savedName = QCoreApplication::applicationName();
    // Cleared so that a value left by another test takes no part in the result.
    qunsetenv("TX_DATA_DIR");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    for (const char* program : {"tarvex", "report", "transfer", "compactor"}) {
        QCoreApplication::setApplicationName(QString::fromLatin1(program));
        EXPECT_EQ(sys::userDataFolder(), QDir(home.path()).filePath(QStringLiteral("tarvex"))) << program;
    }
    QCoreApplication::setApplicationName(savedName);
    // A saved value that was empty is treated as unset, so the variable is removed.
    if (savedHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedHome);
}

} // namespace
