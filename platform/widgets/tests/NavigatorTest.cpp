/*
 * Tests Navigator, a bar of tool buttons that moves through and edits the records of a
 * NavigableSource. The bar follows the source's stateChanged signal and works out which buttons
 * are enabled from the state, emptiness, first and last position and canModify. A click or trigger
 * runs the source's matching method, or a custom action set with setAction, and emits triggered.
 * FakeSource models a row cursor, logs each call by name and emits stateChanged after each change
 * so the bar refreshes. Further cases cover triggers of disabled buttons, a refresh after a
 * throwing action, a detached or destroyed source, and visibility and tooltip settings.
 */
#include "platform/widgets/Navigator.h"

#include <QToolButton>

#include <gtest/gtest.h>

using namespace widgets;
using State = NavigableSource::State;

namespace {

// Rows 0..rows-1 with a current row, as a cached dataset would offer them.
class FakeSource : public NavigableSource {
public:
    // The fields are public so tests can set them directly, even without emitting the signal.
    int rows = 0;
    int current = 0;
    State mode = State::Browse;
    bool modifiable = true;
    QStringList calls;

    // Changes everything first and emits once, so the bar sees one consistent state.
    void set(int rows_, int current_, State mode_, bool modifiable_)
    {
        rows = rows_;
        current = current_;
        mode = mode_;
        modifiable = modifiable_;
        emit stateChanged();
    }

    State state() const override { return mode; }
    bool isEmpty() const override { return rows == 0; }
    // An empty source counts as both first and last, which turns off all four move buttons.
    bool isFirst() const override { return rows == 0 || current == 0; }
    bool isLast() const override { return rows == 0 || current == rows - 1; }
    bool canModify() const override { return modifiable; }

    void first() override { move("first", 0); }
    void prior() override { move("prior", current - 1); }
    void next() override { move("next", current + 1); }
    void last() override { move("last", rows - 1); }
    void insert() override { record("insert", State::Insert); }
    // Drops one row and returns to Browse, leaving current where it was.
    void remove() override { --rows; record("remove", State::Browse); }
    void edit() override { record("edit", State::Edit); }
    void post() override { record("post", State::Browse); }
    void cancel() override { record("cancel", State::Browse); }
    // Keeps the mode but still emits, so the bar refreshes.
    void refresh() override { record("refresh", mode); }

private:
    void move(const char* call, int row)
    {
        calls << call;
        current = row;
        emit stateChanged();
    }
    void record(const char* call, State next)
    {
        calls << call;
        mode = next;
        emit stateChanged();
    }
};

// Collects the enabled buttons into one flag set, so whole sets can be compared with the expected
// ones.
NavButtons enabledButtons(const Navigator& bar)
{
    NavButtons result;
    for (NavButton b : Navigator::allButtons())
        if (bar.button(b)->isEnabled())
            result |= b;
    return result;
}

// The buttons that move toward the start; kDown holds those that move toward the end.
const NavButtons kUp = NavButton::First | NavButton::Prior;
const NavButtons kDown = NavButton::Next | NavButton::Last;

} // namespace

TEST(Navigator, EnabledButtonsFollowTheSource)
{
    // With 5 rows, row 2 current, Browse and modifiable, every button but Post and Cancel is on.
    // Editing turns Edit off and Post and Cancel on, while Insert and Delete stay on. Inactive
    // turns off even Refresh, and a read-only source keeps only moves and Refresh.
    const struct {
        const char* name;
        int rows;
        int current;
        State state;
        bool modifiable;
        NavButtons enabled;
    } cases[] = {
        {"inactive", 5, 2, State::Inactive, true, {}},
        {"empty", 0, 0, State::Browse, true, NavButton::Insert | NavButton::Refresh},
        {"empty read-only", 0, 0, State::Browse, false, NavButton::Refresh},
        {"first of many", 5, 0, State::Browse, true,
         kDown | NavButton::Insert | NavButton::Delete | NavButton::Edit | NavButton::Refresh},
        {"middle", 5, 2, State::Browse, true,
         kUp | kDown | NavButton::Insert | NavButton::Delete | NavButton::Edit | NavButton::Refresh},
        {"last", 5, 4, State::Browse, true,
         kUp | NavButton::Insert | NavButton::Delete | NavButton::Edit | NavButton::Refresh},
        {"single row", 1, 0, State::Browse, true,
         NavButton::Insert | NavButton::Delete | NavButton::Edit | NavButton::Refresh},
        {"read-only middle", 5, 2, State::Browse, false, kUp | kDown | NavButton::Refresh},
        {"editing", 5, 2, State::Edit, true,
         kUp | kDown | NavButton::Insert | NavButton::Delete | NavButton::Post | NavButton::Cancel
             | NavButton::Refresh},
        {"inserting into empty", 0, 0, State::Insert, true,
         NavButton::Insert | NavButton::Post | NavButton::Cancel | NavButton::Refresh},
    };
    FakeSource source;
    Navigator bar;
    bar.setSource(&source);
    for (const auto& c : cases) {
        // set() emits stateChanged, so the bar recomputes its buttons for each case without being
        // told.
        source.set(c.rows, c.current, c.state, c.modifiable);
        EXPECT_EQ(enabledButtons(bar), c.enabled) << c.name;
    }
}

TEST(Navigator, ButtonsRunTheSourcesActionsAndFollowItsMoves)
{
    FakeSource source;
    source.set(3, 0, State::Browse, true);
    Navigator bar;
    bar.setSource(&source);
    QList<NavButton> triggered;
    // triggered carries each clicked button once, in click order.
    QObject::connect(&bar, &Navigator::triggered, [&](NavButton b) { triggered << b; });

    bar.button(NavButton::Next)->click();
    bar.button(NavButton::Last)->click();
    EXPECT_EQ(source.current, 2);
    // Last put row 2 of 3 current, so the bar, following the move, turns Next off.
    EXPECT_FALSE(bar.button(NavButton::Next)->isEnabled());
    bar.button(NavButton::Edit)->click();
    EXPECT_TRUE(bar.button(NavButton::Post)->isEnabled());
    bar.button(NavButton::Post)->click();
    bar.button(NavButton::Delete)->click();
    bar.button(NavButton::Refresh)->click();
    bar.button(NavButton::First)->click();
    EXPECT_EQ(source.calls, (QStringList{"next", "last", "edit", "post", "remove", "refresh", "first"}));
    EXPECT_EQ(triggered.size(), 7);
    EXPECT_EQ(triggered.first(), NavButton::Next);
}

TEST(Navigator, DisabledButtonsDoNothingEvenWhenTriggered)
{
    FakeSource source;
    source.set(3, 0, State::Browse, false);
    Navigator bar;
    bar.setSource(&source);
    // Prior at the first row, and Delete and Post on a read-only source in Browse, are all
    // disabled, so trigger() calls nothing.
    bar.trigger(NavButton::Prior);
    bar.trigger(NavButton::Delete);
    bar.trigger(NavButton::Post);
    EXPECT_TRUE(source.calls.isEmpty());
}

TEST(Navigator, CustomActionReplacesTheSourcesOwn)
{
    FakeSource source;
    source.set(3, 0, State::Browse, true);
    Navigator bar;
    bar.setSource(&source);
    int dialogs = 0;
    // The custom action runs in place of the source's insert().
    bar.setAction(NavButton::Insert, [&] { ++dialogs; });
    bar.button(NavButton::Insert)->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(source.calls.isEmpty());
}

TEST(Navigator, ButtonsStayTrueWhenAnActionFails)
{
    FakeSource source;
    source.set(3, 1, State::Edit, true);
    Navigator bar;
    bar.setSource(&source);
    // The action changes the mode without emitting stateChanged and then throws.
    bar.setAction(NavButton::Post, [&] {
        source.mode = State::Browse;  // changed without telling the bar
        throw std::runtime_error("post refused");
    });
    EXPECT_THROW(bar.trigger(NavButton::Post), std::runtime_error);
    // Post off and Edit on show that the bar re-read the source after the action threw, even
    // though no signal arrived.
    EXPECT_FALSE(bar.button(NavButton::Post)->isEnabled());
    EXPECT_TRUE(bar.button(NavButton::Edit)->isEnabled());
}

TEST(Navigator, DetachingOrDestroyingTheSourceDisablesEverything)
{
    Navigator bar;
    EXPECT_EQ(enabledButtons(bar), NavButtons());
    {
        FakeSource source;
        source.set(3, 1, State::Browse, true);
        bar.setSource(&source);
        EXPECT_NE(enabledButtons(bar), NavButtons());
        // Detaching turns everything off, and later signals from the source are ignored.
        bar.setSource(nullptr);
        EXPECT_EQ(enabledButtons(bar), NavButtons());
        source.set(3, 2, State::Browse, true);  // no longer followed
        EXPECT_EQ(enabledButtons(bar), NavButtons());
        // Reattached, then destroyed at the end of the scope; afterwards source() reads null, so
        // the bar noticed the destruction.
        bar.setSource(&source);
    }
    bar.refreshButtons();
    EXPECT_EQ(bar.source(), nullptr);
    EXPECT_EQ(enabledButtons(bar), NavButtons());
    // With no source left, triggering First has nothing to act on.
    bar.trigger(NavButton::First);  // must not touch the destroyed source
}

TEST(Navigator, VisibleButtonsAndHintsAreConfigurable)
{
    Navigator bar;
    // Only the buttons in kMoveAndRefreshButtons stay visible; the others are hidden.
    bar.setVisibleButtons(kMoveAndRefreshButtons);
    for (NavButton b : Navigator::allButtons())
        EXPECT_EQ(!bar.button(b)->isHidden(), kMoveAndRefreshButtons.testFlag(b));

    // The default tooltips in allButtons() order, ten in all; the index pairing below depends on
    // that order.
    const QStringList hints = {"Перша",    "Попередня", "Наступна",   "Остання",  "Вставити",
                               "Видалити", "Редагувати", "Прийняти", "Відмінити",
                               "Поновити інформацію з сереверу"};
    for (int i = 0; i < hints.size(); ++i)
        EXPECT_EQ(bar.button(Navigator::allButtons()[i])->toolTip(), hints[i]);

    // setHint updates both the stored hint and the button's tooltip.
    bar.setHint(NavButton::Refresh, "Оновити");
    EXPECT_EQ(bar.hint(NavButton::Refresh), "Оновити");
    EXPECT_EQ(bar.button(NavButton::Refresh)->toolTip(), "Оновити");
}
