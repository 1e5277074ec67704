/*
 * Tests the process launcher: the real one starts this test binary detached and the test waits for
 * it to write a marker file, a missing or empty program is reported as not started, and
 * setLauncher swaps in a recording launcher and returns the previous one so it can be put back.
 */
#include "platform/sys/ProcessLauncher.h"

#include "TestFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace {

// Polls every 20 ms for up to 20 seconds, since a detached process gives no signal when it is
// done.
bool waitForFile(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path) && timer.elapsed() < 20000)
        QThread::msleep(20);
    return QFileInfo::exists(path);
}

class RecordingLauncher : public sys::ProcessLauncher {
public:
    bool startDetached(const sys::LaunchRequest& request, qint64*) override
    {
        requests << request.program;
        return true;
    }
    QStringList requests;
};

} // namespace

TEST(ProcessLauncher, StartsAProgramWithoutWaitingForIt)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath("marker");
    // The binary is started with --write-marker and the marker path, and the test expects that run
    // to create the marker.
    sys::LaunchRequest request{QCoreApplication::applicationFilePath(), {"--write-marker", marker},
                               sys::WindowShow::Maximized, folder.path()};
    qint64 pid = 0;
    ASSERT_TRUE(sys::launcher().startDetached(request, &pid));
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(waitForFile(marker));
}

TEST(ProcessLauncher, MissingProgramIsReportedAsNotStarted)
{
    EXPECT_FALSE(sys::launcher().startDetached({"/nonexistent/folder/compactor"}));
    EXPECT_FALSE(sys::launcher().startDetached({}));
}

TEST(ProcessLauncher, InstalledLauncherReplacesTheRealOneUntilRemoved)
{
    RecordingLauncher recording;
    sys::ProcessLauncher* previous = sys::setLauncher(&recording);
    EXPECT_TRUE(sys::launcher().startDetached({"/nonexistent/tool"}));
    EXPECT_EQ(recording.requests, QStringList{"/nonexistent/tool"});
    sys::setLauncher(previous);
    EXPECT_FALSE(sys::launcher().startDetached({"/nonexistent/tool"}));
}
