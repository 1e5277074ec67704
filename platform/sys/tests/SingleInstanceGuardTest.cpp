/*
 * Tests SingleInstanceGuard, a named lock file in a folder that lets one holder at a time run.
 * Other processes are this test binary started with --try-lock, whose exit code reports the
 * outcome, or --hold-lock, which prints held once it has the lock and then keeps it. The cases
 * cover a refused second process, a killed holder, release, two guards in one process, detached
 * children, the lock file's path and an unusable folder.
 */
#include "platform/sys/ProcessLauncher.h"
#include "platform/sys/SingleInstanceGuard.h"

#include "TestFolder.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>

namespace {

// This test binary, started as a second process (see main.cpp).
QString self()
{
    return QCoreApplication::applicationFilePath();
}

// The exit codes expected here are 3 while another holder has the lock and 0 once it is free.
int tryLockInOtherProcess(const QString& folder)
{
    QProcess p;
    p.start(self(), {"--try-lock", folder});
    EXPECT_TRUE(p.waitForFinished(20000));
    return p.exitCode();
}

// Starts a process that takes the guard and keeps it.
void startHolder(QProcess& holder, const QString& folder)
{
    holder.start(self(), {"--hold-lock", folder});
    ASSERT_TRUE(holder.waitForStarted(10000));
    // Waiting for the held line makes sure the holder owns the lock before the test tries to take
    // it.
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "held");
}

} // namespace

TEST(SingleInstanceGuard, SecondProcessIsRefusedWhileTheFirstRuns)
{
    QTemporaryDir folder;
    QProcess holder;
    startHolder(holder, folder.path());

    sys::SingleInstanceGuard guard(QString::fromLatin1(sys::kMainInstanceName), folder.path());
    EXPECT_FALSE(guard.tryAcquire());
    EXPECT_FALSE(guard.isHeld());

    holder.kill();  // a crash: nothing is released by the program itself
    holder.waitForFinished(10000);
    // The holder was killed without releasing, yet the lock is free, so it does not outlive its
    // process.
    EXPECT_TRUE(guard.tryAcquire());
    EXPECT_TRUE(guard.isHeld());
}

TEST(SingleInstanceGuard, OtherProcessMayStartAfterRelease)
{
    QTemporaryDir folder;
    sys::SingleInstanceGuard guard(QString::fromLatin1(sys::kMainInstanceName), folder.path());
    ASSERT_TRUE(guard.tryAcquire());
    EXPECT_EQ(tryLockInOtherProcess(folder.path()), 3);
    guard.release();
    EXPECT_EQ(tryLockInOtherProcess(folder.path()), 0);
}

TEST(SingleInstanceGuard, TwoGuardsInOneProcessExcludeEachOther)
{
    QTemporaryDir folder;
    sys::SingleInstanceGuard first(QString::fromLatin1(sys::kMainInstanceName), folder.path());
    sys::SingleInstanceGuard second(QString::fromLatin1(sys::kMainInstanceName), folder.path());
    sys::SingleInstanceGuard otherName(QStringLiteral("another"), folder.path());
    ASSERT_TRUE(first.tryAcquire());
    // A second guard with the same name is refused even in the same process, while a guard with
    // another name is independent.
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_TRUE(otherName.tryAcquire());
}

TEST(SingleInstanceGuard, ProgramsStartedByTheHolderDoNotInheritTheLock)
{
    QTemporaryDir folder;
    qint64 pid = 0;
    {
        sys::SingleInstanceGuard guard(QString::fromLatin1(sys::kMainInstanceName), folder.path());
        ASSERT_TRUE(guard.tryAcquire());
        // sleep is started while the lock is held; once the guard's scope ends the other process
        // can lock although sleep still runs, so sleep did not inherit the lock.
        ASSERT_TRUE(sys::launcher().startDetached({"sleep", {"30"}}, &pid));
    }
    // The holder is gone; the program it started is still running.
    EXPECT_EQ(tryLockInOtherProcess(folder.path()), 0);
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

TEST(SingleInstanceGuard, LockFileSitsInTheGivenFolderUnderTheGuardsName)
{
    sys::SingleInstanceGuard guard(QString::fromLatin1(sys::kMainInstanceName), "/run/x");
    EXPECT_EQ(guard.lockFilePath(), "/run/x/{C68C1DD9-2DD0-4B2F-9A6A-29F4ADE5707D}.lock");
}

TEST(SingleInstanceGuard, UnusableFolderDoesNotStopTheProgram)
{
    QTemporaryDir root;
    writeAll(root.filePath("plainfile"), "x");
    sys::SingleInstanceGuard guard(QString::fromLatin1(sys::kMainInstanceName), root.filePath("plainfile/sub"));
    // A folder where no lock file can be made still gives true, so the program is not stopped.
    EXPECT_TRUE(guard.tryAcquire());
}
