/*
 * Checks tools::RunStages, which walks a list of labelled stages in order and reports each one to
 * a StageView, the RunLog and ToolDialogs, then calls the StageHooks when the run ends.
 * RecordingView turns every view call into a text event, so a test can check what was reported and
 * in what order. The fixture installs a scripted message service, so the messages the dialogs
 * raise are recorded instead of shown. The last test checks how StageWindow draws pending, running
 * and finished stages.
 */
#include "platform/widgets/ScriptedMessageService.h"
#include "tools/common/LongStep.h"
#include "tools/common/StageRunner.h"
#include "tools/common/StageWindow.h"
#include "tools/common/ToolDialogs.h"

#include <QLabel>
#include <gtest/gtest.h>

using tools::Stage;
using tools::StageContext;

namespace {

// Each view call becomes one text event, such as "start:0" or "progress:100", kept in call order.
struct RecordingView : tools::StageView {
    QStringList events;
    void showStages(const QStringList& labels) override { events << "show:" + labels.join(u','); }
    void stageStarted(int i) override { events << QStringLiteral("start:%1").arg(i); }
    void stageFinished(int i) override { events << QStringLiteral("finish:%1").arg(i); }
    void setProgress(int p) override { events << QStringLiteral("progress:%1").arg(p); }
    // An empty operation text adds no event, so an "op:" event means real text reached the view.
    void setOperation(const QString& t) override { if (!t.isEmpty()) events << "op:" + t; }
    void setBusy(bool b) override { events << (b ? "busy" : "idle"); }
};

class StageRunnerTest : public ::testing::Test {
protected:
    widgets::ScriptedMessageService messages;
    // Installs the scripted service for the fixture's lifetime; it is declared after messages, so
    // it is built after it and torn down before it.
    widgets::ScopedMessageService installed{messages};
    // False means attended, so stop and information texts go to the scripted service; the
    // unattended case below shows nothing.
    tools::ToolDialogs dialogs{QStringLiteral("Оптимізація бази ЗНТ Vavezeruv "), false};
    tools::RunLog log;
    RecordingView view;
};

Stage passing(const char* label) { return {QString::fromUtf8(label), [](StageContext&) { return true; }}; }

} // namespace

TEST_F(StageRunnerTest, EveryStageLogsItsLabelAndDoneLineAndTheSuccessMessageComesLast)
{
    bool successActions = false;
    tools::StageHooks hooks;
    hooks.onSuccess = [&] { successActions = true; };
    hooks.successMessage = QStringLiteral("База даних була оптимізована успішно.");
    const auto outcome = tools::RunStages({passing("Перший"), passing("Другий")}, view, log, dialogs, hooks);

    EXPECT_TRUE(outcome.succeeded);
    // Zero means no stage failed.
    EXPECT_EQ(outcome.failedStage, 0);
    EXPECT_TRUE(successActions);
    EXPECT_EQ(log.lines(), (QStringList{"[ Перший ]", "Виконано", "[ Другий ]", "Виконано"}));
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->kind, widgets::MessageKind::Information);
    EXPECT_EQ(messages.last()->text, hooks.successMessage);
    // The last view event is idle: busy is cleared after every stage and progress report.
    EXPECT_EQ(view.events.last(), QStringLiteral("idle"));
    EXPECT_TRUE(view.events.contains(QStringLiteral("progress:100")));
}

TEST_F(StageRunnerTest, AFailedStepStopsTheRunAndHandsItsNumberToTheFailureActions)
{
    int failedNumber = 0;
    bool thirdRan = false;
    tools::StageHooks hooks;
    // This appends after the stage's own stop text, so the expected log order shows the failure
    // hook runs after the failed step has logged.
    hooks.onFailure = [&](int n) {
        failedNumber = n;
        log.append(QStringLiteral("Оптимізацію перервано!"));
    };
    hooks.successMessage = QStringLiteral("успіх");
    const QList<Stage> stages{passing("Перший"),
                              {QStringLiteral("Другий"),
                               [&](StageContext&) {
                                   dialogs.stop(QStringLiteral("Не вдається скопіювати файл бази даних."));
                                   return false;
                               }},
                              {QStringLiteral("Третій"), [&](StageContext&) { return thirdRan = true; }}};
    // Copies each stop text into the log, which is why the second stage's stop text appears among
    // the log lines below.
    dialogs.logStopsTo(&log);
    const auto outcome = tools::RunStages(stages, view, log, dialogs, hooks);

    EXPECT_FALSE(outcome.succeeded);
    // Stage numbers handed out on failure count from 1, so the second stage is 2.
    EXPECT_EQ(outcome.failedStage, 2);
    EXPECT_EQ(failedNumber, 2);
    EXPECT_FALSE(thirdRan);
    EXPECT_EQ(log.lines(), (QStringList{"[ Перший ]", "Виконано", "[ Другий ]",
                                        "Не вдається скопіювати файл бази даних.", "Оптимізацію перервано!"}));
    EXPECT_TRUE(messages.shown(widgets::MessageKind::Information).isEmpty());
    // View indices count from 0, so finish:1 would be the second stage; a failed stage gets no
    // finish event and no done line in the log.
    EXPECT_FALSE(view.events.contains(QStringLiteral("finish:1")));
}

TEST_F(StageRunnerTest, AThrowingStepIsAFailedStepWithItsTextShown)
{
    int failedNumber = 0;
    tools::StageHooks hooks;
    hooks.onFailure = [&](int n) { failedNumber = n; };
    const QList<Stage> stages{{QStringLiteral("Один"), [](StageContext&) -> bool { throw std::runtime_error("disk full"); }}};
    // The runner catches the exception, fails the stage as number 1 and shows one Stop message
    // carrying the exception's text.
    EXPECT_FALSE(tools::RunStages(stages, view, log, dialogs, hooks).succeeded);
    EXPECT_EQ(failedNumber, 1);
    ASSERT_EQ(messages.shown(widgets::MessageKind::Stop).size(), 1);
    EXPECT_TRUE(messages.shown(widgets::MessageKind::Stop).first().text.contains(QStringLiteral("disk full")));
}

TEST_F(StageRunnerTest, WorkOffTheWindowThreadReportsItsOperationToTheView)
{
    const QList<Stage> stages{{QStringLiteral("Довгий"), [](StageContext& c) {
                                   // runOffWindowThread hands back the lambda's result, which is
                                   // true only off the application's main thread; the operation
                                   // reported from there still reaches the view.
                                   return tools::runOffWindowThread([&] {
                                       c.operation(QStringLiteral("Копіювання"));
                                       return QThread::currentThread() != QCoreApplication::instance()->thread();
                                   });
                               }}};
    EXPECT_TRUE(tools::RunStages(stages, view, log, dialogs, {}).succeeded);
    EXPECT_TRUE(view.events.contains(QStringLiteral("op:Копіювання")));
}

TEST_F(StageRunnerTest, UnattendedDialogsAnswerYesAndShowNothing)
{
    tools::ToolDialogs unattended(QStringLiteral("c"), true);
    EXPECT_TRUE(unattended.confirm(QStringLiteral("Розпочати?")));
    unattended.stop(QStringLiteral("Помилка"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(StageWindow, PendingStagesAreGreyTheRunningOneBoldFinishedOnesRegular)
{
    tools::StageWindow window(QStringLiteral("ЗНТ Vavezeruv - оптимізація"), QStringLiteral("Оптимізація бази даних"),
                              QStringLiteral("Йде процесс"));
    window.showStages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    window.stageStarted(0);
    window.stageFinished(0);
    window.stageStarted(1);
    EXPECT_EQ(window.lookOf(0), tools::StageWindow::StageLook::Finished);
    EXPECT_EQ(window.lookOf(1), tools::StageWindow::StageLook::Running);
    EXPECT_EQ(window.lookOf(2), tools::StageWindow::StageLook::Pending);
    // Only the running stage is bold; finished and running stages share a text colour, and pending
    // ones differ from it.
    EXPECT_FALSE(window.stageLabel(0)->font().bold());
    EXPECT_TRUE(window.stageLabel(1)->font().bold());
    EXPECT_NE(window.stageLabel(2)->palette().color(QPalette::WindowText),
              window.stageLabel(0)->palette().color(QPalette::WindowText));
    EXPECT_EQ(window.stageLabel(0)->palette().color(QPalette::WindowText),
              window.stageLabel(1)->palette().color(QPalette::WindowText));
}
