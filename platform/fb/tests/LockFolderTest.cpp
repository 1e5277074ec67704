// The lock folder of the embedded engine: the shared one while this user may
// use it, else one of the user's own, and never a folder the environment
// already chose.

#include "platform/fb/LockFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fb {
namespace {

class LockFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = qgetenv("FIREBIRD_LOCK");
        hadValue_ = qEnvironmentVariableIsSet("FIREBIRD_LOCK");
        qunsetenv("FIREBIRD_LOCK");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override
    {
        if (hadValue_) qputenv("FIREBIRD_LOCK", saved_); else qunsetenv("FIREBIRD_LOCK");
        qunsetenv("XDG_RUNTIME_DIR");
    }
    QString ownFolder() const { return QDir(runtime.path()).filePath(QStringLiteral("firebird")); }

    QTemporaryDir runtime;
    QTemporaryDir place;
    QByteArray saved_;
    bool hadValue_ = false;
};

TEST_F(LockFolderTest, AUsableSharedFolderKeepsTheEngineDefault)
{
    EXPECT_TRUE(chooseLockFolder(place.path()).isEmpty());
    EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_LOCK"));
}

TEST_F(LockFolderTest, AnAbsentOrUnusableSharedFolderIsNotClaimed)
{
    // A plain file where the folder should be stands for one this user may
    // not enter (a folder's modes would not stop a test run as root).
    QFile blocker(place.filePath(QStringLiteral("firebird")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString& shared : {place.filePath(QStringLiteral("absent")), blocker.fileName()}) {
        qunsetenv("FIREBIRD_LOCK");
        EXPECT_EQ(chooseLockFolder(shared), ownFolder()) << shared.toStdString();
        EXPECT_EQ(qEnvironmentVariable("FIREBIRD_LOCK"), ownFolder());
        EXPECT_FALSE(QFileInfo::exists(place.filePath(QStringLiteral("absent")))) << "the shared folder is not created";
    }
}

TEST_F(LockFolderTest, AFolderNamedByTheEnvironmentIsKept)
{
    qputenv("FIREBIRD_LOCK", "/somewhere/chosen");
    EXPECT_TRUE(chooseLockFolder(place.filePath(QStringLiteral("absent"))).isEmpty());
    EXPECT_EQ(qgetenv("FIREBIRD_LOCK"), QByteArray("/somewhere/chosen"));
}

} // namespace
} // namespace fb
