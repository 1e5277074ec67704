/*
 * Checks sys::writableFolder(program, name, user). It answers program/name when that folder can be
 * made, and leaves the user's place untouched. Otherwise it answers user/name, and when the
 * program's copy exists but is read-only it seeds the user's copy from it. Seeding happens only
 * once, so later calls keep the user's edits. The name's trailing backslash is dropped:
 * "Авт_шаблоны\\" gives program + "/Авт_шаблоны".
 */
#include "platform/sys/WritableFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Makes any missing parent folders, so a file can be written into a folder that does not exist
    // yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(WritableFolder, TheProgramFolderServesWhileItIsWritable)
{
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString got = sys::writableFolder(program, QStringLiteral("Авт_шаблоны\\"), root.filePath(QStringLiteral("user")));
    EXPECT_EQ(got, program + QStringLiteral("/Авт_шаблоны"));
    EXPECT_TRUE(QFileInfo(got).isDir());
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("user"))));
}

TEST(WritableFolder, AFolderThatCannotBeMadeFallsBackToTheUsersPlace)
{
    QTemporaryDir root;
    writeFile(root.filePath(QStringLiteral("program")), "a plain file"); // no one, not even root, makes a folder below it
    const QString user = root.filePath(QStringLiteral("user"));
    const QString got = sys::writableFolder(root.filePath(QStringLiteral("program")), QStringLiteral("Reports"), user);
    EXPECT_EQ(got, user + QStringLiteral("/Reports"));
    EXPECT_TRUE(QFileInfo(got).isDir());
}

TEST(WritableFolder, AReadOnlyProgramFolderSeedsTheUsersCopyOnce)
{
    // Root ignores permission bits, so the program folder would not be read-only for it.
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    writeFile(program + QStringLiteral("/T/a.txr"), "master");
    // Write permission is taken away only after a.txr is written.
    QFile::setPermissions(program + QStringLiteral("/T"), QFile::ReadOwner | QFile::ExeOwner);
    const QString user = root.filePath(QStringLiteral("user"));
    const QString got = sys::writableFolder(program, QStringLiteral("T"), user);
    EXPECT_EQ(got, user + QStringLiteral("/T"));
    EXPECT_EQ(readFile(got + QStringLiteral("/a.txr")), "master");
    writeFile(got + QStringLiteral("/a.txr"), "edited");
    // This second call finds the user's copy already there and copies nothing over it.
    sys::writableFolder(program, QStringLiteral("T"), user);
    EXPECT_EQ(readFile(got + QStringLiteral("/a.txr")), "edited"); // a user's edit is never overwritten
    // Write permission is given back so that QTemporaryDir can delete the tree.
    QFile::setPermissions(program + QStringLiteral("/T"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
