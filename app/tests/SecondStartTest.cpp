// A second copy of the program ends at once, without a window or a message,
// while another copy holds the instance guard.

#include "platform/sys/SingleInstanceGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString tarvexPath()
{
    const QByteArray stage = qgetenv("TX_STAGE_DIR");
    return QDir(QString::fromLocal8Bit(stage)).filePath(QStringLiteral("tarvex"));
}

TEST(SecondStart, EndsAtOnceWhileAnotherCopyRuns)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    sys::SingleInstanceGuard running; // stands for the first copy
    ASSERT_TRUE(running.tryAcquire());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // No screen at all: a copy that went on to open a window would fail loudly.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    second.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    second.start(tarvexPath(), {});
    ASSERT_TRUE(second.waitForStarted(5000)) << tarvexPath().toStdString();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(FirstStart, WithoutADisplaySaysSoInOneLineAndEndsWithStatusOne)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess tarvex;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tarvex.setProcessEnvironment(env);
    tarvex.start(tarvexPath(), {});
    ASSERT_TRUE(tarvex.waitForStarted(5000)) << tarvexPath().toStdString();
    ASSERT_TRUE(tarvex.waitForFinished(10000));
    EXPECT_EQ(tarvex.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    EXPECT_EQ(tarvex.exitCode(), 1);
    const QString errors = QString::fromUtf8(tarvex.readAllStandardError()).trimmed();
    EXPECT_TRUE(errors.contains(QStringLiteral("дисплей"))) << errors.toStdString();
    EXPECT_EQ(errors.count(QLatin1Char('\n')), 0) << errors.toStdString();
}

} // namespace
