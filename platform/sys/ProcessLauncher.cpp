/*
 * Builds a QProcess from a LaunchRequest and starts it detached. launcher() hands out the
 * installed replacement when one is set, and otherwise a single real launcher.
 */
#include "platform/sys/ProcessLauncher.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace sys {

bool ProcessLauncher::startDetached(const LaunchRequest& request, qint64* pid)
{
    if (request.program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingFolder.isEmpty())
        process.setWorkingDirectory(request.workingFolder);
    // The started program gets an empty standard input instead of this process's.
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    if (request.show == WindowShow::Maximized) {
        // Windows only: asks CreateProcess to show the program's first window maximized.
        process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = SW_SHOWMAXIMIZED;
        });
    }
#endif
    return process.startDetached(pid);
}

namespace {

ProcessLauncher* g_installed = nullptr;

ProcessLauncher& realLauncher()
{
    // Created on first use and kept for the life of the process.
    static ProcessLauncher instance;
    return instance;
}

} // namespace

ProcessLauncher& launcher()
{
    return g_installed ? *g_installed : realLauncher();
}

ProcessLauncher* setLauncher(ProcessLauncher* replacement)
{
    ProcessLauncher* previous = g_installed;
    g_installed = replacement;
    return previous;
}

} // namespace sys
