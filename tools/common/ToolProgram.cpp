/*
 * Checks the arguments, builds the application object and runs a tool's work either at once with a
 * console view or from the event loop behind the maximized stage window.
 */
#include "tools/common/ToolProgram.h"

#include "tools/common/StageWindow.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace tools {

bool hasUnattendedFlag(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kUnattendedFlag) == 0) return true;
    return false;
}

std::unique_ptr<QCoreApplication> makeToolApplication(int& argc, char** argv, bool unattended)
{
    std::unique_ptr<QCoreApplication> app;
    if (unattended)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex"));
    return app;
}

int badArguments(const QString& text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
    return 2;
}

int runStageProgram(int argc, char** argv, const StageProgramTexts& texts,
                    const std::function<bool(StageView&, ToolDialogs&)>& work)
{
    const bool unattended = hasUnattendedFlag(argc, argv);
    auto app = makeToolApplication(argc, argv, unattended);
    // Read after the application object is built, which may have taken its own options out of
    // argv; anything left other than the flag ends with status 2.
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString& a : args)
        if (a != QLatin1String(kUnattendedFlag)) return badArguments(QStringLiteral("unknown argument: ") + a);

    ToolDialogs dialogs(texts.caption, unattended);
    if (unattended) {
        ConsoleStageView view;
        // No start question here: it would be answered Yes anyway.
        return work(view, dialogs) ? 0 : 1;
    }
    if (!dialogs.confirm(texts.startQuestion)) return 0;

    StageWindow window(texts.windowTitle, texts.header, texts.comment);
    // Without a window manager a maximize request is not honoured: the
    // window takes the screen's size itself first.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    bool succeeded = false;
    // Queued with zero delay, the work starts only once exec runs, after the window is shown;
    // quitting then ends exec with the status already stored in succeeded.
    QTimer::singleShot(0, &window, [&] {
        succeeded = work(window, dialogs);
        QCoreApplication::quit();
    });
    app->exec();
    return succeeded ? 0 : 1;
}

} // namespace tools
