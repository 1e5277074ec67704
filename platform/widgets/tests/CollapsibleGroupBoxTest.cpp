/*
 * Tests CollapsibleGroupBox on a shown 300×240 box holding a table and an already hidden label.
 * They check that unchecking the title folds the content to the collapsed height and that checking
 * it again restores the remembered height and the children's visibility. They also check that only
 * real changes emit collapsedChanged.
 */
#include "platform/widgets/CollapsibleGroupBox.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using widgets::CollapsibleGroupBox;

namespace {

struct Fixture {
    Fixture()
    {
        auto* layout = new QVBoxLayout(&box);
        grid = new QTableView(&box);
        label = new QLabel("hidden on purpose", &box);
        layout->addWidget(grid);
        layout->addWidget(label);
        // Hidden before any folding, to check that unfolding does not show it.
        label->hide();
        // 240 is the height expandedHeight() is expected to remember.
        box.resize(300, 240);
        box.show();
    }
    CollapsibleGroupBox box{QString::fromUtf8("Область")};
    QTableView* grid;
    QLabel* label;
};

} // namespace

TEST(CollapsibleGroupBox, TitleFoldsTheContentAway)
{
    Fixture f;
    QSignalSpy changes(&f.box, &CollapsibleGroupBox::collapsedChanged);
    f.box.setChecked(false);  // a click on the title

    EXPECT_TRUE(f.box.isCollapsed());
    EXPECT_FALSE(f.grid->isVisible());
    EXPECT_EQ(f.box.height(), f.box.collapsedHeight());
    EXPECT_LT(f.box.height(), 80);
    EXPECT_EQ(f.box.expandedHeight(), 240);
    ASSERT_EQ(changes.size(), 1);
    // The argument is the new collapsed state.
    EXPECT_EQ(changes[0][0].toBool(), true);
}

TEST(CollapsibleGroupBox, UnfoldsAtTheRememberedHeightWithTheSameChildrenShowing)
{
    Fixture f;
    f.box.setCollapsed(true);
    // Collapsed and checked mirror each other: collapsed means unchecked.
    EXPECT_FALSE(f.box.isChecked());
    f.box.setChecked(true);

    EXPECT_FALSE(f.box.isCollapsed());
    EXPECT_TRUE(f.grid->isVisible());
    EXPECT_TRUE(f.grid->isEnabled());
    EXPECT_FALSE(f.label->isVisible()) << "a child hidden before folding stays hidden";
    EXPECT_EQ(f.box.height(), 240);
    EXPECT_EQ(f.box.maximumHeight(), QWIDGETSIZE_MAX) << "the box may grow again";
}

TEST(CollapsibleGroupBox, RepeatedRequestsChangeNothing)
{
    Fixture f;
    QSignalSpy changes(&f.box, &CollapsibleGroupBox::collapsedChanged);
    // Already expanded, so no signal; the first fold emits, the second does not, and the final
    // unfold emits, giving two.
    f.box.setCollapsed(false);
    f.box.setCollapsed(true);
    f.box.setCollapsed(true);
    EXPECT_EQ(f.box.expandedHeight(), 240) << "folding twice must not remember the folded height";
    f.box.setCollapsed(false);
    EXPECT_EQ(f.box.height(), 240);
    EXPECT_EQ(changes.size(), 2);
}
