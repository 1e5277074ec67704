/*
 * Runs each unit of work under its own savepoint in a shared transaction, and keeps the innermost
 * open unit of each transaction in a process-wide map, so a unit made while another is open
 * records that one as its outer unit. apply() sends a dataset's changes and lists the dataset. A
 * nested commit() releases the savepoint and hands its list to the outer unit; the outermost
 * commits the transaction and marks its datasets applied. Ending without commit() rolls back to
 * the savepoint and returns every listed dataset to pending.
 */
#include "platform/dataset/UnitOfWork.h"

#include "platform/dataset/Dataset.h"

#include <algorithm>
#include <map>

namespace dataset {
namespace {

// The unit open on each transaction (the program runs on one thread).
std::map<const fb::Transaction*, UnitOfWork*>& openUnits()
{
    static std::map<const fb::Transaction*, UnitOfWork*> units;
    return units;
}

int unitCounter = 0;

} // namespace

UnitOfWork::UnitOfWork(fb::Transaction& transaction) : tr_(transaction)
{
    auto& units = openUnits();
    // The map entry is replaced, not stacked: the previous unit survives only in outer_, which
    // commit() and undo() put back.
    if (auto it = units.find(&tr_); it != units.end()) outer_ = it->second;
    units[&tr_] = this;
    try {
        tr_.ensureActive();
        savepoint_ = QStringLiteral("TX_UNIT_%1").arg(++unitCounter);
        fb::execute(tr_, QStringLiteral("SAVEPOINT ") + savepoint_);
    } catch (...) {
        // If the savepoint cannot be made, the map is restored before rethrowing, because the
        // destructor of a half-built object never runs.
        if (outer_) units[&tr_] = outer_;
        else units.erase(&tr_);
        throw;
    }
}

UnitOfWork::~UnitOfWork()
{
    if (open_) undo();
}

void UnitOfWork::apply(Dataset& ds)
{
    if (!ds.hasPendingChanges() || ds.isSent()) return;
    ds.sendUpdates();
    applied_.push_back(&ds);
}

unsigned UnitOfWork::execute(const QString& sql, const fb::Params& params)
{
    fb::Statement st(tr_, sql);
    st.bind(params);
    st.execute();
    return st.affectedRows();
}

void UnitOfWork::commit()
{
    if (!open_) return;
    auto& units = openUnits();
    if (outer_) {
        fb::execute(tr_, QStringLiteral("RELEASE SAVEPOINT ") + savepoint_ + QStringLiteral(" ONLY"));
        outer_->applied_.insert(outer_->applied_.end(), applied_.begin(), applied_.end());
        applied_.clear();
        open_ = false;
        units[&tr_] = outer_;
        return;
    }
    // The unit is closed and unmapped before the commit, so a failed commit leaves nothing for the
    // destructor to undo again.
    open_ = false;
    units.erase(&tr_);
    try {
        tr_.commit();
    } catch (...) {
        // Nothing of the unit reached the database: its changes stay pending.
        try { tr_.rollback(); } catch (...) {}
        for (Dataset* ds : applied_) ds->unsend();
        throw;
    }
    for (Dataset* ds : applied_) ds->markApplied();
}

void UnitOfWork::rollback()
{
    if (open_) undo();
}

void UnitOfWork::undo() noexcept
{
    open_ = false;
    auto& units = openUnits();
    if (outer_) units[&tr_] = outer_;
    else units.erase(&tr_);
    try {
        if (tr_.isActive()) {
            fb::execute(tr_, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
            fb::execute(tr_, QStringLiteral("RELEASE SAVEPOINT ") + savepoint_ + QStringLiteral(" ONLY"));
        }
    } catch (...) {
        // The savepoint is gone with the transaction; roll all of it back.
        try { tr_.rollback(); } catch (...) {}
    }
    for (Dataset* ds : applied_) ds->unsend();
    applied_.clear();
}

} // namespace dataset
