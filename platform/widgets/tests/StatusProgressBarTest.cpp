/*
 * Tests StatusProgressBar, which shows a percentage in a printf-like caption and sets a wait
 * cursor while work runs. showProgress takes the number of steps, stepProgress the steps done so
 * far, and hideProgress resets the value and maximum and gives the cursor back. The static helpers
 * formatCaption and percentFor handle the text and the arithmetic. The cursor override has to stay
 * balanced: showing or hiding more than once, or destroying a shown bar, leaves no override
 * behind.
 */
#include "platform/widgets/StatusProgressBar.h"

#include <QApplication>

#include <gtest/gtest.h>

using widgets::StatusProgressBar;

namespace {

// %d takes the percentage and %% stands for a literal percent sign.
const QString kCaption = QString::fromUtf8("Зачекайте, відкривається база даних...[%d%%]");

} // namespace

TEST(StatusProgressBar, CaptionShowsThePercentage)
{
    EXPECT_EQ(StatusProgressBar::formatCaption(kCaption, 42),
              QString::fromUtf8("Зачекайте, відкривається база даних...[42%]"));
    // Only %d is replaced and %% collapsed; %s, %x and a lone % are left as they are.
    EXPECT_EQ(StatusProgressBar::formatCaption("%s %x 100%% %", 5), "%s %x 100% %");
}

// The percentage is rounded and kept within 0..100: 2 of 3 is 66.7, giving 67, and 1 of 8 is 12.5,
// giving 13. A maximum of 0 gives 0 for zero steps and 100 otherwise.
TEST(StatusProgressBar, StepsBecomeRoundedPercentagesWithinBounds)
{
    const struct {
        int steps;
        int maximum;
        int percent;
    } cases[] = {
        {0, 7, 0}, {1, 3, 33}, {2, 3, 67}, {1, 8, 13}, {3, 3, 100},
        {9, 3, 100},  // more steps than announced
        {-1, 3, 0},
        {0, 0, 0}, {1, 0, 100},  // nothing to count: no division by zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusProgressBar::percentFor(c.steps, c.maximum), c.percent) << c.steps << "/" << c.maximum;
}

TEST(StatusProgressBar, ShowStepHideCycle)
{
    QWidget window;
    StatusProgressBar bar(&window);
    bar.setCaption(kCaption);
    window.show();
    // Hidden until showProgress, even though its window is shown.
    EXPECT_FALSE(bar.isVisible());

    bar.showProgress(4);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.value(), 0);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // 3 of 4 steps gives 75, and the caption shows the same number.
    bar.stepProgress(3);
    EXPECT_EQ(bar.value(), 75);
    EXPECT_EQ(bar.text(), QString::fromUtf8("Зачекайте, відкривається база даних...[75%]"));
    bar.stepProgress(5);
    EXPECT_EQ(bar.value(), 100);

    bar.hideProgress();
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.maximumSteps(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(StatusProgressBar, CursorIsRestoredOnceHoweverOftenShownOrHidden)
{
    StatusProgressBar bar;
    bar.showProgress(2);
    // A second show without a hide must not stack a second override, since a single hide clears
    // the cursor.
    bar.showProgress(3);
    bar.hideProgress();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    bar.hideProgress();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        StatusProgressBar dropped;
        dropped.showProgress(1);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a bar destroyed while shown gives the cursor back";
}
