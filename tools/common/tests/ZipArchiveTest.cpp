/*
 * Tests the zip helpers. An archive written from member files lists its members in order, gives
 * them back byte for byte and passes an external unzip check. A damaged archive fails both the
 * check and the extraction. An older archive is replaced only when the new one is complete.
 */
#include "tools/common/ZipArchive.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

// The bytes repeat every 97 positions; with seed 1, byte 2 is (62 + 1) % 97 = 63.
QByteArray sample(int size, char seed)
{
    QByteArray data(size, 0);
    for (int i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + seed) % 97);
    return data;
}

} // namespace

TEST(ZipArchive, MembersComeBackByteForByteAndOtherArchiversAcceptTheFile)
{
    QTemporaryDir dir;
    // 3 << 20 is 3145728 bytes, a member of several megabytes.
    const QByteArray db = sample(3 << 20, 1), part = sample(4096, 2);
    const QString target = dir.filePath(QStringLiteral("231015db.zip"));
    tools::writeZipArchive(target, {{QStringLiteral("231015db.gdb"), writeFile(dir, "a", db)},
                                    {QStringLiteral("231015ar.gdb"), writeFile(dir, "b", part)}});
    EXPECT_EQ(tools::zipMemberNames(target), (QStringList{"231015db.gdb", "231015ar.gdb"}));
    // The writer leaves no .part file beside the target once it finishes.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
    tools::extractZipMember(target, QStringLiteral("231015db.gdb"), dir.filePath(QStringLiteral("out")));
    QFile out(dir.filePath(QStringLiteral("out")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), db);
    // Needs an unzip program on the path; -tq tests the archive quietly, and exit status 0 means
    // it passed.
    EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), target}), 0);
}

TEST(ZipArchive, ADamagedMemberFailsTheCheckAndTheExtraction)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.zip"));
    tools::writeZipArchive(target, {{QStringLiteral("m"), writeFile(dir, "a", sample(200000, 3))}});
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Inverts 16 bytes at the middle of the file: they are read, then written back at the same
        // offset.
        f.seek(f.size() / 2);
        const QByteArray b = f.read(16);
        f.seek(f.size() / 2);
        QByteArray flipped = b;
        for (auto& c : flipped) c = static_cast<char>(~c);
        f.write(flipped);
    }
    EXPECT_THROW(tools::verifyZipArchive(target), tools::ZipError);
    EXPECT_THROW(tools::extractZipMember(target, QStringLiteral("m"), dir.filePath(QStringLiteral("o"))), tools::ZipError);
}

TEST(ZipArchive, AnOlderArchiveIsReplacedOnlyByACompleteOne)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("DB_VALUE.ZIP"));
    tools::writeZipArchive(target, {{QStringLiteral("old"), writeFile(dir, "a", "old")}});
    // A missing member source makes the write throw, and the older archive keeps its member.
    EXPECT_THROW(tools::writeZipArchive(target, {{QStringLiteral("new"), dir.filePath(QStringLiteral("missing"))}}),
                 tools::ZipError);
    EXPECT_EQ(tools::zipMemberNames(target), QStringList{"old"});
    tools::writeZipArchive(target, {{QStringLiteral("new"), writeFile(dir, "b", "new")}});
    EXPECT_EQ(tools::zipMemberNames(target), QStringList{"new"});
}
