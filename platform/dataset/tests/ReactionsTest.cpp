// Field and dataset reactions, holding them off, aborting from a
// before-reaction, post errors, and batched screen notifications.

#include "DatasetTestDb.h"

#include <QSignalSpy>

using namespace dataset;
using dataset::testing::DatasetDbTest;

namespace {

// Fixture for every test here: a fresh set of ITEMS rows and a dataset over them ordered by ID. ID
// is the key, so a post that repeats an ID is refused and a delete finds its row by it.
class Reactions : public DatasetDbTest {
protected:
    void SetUp() override
    {
        DatasetDbTest::SetUp();
        fillItems();
        ds = makeDataset(QStringLiteral("select * from ITEMS order by ID"));
        ds->setKeyFields(QStringLiteral("ID"));
    }
    // Owned by the fixture and rebuilt for each test, so reactions registered in one test never
    // reach another.
    std::unique_ptr<Dataset> ds;
};

TEST_F(Reactions, DatasetEventsRunInTheirOrder)
{
    QStringList log;
    const std::vector<std::pair<Event, const char*>> events{
        {Event::AfterOpen, "afterOpen"},       {Event::BeforeClose, "beforeClose"},   {Event::AfterClose, "afterClose"},
        {Event::BeforeInsert, "beforeInsert"}, {Event::OnNewRecord, "newRecord"},     {Event::AfterInsert, "afterInsert"},
        {Event::BeforeEdit, "beforeEdit"},     {Event::AfterEdit, "afterEdit"},       {Event::BeforePost, "beforePost"},
        {Event::AfterPost, "afterPost"},       {Event::BeforeCancel, "beforeCancel"}, {Event::AfterCancel, "afterCancel"},
        {Event::BeforeDelete, "beforeDelete"}, {Event::AfterDelete, "afterDelete"},   {Event::BeforeScroll, "beforeScroll"},
        {Event::AfterScroll, "afterScroll"},   {Event::BeforeApply, "beforeApply"},   {Event::AfterApply, "afterApply"}};
    for (const auto& [event, name] : events) {
        const QString text = QString::fromUtf8(name);
        // The log is captured by reference so the test can read and clear it. The text is captured
        // by value, so each reaction keeps its own name after the loop moves on.
        ds->on(event, [&log, text](Dataset&) { log << text; });
    }
    ds->open();
    // Opening reports afterScroll as well, because it lands on the first row, but no beforeScroll
    // is logged.
    EXPECT_EQ(log, (QStringList{"afterOpen", "afterScroll"}));
    log.clear();
    ds->next();
    EXPECT_EQ(log, (QStringList{"beforeScroll", "afterScroll"}));
    log.clear();
    ds->edit();
    ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("n"));
    ds->post();
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "beforePost", "afterPost"}));
    log.clear();
    ds->append();
    ds->field(QStringLiteral("ID")).setValue(7);
    ds->cancel();
    // Append logs beforeScroll before newRecord, because it leaves the current row first. Cancel
    // logs only its own pair, with no scroll event.
    EXPECT_EQ(log, (QStringList{"beforeInsert", "beforeScroll", "newRecord", "afterInsert", "afterScroll", "beforeCancel", "afterCancel"}));
    log.clear();
    // The delete both removes the row and moves the cursor, so delete and scroll events
    // interleave.
    ds->remove();
    EXPECT_EQ(log, (QStringList{"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}));
    log.clear();
    // This sends the pending edit and delete, and only the apply pair is reported.
    ds->applyUpdates();
    EXPECT_EQ(log, (QStringList{"beforeApply", "afterApply"}));
    log.clear();
    ds->close();
    EXPECT_EQ(log, (QStringList{"beforeClose", "afterClose"}));
}

TEST_F(Reactions, NewRecordDefaultsDoNotMakeTheRowWorthKeeping)
{
    ds->on(Event::OnNewRecord, [](Dataset& d) { d.field(QStringLiteral("QTY")).setValue(1); });
    ds->open();
    ds->append();
    EXPECT_EQ(ds->field(QStringLiteral("QTY")).asInt(), 1);
    // Values set in the OnNewRecord reaction do not count as a change by the user.
    EXPECT_FALSE(ds->isModified());
    ds->first(); // an untouched new row is dropped
    // The new row was never touched, so leaving it discards it; the count stays at the three
    // filled rows and nothing is left to apply.
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_FALSE(ds->hasPendingChanges());
}

TEST_F(Reactions, FieldChangeReactionRunsAfterTheValueChanged)
{
    ds->open();
    Field& qty = ds->field(QStringLiteral("QTY"));
    Field& price = ds->field(QStringLiteral("PRICE"));
    QVariant seen;
    int runs = 0;
    // The reaction runs once for each setValue, and by then f.value() already holds the new value.
    qty.onChange([&](Field& f) {
        ++runs;
        seen = f.value();
        // A rule writes another field; the dataset is still in edit.
        f.dataset().field(QStringLiteral("NAME")).setValue(QStringLiteral("qty %1").arg(f.asInt()));
    });
    ds->edit();
    qty.setValue(4);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, QVariant(4));
    EXPECT_EQ(ds->field(QStringLiteral("NAME")).asString(), QStringLiteral("qty 4"));
    // The reaction belongs to QTY only. Setting PRICE here does not run it, and neither did the
    // NAME write made from inside it.
    price.setValue(9.5);
    EXPECT_EQ(runs, 1);
}

TEST_F(Reactions, ValidatorRefusesBeforeTheValueIsStored)
{
    ds->open();
    Field& qty = ds->field(QStringLiteral("QTY"));
    int changes = 0;
    qty.onChange([&](Field&) { ++changes; });
    // The validator gets the proposed value before it is stored. Throwing here refuses the value,
    // and the caller sees it as a DatasetError.
    qty.onValidate([](const Field& f, const QVariant& proposed) {
        if (proposed.toInt() > 95)
            throw FieldValueError(f.name(), f.label(), proposed.toString(), FieldValueError::Expected::Range, 0.0, 95.0);
    });
    ds->edit();
    EXPECT_THROW(qty.setValue(96), DatasetError);
    // 10 is the value the row held before the edit, so the refused 96 was never stored.
    EXPECT_EQ(qty.asInt(), 10);
    EXPECT_EQ(changes, 0);
    // 95 is the top of the allowed range, so it is accepted and the change reaction runs.
    qty.setValue(95);
    EXPECT_EQ(changes, 1);
}

TEST_F(Reactions, HoldsNestAndRestore)
{
    ds->open();
    Field& qty = ds->field(QStringLiteral("QTY"));
    int fieldRuns = 0, postRuns = 0, scrollRuns = 0;
    qty.onChange([&](Field&) { ++fieldRuns; });
    ds->on(Event::AfterPost, [&](Dataset&) { ++postRuns; });
    ds->on(Event::AfterScroll, [&](Dataset&) { ++scrollRuns; });

    // Each call does one post, one QTY change and two scrolls (next, then first). For example, an
    // unheld call adds 1 to fieldRuns, 1 to postRuns and 2 to scrollRuns.
    const auto touch = [&] {
        ds->edit();
        qty.setValue(qty.asInt() + 1);
        ds->post();
        ds->next();
        ds->first();
    };
    {
        FieldReactionsHold outer(qty);
        {
            FieldReactionsHold inner(qty);
            touch();
        }
        touch(); // the outer guard still holds
        EXPECT_EQ(fieldRuns, 0);
        // Holding field reactions does not hold dataset events, so both touches counted their
        // posts.
        EXPECT_EQ(postRuns, 2);
    }
    touch();
    EXPECT_EQ(fieldRuns, 1);

    fieldRuns = postRuns = scrollRuns = 0;
    {
        // With no event list, the hold covers every event, field changes included. The inner
        // partial hold ends inside it without releasing anything.
        ReactionsHold all(*ds);
        {
            ReactionsHold some(*ds, {Event::AfterPost});
            touch();
        }
        touch();
        EXPECT_EQ(fieldRuns + postRuns + scrollRuns, 0);
    }
    {
        // A list may name FieldChange next to dataset events. Only AfterPost still runs here,
        // which is the single post counted.
        ReactionsHold some(*ds, {Event::AfterScroll, Event::FieldChange});
        touch();
        EXPECT_EQ(fieldRuns, 0);
        EXPECT_EQ(scrollRuns, 0);
        EXPECT_EQ(postRuns, 1);
    }
    touch();
    EXPECT_EQ(fieldRuns, 1);
    // Both scrolls of this last touch were counted. postRuns holds 2 because it was not reset
    // after the previous block.
    EXPECT_EQ(scrollRuns, 2);
    EXPECT_EQ(postRuns, 2);
    EXPECT_FALSE(ds->isHeld(Event::AfterPost));
}

// A before-reaction that throws Abort stops its action; nothing changes.
struct AbortCase {
    // The before-event whose reaction throws Abort.
    Event event;
    // Used as the suffix of the generated test name.
    const char* name;
    // The action that fires that event.
    std::function<void(Dataset&)> action;
    // Asserts on the dataset state left after the abort.
    std::function<void(Dataset&)> check;
};

class AbortFromBefore : public Reactions, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortFromBefore, LeavesTheDatasetAsItWas)
{
    ds->open();
    // Starts from the row with recNo 1, so the scroll case can check the cursor did not move.
    ds->moveTo(1);
    // Post and cancel need an edit in progress with a change, so that their abort has something to
    // keep.
    if (GetParam().event == Event::BeforePost || GetParam().event == Event::BeforeCancel) {
        ds->edit();
        ds->field(QStringLiteral("NAME")).setValue(QStringLiteral("edited"));
    }
    int afters = 0;
    // Registered after the setup edit, so any after-event counted here comes from the aborted
    // action alone.
    for (Event e : {Event::AfterEdit, Event::AfterInsert, Event::AfterPost, Event::AfterDelete, Event::AfterScroll, Event::AfterCancel})
        ds->on(e, [&](Dataset&) { ++afters; });
    ds->on(GetParam().event, [](Dataset&) { throw Abort{}; });
    EXPECT_THROW(GetParam().action(*ds), Abort);
    EXPECT_EQ(afters, 0);
    GetParam().check(*ds);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, AbortFromBefore,
    ::testing::Values(
        AbortCase{Event::BeforeEdit, "edit", [](Dataset& d) { d.edit(); }, [](Dataset& d) { EXPECT_EQ(d.state(), State::Browse); }},
        AbortCase{Event::BeforeInsert, "insert", [](Dataset& d) { d.insert(); },
                  [](Dataset& d) {
                      EXPECT_EQ(d.state(), State::Browse);
                      EXPECT_EQ(d.recordCount(), 3);
                  }},
        AbortCase{Event::BeforePost, "post", [](Dataset& d) { d.post(); },
                  [](Dataset& d) {
                      // The aborted post leaves the edit open and adds nothing to the pending
                      // changes.
                      EXPECT_EQ(d.state(), State::Edit);
                      EXPECT_FALSE(d.hasPendingChanges());
                  }},
        AbortCase{Event::BeforeCancel, "cancel", [](Dataset& d) { d.cancel(); },
                  [](Dataset& d) { EXPECT_EQ(d.field(QStringLiteral("NAME")).asString(), QStringLiteral("edited")); }},
        AbortCase{Event::BeforeDelete, "delete", [](Dataset& d) { d.remove(); },
                  [](Dataset& d) {
                      EXPECT_EQ(d.recordCount(), 3);
                      EXPECT_FALSE(d.hasPendingChanges());
                  }},
        AbortCase{Event::BeforeScroll, "scroll", [](Dataset& d) { d.next(); }, [](Dataset& d) { EXPECT_EQ(d.recNo(), 1); }}),
    [](const ::testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.name); });

TEST_F(Reactions, PostErrorReactionDecidesFailOrAbort)
{
    ds->open();
    std::optional<errors::Kind> seen;
    PostErrorAction answer = PostErrorAction::Fail;
    ds->onPostError([&](Dataset&, const std::exception& e) {
        seen = errors::kindOf(e);
        return answer;
    });
    // The new row has no ID, so the first post fails the required check. The reaction answers
    // Fail, so that original error reaches the caller.
    ds->append();
    EXPECT_THROW(ds->post(), RequiredFieldError);
    EXPECT_EQ(seen, errors::Kind::RequiredField);
    answer = PostErrorAction::Abort;
    // ID 1 belongs to an existing row, so this time the unique-key check fails. The Abort answer
    // turns it into Abort and the row stays in Insert.
    ds->field(QStringLiteral("ID")).setValue(1);
    EXPECT_THROW(ds->post(), Abort);
    EXPECT_EQ(seen, errors::Kind::UniqueKey);
    EXPECT_EQ(ds->state(), State::Insert);
    {
        // While PostError is held the reaction is skipped, so the key violation reaches the caller
        // unchanged.
        ReactionsHold hold(*ds, {Event::PostError});
        seen.reset();
        EXPECT_THROW(ds->post(), KeyViolationError);
        EXPECT_FALSE(seen.has_value());
    }
}

TEST_F(Reactions, ReactionsCanBeRemoved)
{
    ds->open();
    int runs = 0;
    // on() returns an id that removeReaction() takes. Only the first next() was counted.
    const int id = ds->on(Event::AfterScroll, [&](Dataset&) { ++runs; });
    ds->next();
    ds->removeReaction(id);
    ds->next();
    EXPECT_EQ(runs, 1);
    Field& qty = ds->field(QStringLiteral("QTY"));
    // onChange() returns its own id. The reaction is removed before it ever runs, so runs stays 1.
    const int fid = qty.onChange([&](Field&) { ++runs; });
    qty.removeChangeReaction(fid);
    ds->edit();
    qty.setValue(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(Reactions, DisabledControlsTellTheScreensOnceAtTheEnd)
{
    ds->open();
    QSignalSpy rowChanged(ds.get(), &Dataset::rowChanged);
    QSignalSpy current(ds.get(), &Dataset::currentRowChanged);
    QSignalSpy reset(ds.get(), &Dataset::viewReset);
    int scrolls = 0;
    ds->on(Event::AfterScroll, [&](Dataset&) { ++scrolls; });
    {
        ControlsDisabled outer(*ds);
        // Disabling counts up, so the enableControls() below only undoes this call while the guard
        // still keeps controls disabled.
        ds->disableControls(); // nests
        for (ds->first(); !ds->eof(); ds->next()) {
            ds->edit();
            ds->field(QStringLiteral("QTY")).setValue(7);
            ds->post();
        }
        ds->enableControls();
        // Nothing reaches the screens while any disable is still in force.
        EXPECT_EQ(rowChanged.count() + current.count() + reset.count(), 0);
    }
    // Ending the last disable sends one reset and one current-row signal instead of the per-row
    // signals.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(scrolls, 2); // reactions still ran: only the screens waited
    // All nesting is undone, so screens get signals again.
    EXPECT_TRUE(ds->controlsDisabled() == false);
}

} // namespace

namespace {

TEST_F(Reactions, DeleteStoppedByItsReactionKeepsTheEdit)
{
    ds->open();
    ds->edit();
    ds->setValue(QStringLiteral("NAME"), QStringLiteral("half typed"));
    const int id = ds->on(Event::BeforeDelete, [](Dataset&) { throw Abort{}; });
    EXPECT_THROW(ds->remove(), Abort);
    // Aborting the delete leaves the edit and its typed value as they were.
    EXPECT_EQ(ds->state(), State::Edit);
    EXPECT_EQ(ds->value(QStringLiteral("NAME")), QVariant(QStringLiteral("half typed")));
    ds->removeReaction(id);
    // The dataset was opened on its first row, ID 1, and this delete removes it; the applied count
    // below checks that row is gone.
    ds->remove(); // the edit goes with the row; the delete uses the stored key
    ds->applyUpdates();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ITEMS where ID = 1")), QVariant(qlonglong(0)));
}

} // namespace
