// SIGTERM, SIGINT and SIGHUP reach the program as a Qt signal on its event
// loop, never inside the handler, and the process lives on to end itself.

#include "platform/sys/TerminationSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignals, EachSignalArrivesOnTheEventLoop)
{
    sys::TerminationSignals watcher;
    QList<int> received;
    QObject::connect(&watcher, &sys::TerminationSignals::terminationRequested, [&](int n) { received << n; });
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        received.clear();
        ASSERT_EQ(std::raise(signalNumber), 0);
        EXPECT_TRUE(received.isEmpty()) << "nothing runs inside the handler";
        QElapsedTimer waited;
        waited.start();
        while (received.isEmpty() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(received, QList<int>{signalNumber});
    }
}

TEST(TerminationSignals, ThePreviousHandlersComeBack)
{
    struct sigaction ignore = {}, now = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGHUP, &ignore, nullptr), 0);
    {
        sys::TerminationSignals watcher;
        ASSERT_EQ(sigaction(SIGHUP, nullptr, &now), 0);
        EXPECT_NE(now.sa_handler, SIG_IGN);
    }
    ASSERT_EQ(sigaction(SIGHUP, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    signal(SIGHUP, SIG_DFL);
}

// Sent from outside, as a logout or a system shutdown sends it: the process
// ends itself from its event loop, with status 0.
TEST(TerminationSignals, AnotherProcessEndsCleanlyOnEachSignal)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--until-terminated")});
        ASSERT_TRUE(process.waitForStarted(5000));
        while (!process.canReadLine())
            ASSERT_TRUE(process.waitForReadyRead(10000));
        ASSERT_EQ(process.readLine().trimmed(), QByteArray("ready"));
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signalNumber), 0);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(process.readAll().trimmed(), QByteArray("ended ") + QByteArray::number(signalNumber));
    }
}

} // namespace
