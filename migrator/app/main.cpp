// migrator: moves an older installation into the current database format.
//
//   migrator          the window: the start question, then the four stages
//   migrator --yes    unattended: no question, stage labels on standard
//                     output, messages on standard error, exit status 0 or 1
//
// Anything else is a bad argument (one line on standard error, status 2).

#include "migrator/run/ConsoleUi.h"
#include "migrator/run/StageRun.h"
#include "platform/sys/FileOps.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args != QStringList{QStringLiteral("--yes")}) {
        std::fputs("usage: migrator --yes\n", stderr);
        return 2;
    }
    migrator::ConsoleUi ui;
    migrator::RunLog log;
    migrator::Migration migration(sys::programFolder(), ui, log);
    migrator::StageObserver observer;
    observer.started = [&](int, const QString& label) { ui.stageStarted(label); };
    return migrator::runMigration(migration, ui, log, observer) ? 0 : 1;
}
