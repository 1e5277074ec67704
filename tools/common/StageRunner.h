#pragma once
// The stage runner: an ordered list of (label, step) run once, with the run
// log lines, the progress and the tool's failure and success actions.
//
// The view is what shows the run: the stage window, or standard output in an
// unattended run. Steps report their current operation and progress through
// the StageContext, from any thread.

#include "tools/common/RunLog.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>

namespace tools {

class ToolDialogs;

class StageView {
public:
    virtual ~StageView() = default;
    virtual void showStages(const QStringList& labels) = 0;  // all pending
    virtual void stageStarted(int index) = 0;                // 0-based
    virtual void stageFinished(int index) = 0;
    virtual void setProgress(int percent) = 0;
    virtual void setOperation(const QString& text) = 0;      // empty clears it
    virtual void setBusy(bool busy) = 0;                     // the wait cursor
};

// What a step may tell the view. Safe to call from a worker thread.
class StageContext {
public:
    StageContext(StageView& view, RunLog& log) : view_(view), log_(log) {}
    void operation(const QString& text);
    void progress(int percent);
    void log(const QString& line);

private:
    StageView& view_;
    RunLog& log_;
    std::mutex mutex_;
};

struct Stage {
    QString label;
    std::function<bool(StageContext&)> step;
};

// How the progress bar moves and what happens at the end.
struct StageHooks {
    std::function<void(int index, StageView&)> beforeStage;  // after the label is shown
    std::function<void(int index, StageView&)> afterStage;   // after the stage succeeded
    // The tool's failure actions; `stageNumber` is 1-based.
    std::function<void(int stageNumber)> onFailure;
    std::function<void()> onSuccess;
    QString successMessage;
};

struct StageOutcome {
    bool succeeded = false;
    int failedStage = 0;  // 1-based; 0 when none failed
};

// RunStages. The log is cleared first. A step that throws counts as a failed
// step: its text goes to the log and to a stop message.
StageOutcome RunStages(const QList<Stage>& stages, StageView& view, RunLog& log, ToolDialogs& dialogs,
                       const StageHooks& hooks);

// A view for unattended runs: stage labels and operations on standard output.
class ConsoleStageView : public StageView {
public:
    void showStages(const QStringList& labels) override { labels_ = labels; }
    void stageStarted(int index) override;
    void stageFinished(int) override {}
    void setProgress(int) override {}
    void setOperation(const QString& text) override;
    void setBusy(bool) override {}

private:
    QStringList labels_;
};

// Appended to the log after each stage that succeeded.
inline constexpr char kStageDoneLine[] = "Виконано";

} // namespace tools
