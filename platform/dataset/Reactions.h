#pragma once
// The events a dataset reacts to, and scoped guards that hold reactions off
// while a rule writes fields (so one change sets off one recalculation) or
// hold the screens still while a rule walks many rows.

#include <cstdint>
#include <initializer_list>

namespace dataset {

class Dataset;
class Field;

enum class Event {
    AfterOpen,
    BeforeClose,
    AfterClose,
    BeforeInsert,
    OnNewRecord,   // defaults for a new row
    AfterInsert,
    BeforeEdit,
    AfterEdit,
    BeforePost,
    AfterPost,
    BeforeCancel,
    AfterCancel,
    BeforeDelete,
    AfterDelete,
    BeforeScroll,
    AfterScroll,
    AfterRefresh,
    BeforeApply,
    AfterApply,
    PostError,     // reactions set with Dataset::onPostError
    FieldChange,   // the change reactions of every field of the dataset
    Count
};
static_assert(static_cast<int>(Event::Count) <= 32, "a hold keeps its events as bits of one word");

// What a post-error reaction decides: let the error go on to the caller, or
// stop silently (Abort); either way the row stays in edit.
enum class PostErrorAction { Fail, Abort };

// Holds off reactions of a dataset while alive: all of them (including the
// fields' change reactions and post-error reactions), or only the events
// named. Guards nest; each restores what was there before it.
class ReactionsHold {
public:
    explicit ReactionsHold(Dataset& dataset);
    ReactionsHold(Dataset& dataset, std::initializer_list<Event> events);
    ~ReactionsHold();
    ReactionsHold(const ReactionsHold&) = delete;
    ReactionsHold& operator=(const ReactionsHold&) = delete;

private:
    Dataset& dataset_;
    std::uint32_t events_ = 0; // one bit per event held; none: all
};

// Holds off the change reactions of one field (its validators stay on).
class FieldReactionsHold {
public:
    explicit FieldReactionsHold(Field& field);
    ~FieldReactionsHold();
    FieldReactionsHold(const FieldReactionsHold&) = delete;
    FieldReactionsHold& operator=(const FieldReactionsHold&) = delete;

private:
    Field& field_;
};

// While alive, the dataset's details do not follow its current row: a walk
// over many master rows then costs no re-selection of the details' rows at
// each step (read them with rowsInFetchOrder() meanwhile, not through their
// view). When the last guard ends, the details follow the row that is
// current then, once; nothing happens to a detail whose master row is the
// one it showed before.
class DetailsHold {
public:
    explicit DetailsHold(Dataset& master);
    ~DetailsHold();
    DetailsHold(const DetailsHold&) = delete;
    DetailsHold& operator=(const DetailsHold&) = delete;

private:
    Dataset& master_;
};

// disableControls() while alive: screens bound to the dataset are told once,
// at the end, instead of for every row.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Dataset& dataset);
    ~ControlsDisabled();
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Dataset& dataset_;
};

} // namespace dataset
