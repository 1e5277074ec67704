// The dataset behind a navigator bar.

#include "platform/dataset/tests/DatasetTestDb.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/widgets/Navigator.h"

#include <QToolButton>

using namespace dataset;
using namespace dataset::ui;
using dataset::testing::DatasetDbTest;
using widgets::NavButton;

namespace {

class NavigatorSource : public DatasetDbTest {
protected:
    // Fills the items table and opens nothing yet. The key field is set before the source is made,
    // and the source is given to the bar last, so the bar only ever sees a fully set-up dataset.
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        fillItems();
        ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"), QStringLiteral("Items"));
        ds->setKeyFields(QStringLiteral("ID"));
        source = std::make_unique<DatasetNavigatorSource>(ds.get());
        bar.setSource(source.get());
    }
    // Undoes SetUp in reverse order. The bar drops the source before the source is destroyed, and
    // the source is destroyed before the dataset it points to.
    void TearDown() override
    {
        bar.setSource(nullptr);
        source.reset();
        ds.reset();
        DatasetDbTest::TearDown();
    }
    bool enabled(NavButton b) const { return bar.button(b)->isEnabled(); }

    std::unique_ptr<Dataset> ds;
    std::unique_ptr<DatasetNavigatorSource> source;
    widgets::Navigator bar;
};

// The table holds three rows, so Last reaches recNo 2. Inserting ID 8 and posting makes 4 rows,
// and deleting it makes 3 again.
TEST_F(NavigatorSource, ButtonsFollowTheDataset)
{
    EXPECT_FALSE(enabled(NavButton::Next)); // closed
    ds->open();
    EXPECT_FALSE(enabled(NavButton::First));
    EXPECT_TRUE(enabled(NavButton::Next));
    EXPECT_TRUE(enabled(NavButton::Insert));
    EXPECT_FALSE(enabled(NavButton::Post));
    bar.trigger(NavButton::Last);
    EXPECT_EQ(ds->recNo(), 2);
    EXPECT_FALSE(enabled(NavButton::Next));
    ds->edit(); // from elsewhere: the bar follows
    EXPECT_TRUE(enabled(NavButton::Post));
    EXPECT_FALSE(enabled(NavButton::Edit));
    bar.trigger(NavButton::Cancel);
    EXPECT_EQ(ds->state(), State::Browse);
    bar.trigger(NavButton::Insert);
    EXPECT_EQ(ds->state(), State::Insert);
    ds->setValue(QStringLiteral("ID"), 8);
    bar.trigger(NavButton::Post);
    EXPECT_EQ(ds->recordCount(), 4);
    bar.trigger(NavButton::Delete);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_FALSE(ds->hasPendingChanges()); // inserted and deleted: nothing to send
}

// Without a handler, a failed Post leaves trigger as a DatasetError. With a handler, the message
// is collected and the dataset stays in Insert.
TEST_F(NavigatorSource, FailuresGoToTheHandlerOrLeaveByException)
{
    ds->open();
    ds->append();
    EXPECT_THROW(bar.trigger(NavButton::Post), DatasetError); // no handler
    QStringList errors;
    source->setErrorHandler([&](const std::exception& e) { errors << errorText(e); });
    bar.trigger(NavButton::Post);
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Field 'ID' must have a value")}));
    EXPECT_EQ(ds->state(), State::Insert);
    // A rule that asks and is told no stops the delete silently.
    ds->cancel();
    // The Abort thrown by the before-delete rule neither reaches the handler, since errors keeps
    // its one entry, nor removes a row.
    ds->on(Event::BeforeDelete, [](Dataset&) { throw Abort{}; });
    bar.trigger(NavButton::Delete);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(ds->recordCount(), 3);
}

// The dataset is read-only, so the change buttons are off while Refresh stays usable and keeps the
// dataset open.
TEST_F(NavigatorSource, ReadOnlyDataDisablesChanges)
{
    ds->setReadOnly(true);
    ds->open();
    EXPECT_FALSE(enabled(NavButton::Insert));
    EXPECT_FALSE(enabled(NavButton::Delete));
    EXPECT_TRUE(enabled(NavButton::Refresh));
    bar.trigger(NavButton::Refresh);
    EXPECT_TRUE(ds->isOpen());
}

} // namespace
