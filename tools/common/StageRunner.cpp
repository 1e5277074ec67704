/*
 * Runs the stages in order on the window thread, passing each step's operation and progress
 * reports to the view and its log lines to the run log; reports made on worker threads are queued
 * to the application thread.
 */
#include "tools/common/StageRunner.h"

#include "tools/common/ToolDialogs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>

namespace tools {
namespace {

bool onWindowThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Runs fn on the application's thread: at once there, queued from a worker.
template <typename Fn>
void onViewThread(Fn fn)
{
    if (onWindowThread())
        fn();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void letWindowRepaint()
{
    // This also delivers the view updates that workers have queued.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

} // namespace

void StageContext::operation(const QString& text)
{
    StageView* view = &view_;
    onViewThread([view, text] { view->setOperation(text); });
}

void StageContext::progress(int percent)
{
    StageView* view = &view_;
    onViewThread([view, percent] { view->setProgress(percent); });
}

void StageContext::log(const QString& line)
{
    // Steps may log from several threads at once; the lock keeps their appends apart.
    std::lock_guard lock(mutex_);
    log_.append(line);
}

StageOutcome RunStages(const QList<Stage>& stages, StageView& view, RunLog& log, ToolDialogs& dialogs,
                       const StageHooks& hooks)
{
    log.clear();
    view.setBusy(true);
    QStringList labels;
    for (const Stage& s : stages) labels << s.label;
    view.showStages(labels);

    StageContext context(view, log);
    for (int i = 0; i < stages.size(); ++i) {
        view.stageStarted(i);
        log.append(QStringLiteral("[ ") + stages[i].label + QStringLiteral(" ]"));
        letWindowRepaint();
        if (hooks.beforeStage) hooks.beforeStage(i, view);

        bool ok = false;
        try {
            // A throwing step leaves ok false, so it fails like a step that answers false.
            ok = stages[i].step(context);
        } catch (const std::exception& e) {
            dialogs.stop(QString::fromLocal8Bit(e.what()));
        }
        letWindowRepaint();
        if (!ok) {
            view.setBusy(false);
            if (hooks.onFailure) hooks.onFailure(i + 1);
            // Stage numbers are 1-based: a failure in the third stage (i = 2) reports 3, and the
            // progress is not moved to 100.
            return {false, i + 1};
        }
        log.append(QString::fromUtf8(kStageDoneLine));
        view.setOperation({});
        view.stageFinished(i);
        if (hooks.afterStage) hooks.afterStage(i, view);
        letWindowRepaint();
    }
    view.setProgress(100);
    view.setBusy(false);
    if (hooks.onSuccess) hooks.onSuccess();
    if (!hooks.successMessage.isEmpty()) dialogs.information(hooks.successMessage);
    return {true, 0};
}

void ConsoleStageView::stageStarted(int index)
{
    if (index < 0 || index >= labels_.size()) return;
    std::fputs(labels_[index].toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed at once so the lines keep their order when the output is piped.
    std::fflush(stdout);
}

void ConsoleStageView::setOperation(const QString& text)
{
    // Empty text clears the operation in the window; on the console there is nothing to print.
    if (text.isEmpty()) return;
    std::fputs(("  " + text).toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace tools
