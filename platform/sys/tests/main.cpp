// Test runner. The binary doubles as the second process of the tests that
// need one: started with a helper argument it does that one thing and exits.

#include "platform/sys/SingleInstanceGuard.h"
#include "platform/sys/TerminationSignals.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// --hold-lock <folder>: take the guard, say "held" or "refused", and keep it
// until killed (at most a minute).
int holdLock(const char* folder)
{
    sys::SingleInstanceGuard guard(QString::fromLatin1(sys::kMainInstanceName), QString::fromLocal8Bit(folder));
    const bool held = guard.tryAcquire();
    std::printf("%s\n", held ? "held" : "refused");
    std::fflush(stdout);
    if (!held)
        return 3;
    for (int i = 0; i < 600; ++i)
        QThread::msleep(100);
    return 0;
}

// --try-lock <folder>: exit 0 when the guard could be taken, 3 when not.
int tryLock(const char* folder)
{
    sys::SingleInstanceGuard guard(QString::fromLatin1(sys::kMainInstanceName), QString::fromLocal8Bit(folder));
    return guard.tryAcquire() ? 0 : 3;
}

// --write-marker <file>: prove that this process started.
int writeMarker(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("started");
    return 0;
}

// --until-terminated: say "ready", then end on the first termination
// signal the way a program does (from its event loop), saying "ended <n>".
int untilTerminated(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sys::TerminationSignals watcher;
    QObject::connect(&watcher, &sys::TerminationSignals::terminationRequested, &app, [&app](int number) {
        std::printf("ended %d\n", number);
        std::fflush(stdout);
        app.quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--until-terminated") == 0)
        return untilTerminated(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--hold-lock") == 0)
        return holdLock(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--try-lock") == 0)
        return tryLock(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--write-marker") == 0)
        return writeMarker(argv[2]);

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
