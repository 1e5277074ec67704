// Moving the current row, and the edit, insert, post, cancel and delete
// cycle of the cache with its reactions.

#include "platform/dataset/Dataset.h"

#include <algorithm>

namespace dataset {

void Dataset::requireOpen() const
{
    if (!isOpen()) throw DatasetError(messages::notOpen(name()));
}

void Dataset::requireModifiable() const
{
    requireOpen();
    // Open is checked before read-only, so a closed dataset reports that it is not open.
    if (readOnly_) throw ReadOnlyError(name());
}

// ---- Navigation -------------------------------------------------------

// Moves to a row of the view, with the scroll reactions around the move.
// The caller has left edit state already.
void Dataset::scrollTo(int index)
{
    // Moving to the current row, or outside the view, does nothing and fires no reactions.
    if (index == cur_ || index < 0 || index >= recordCount()) return;
    // Detail datasets are told before the master leaves its row; then BeforeScroll runs, then the
    // row changes.
    detailsBeforeMasterMove();
    fire(Event::BeforeScroll);
    cur_ = index;
    notifyCurrent();
    syncDetails();
    fire(Event::AfterScroll);
}

void Dataset::first()
{
    requireOpen();
    checkBrowseMode();
    if (!view_.empty()) scrollTo(0);
    // bof is always raised here, while eof is raised only for an empty view.
    bof_ = true;
    eof_ = view_.empty();
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    if (!view_.empty()) scrollTo(recordCount() - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void Dataset::next()
{
    requireOpen();
    checkBrowseMode();
    // At the last row the cursor stays and only eof is raised; bof keeps its value.
    if (cur_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    scrollTo(cur_ + 1);
    bof_ = eof_ = false;
}

void Dataset::prior()
{
    requireOpen();
    checkBrowseMode();
    // Also taken for an empty view, where cur_ is -1.
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    scrollTo(cur_ - 1);
    bof_ = eof_ = false;
}

void Dataset::moveBy(int distance)
{
    requireOpen();
    checkBrowseMode();
    if (view_.empty()) return;
    // The target is clamped to the view. From row 3 of 5, moveBy(10) lands on row 4; from row 4 it
    // stays and raises eof.
    const int target = std::clamp(cur_ + distance, 0, recordCount() - 1);
    if (distance > 0 && target == cur_) eof_ = true;
    if (distance < 0 && target == cur_) bof_ = true;
    if (target == cur_) return;
    scrollTo(target);
    bof_ = eof_ = false;
}

void Dataset::moveTo(int index)
{
    requireOpen();
    if (view_.empty()) return;
    // The row is named before a pending edit is settled: cancelling an
    // untouched insert removes a row and shifts the positions after it.
    const RowId target = view_[static_cast<std::size_t>(std::clamp(index, 0, recordCount() - 1))];
    checkBrowseMode();
    // When settling the edit removed the target row, the requested index is clamped again to the
    // shorter view.
    int at = indexOfRow(target);
    if (at < 0) at = std::clamp(index, 0, recordCount() - 1);
    scrollTo(at);
    bof_ = eof_ = false;
}

bool Dataset::moveToRowId(RowId row)
{
    requireOpen();
    // A row not in the view is refused before any pending edit is settled.
    if (indexOfRow(row) < 0) return false;
    checkBrowseMode();
    // Looked up again, because settling the edit can remove this row (an untouched insert) or
    // shift its position.
    const int at = indexOfRow(row);
    if (at < 0) return false;
    scrollTo(at);
    bof_ = eof_ = false;
    return true;
}

// ---- Editing ----------------------------------------------------------

int Dataset::addPendingEditor(std::function<void()> flush)
{
    // Ids come from a counter and are never reused, so removing an old id cannot hit a newer
    // editor.
    const int id = nextReactionId_++;
    pendingEditors_.emplace_back(id, std::move(flush));
    return id;
}

void Dataset::removePendingEditor(int id)
{
    pendingEditors_.erase(std::remove_if(pendingEditors_.begin(), pendingEditors_.end(), [id](const auto& e) { return e.first == id; }),
                          pendingEditors_.end());
}

void Dataset::flushEditors()
{
    // Iterates over a copy, so a flush that adds or removes editors does not disturb the loop.
    const auto editors = pendingEditors_;
    for (const auto& e : editors) e.second();
}

void Dataset::checkBrowseMode()
{
    if (!isEditing()) return;
    flushEditors();
    // A flush can itself post or cancel the edit.
    if (!isEditing()) return;
    // A row nobody changed is cancelled, which for an insert drops the new row.
    if (modified_)
        post();
    else
        cancel();
}

void Dataset::edit()
{
    requireModifiable();
    if (isEditing()) return;
    // Editing an empty dataset starts an insert instead.
    if (view_.empty()) {
        insert();
        return;
    }
    fire(Event::BeforeEdit);
    editRow_ = currentRowId();
    // The edit works on a copy of the row. The row itself changes only when post writes the buffer
    // back.
    buffer_ = rowValues(editRow_);
    modified_ = false;
    state_ = State::Edit;
    notifyState();
    fire(Event::AfterEdit);
}

void Dataset::insert() { beginInsert(false); }
void Dataset::append() { beginInsert(true); }

void Dataset::beginInsert(bool atEnd)
{
    requireModifiable();
    checkBrowseMode();
    fire(Event::BeforeInsert);
    detailsBeforeMasterMove();
    fire(Event::BeforeScroll);

    // The new row gets storage at once but stays Pending until it is posted.
    const RowId row = newStoredRow(Stored::Pending);
    // The new row goes before the current one, or at the end for append or an empty view. With 4
    // rows and the cursor on row 2, insert puts it at 2 and append puts it at 4.
    const int pos = (atEnd || cur_ < 0) ? recordCount() : cur_;
    // While controls are disabled, views are not told of the row; pendingNotify_ marks that they
    // need a refresh.
    if (controlsDisabled_ > 0) {
        pendingNotify_ = true;
        view_.insert(view_.begin() + pos, row);
    } else {
        emit rowAboutToBeInserted(pos);
        view_.insert(view_.begin() + pos, row);
        emit rowInserted(pos);
    }
    cur_ = pos;
    bof_ = eof_ = false;
    editRow_ = row;
    // The buffer starts with one null per slot.
    buffer_.assign(static_cast<std::size_t>(stride_), QVariant());
    modified_ = false;
    state_ = State::Insert;

    // A new detail row belongs to the master's current row.
    if (master_) {
        const QVariantList key = masterKey();
        for (qsizetype i = 0; i < link_.detailFields.size() && i < key.size(); ++i) {
            const Field* f = findField(link_.detailFields[i]);
            if (!f || f->slot_ < 0) continue;
            // Each master key value is converted to the detail field's type. When conversion
            // fails, the raw value is kept.
            const auto converted = convertValue(key[i], f->type(), f->formatOptions());
            buffer_[static_cast<std::size_t>(f->slot_)] = converted ? *converted : key[i];
        }
    }
    touchContent();
    notifyState();
    notifyCurrent();
    try {
        fire(Event::OnNewRecord);
    } catch (...) {
        // A failing OnNewRecord reaction removes the new row again before the error goes on.
        cancel();
        throw;
    }
    // Defaults alone do not make the row worth keeping.
    modified_ = false;
    syncDetails();
    fire(Event::AfterInsert);
    fire(Event::AfterScroll);
}

void Dataset::setFieldValue(Field& field, const QVariant& value)
{
    requireOpen();
    if (field.isReadOnly()) throw ReadOnlyError(name(), field.name(), field.label());
    const QVariant converted = field.checkedValue(value);
    // Internal fields outside edit state are written straight into the current row, with no edit
    // buffer and no log entry.
    const bool direct = field.kind() == Field::Kind::Internal && !isEditing();
    if (!direct) {
        if (readOnly_) throw ReadOnlyError(name());
        if (!isEditing()) throw DatasetError(messages::notEditing(name()));
    } else if (cur_ < 0) {
        throw DatasetError(messages::emptyDataset(name()));
    }
    // Validators see the converted value and run before anything is stored, so a refusal leaves
    // the row and the buffer as they were.
    field.runValidators(converted);
    if (direct) {
        // The key index is dropped before a cell changes under it.
        dropKeyIndex();
        cell(currentRowId(), field.slot_) = converted;
    } else {
        buffer_[static_cast<std::size_t>(field.slot_)] = converted;
        modified_ = true;
    }
    touchContent();
    notifyRowChanged(cur_);
    field.runChangeReactions();
}

// Errors a post raises before anything reaches the database.
void Dataset::validateRecord() const
{
    for (const Field* f : fieldList_) {
        // Fields without a slot, and kinds other than data and internal, are not checked for null.
        if (!f->isRequired() || f->slot_ < 0) continue;
        if (f->kind() != Field::Kind::Data && f->kind() != Field::Kind::Internal) continue;
        if (isNullValue(buffer_[static_cast<std::size_t>(f->slot_)])) throw RequiredFieldError(f->name(), f->label());
    }
    // The unique key check runs only when it is switched on and the owner named key fields.
    if (!uniqueKeys_ || keyFields_.isEmpty()) return;
    checkUniqueKey();
}

// A later change of a row is folded into its earlier entry when nothing
// logged since then moves a key (an insert, a delete, a key change): the row
// then costs one statement, and a value the database refused can be fixed
// and sent again. Otherwise the change is logged on its own, so that key
// swaps run in the order they were made.
void Dataset::recordChange(UpdateKind op, RowId row, std::vector<QVariant> before, std::vector<QVariant> after)
{
    if (sent_) throw DatasetError(QStringLiteral("Dataset '%1' waits for its unit of work to end").arg(name()));
    // last becomes the newest log entry for this row, or stays -1.
    int last = -1;
    for (int i = static_cast<int>(log_.size()) - 1; i >= 0 && last < 0; --i)
        if (log_[static_cast<std::size_t>(i)].row == row) last = i;
    const auto movesKey = [this](const Change& c) {
        // Any insert or delete counts as moving a key. A modify counts when a key field's value
        // changed, null to non-null included. With no key fields set, only inserts and deletes
        // count.
        if (c.op != UpdateKind::Modify) return true;
        for (const QString& name : keyFields_) {
            const Field* f = findField(name);
            if (f && f->slot_ >= 0) {
                const QVariant& a = c.before[static_cast<std::size_t>(f->slot_)];
                const QVariant& b = c.after[static_cast<std::size_t>(f->slot_)];
                if (isNullValue(a) != isNullValue(b) || !sameValue(a, b)) return true;
            }
        }
        return false;
    };
    // An insert is never folded, nor is a change whose row last logged a delete. Any key-moving
    // entry logged after the row's entry also forces a new entry.
    bool foldable = op != UpdateKind::Insert && last >= 0 && log_[static_cast<std::size_t>(last)].op != UpdateKind::Delete;
    for (std::size_t k = static_cast<std::size_t>(last) + 1; foldable && k < log_.size(); ++k) foldable = !movesKey(log_[k]);
    if (!foldable) {
        log_.push_back(Change{op, row, std::move(before), std::move(after)});
        return;
    }
    Change& earlier = log_[static_cast<std::size_t>(last)];
    if (op == UpdateKind::Delete) {
        // A delete replaces the earlier entry but keeps its before values, so a modify followed by
        // a delete becomes a delete of the row as first read.
        earlier = Change{UpdateKind::Delete, row, std::move(earlier.before), {}};
        return;
    }
    earlier.after = std::move(after);
    // An earlier insert keeps its op and takes the newer values.
    if (earlier.op != UpdateKind::Modify) return;
    // Changed and changed back: nothing left to send.
    for (std::size_t s = 0; s < earlier.after.size(); ++s) {
        const QVariant& a = earlier.before[s];
        const QVariant& b = earlier.after[s];
        if (isNullValue(a) != isNullValue(b) || !sameValue(a, b)) return;
    }
    // Example: NAME changed from A to B and back to A leaves before equal to after, so the entry
    // is removed.
    log_.erase(log_.begin() + last);
    bool stillLogged = false;
    for (const Change& c : log_) stillLogged = stillLogged || c.row == row;
    // With no other entry left, the row is back to its state as read.
    if (!stillLogged) {
        stored_[static_cast<std::size_t>(row)] = Stored::Unchanged;
        originals_.erase(row);
    }
}

void Dataset::dropChangesOf(RowId row)
{
    // Every entry of the row is removed, wherever it stands in the log.
    log_.erase(std::remove_if(log_.begin(), log_.end(), [row](const Change& c) { return c.row == row; }), log_.end());
    originals_.erase(row);
}

// Moves the edit buffer into the row and logs the change.
void Dataset::writeEditBuffer()
{
    const RowId row = editRow_;
    Stored& status = stored_[static_cast<std::size_t>(row)];
    if (state_ == State::Insert) {
        // A posted insert is logged with no before values.
        setRowValues(row, buffer_);
        status = Stored::Inserted;
        recordChange(UpdateKind::Insert, row, {}, buffer_);
        return;
    }
    // An edit that changed no field leaves the row, its status and the log alone.
    if (!modified_) return;
    // The buffer's values move into the row and the row's old ones out: one
    // copy (for the log) instead of three.
    std::vector<QVariant> after = buffer_;
    std::vector<QVariant> before = std::move(buffer_);
    buffer_.clear();
    replaceRowValues(row, before);
    if (status == Stored::Unchanged) {
        // Only the first change of an unchanged row stores its values as read; later edits do not
        // replace them.
        originals_.emplace(row, before);
        status = Stored::Modified;
    }
    recordChange(UpdateKind::Modify, row, std::move(before), std::move(after));
}

void Dataset::post()
{
    if (!isEditing()) return;
    flushEditors();
    if (!isEditing()) return;
    fire(Event::BeforePost);
    if (!isEditing()) return; // the reaction settled it
    try {
        // Validation errors other than Abort go to the post-error reaction before rethrowing. The
        // edit state stays, so the values can be fixed.
        validateRecord();
    } catch (const Abort&) {
        throw;
    } catch (const std::exception& error) {
        firePostError(error);
        throw;
    }
    // Only after validation does the buffer reach the row and the log.
    writeEditBuffer();
    const RowId row = editRow_;
    buffer_.clear();
    editRow_ = -1;
    modified_ = false;
    state_ = State::Browse;
    touchContent();

    const int before = cur_;
    // repositionRow gives the row's new index, or a negative value when the row is no longer in
    // the view. In that case the cursor keeps its index, clamped to the view.
    const int index = repositionRow(row);
    if (index < 0) {
        cur_ = view_.empty() ? -1 : std::clamp(before, 0, recordCount() - 1);
        notifyCurrent();
    } else if (index != before) {
        cur_ = index;
        notifyCurrent();
    } else {
        notifyRowChanged(cur_);
    }
    // Both flags are raised only for an empty view.
    eof_ = view_.empty();
    bof_ = view_.empty();
    notifyState();
    syncDetails();
    fire(Event::AfterPost);
}

void Dataset::cancel()
{
    if (!isEditing()) return;
    fire(Event::BeforeCancel);
    const bool inserting = state_ == State::Insert;
    const RowId row = editRow_;
    buffer_.clear();
    editRow_ = -1;
    modified_ = false;
    state_ = State::Browse;
    if (inserting) {
        const int at = indexOfRow(row);
        if (at >= 0) {
            if (controlsDisabled_ > 0) {
                pendingNotify_ = true;
                view_.erase(view_.begin() + at);
            } else {
                emit rowAboutToBeRemoved(at);
                view_.erase(view_.begin() + at);
                emit rowRemoved(at);
            }
        }
        // The cancelled row is marked Dead. Its storage is freed only when it is the last stored
        // row, since a row id is an index into stored_ and later ids must not shift.
        stored_[static_cast<std::size_t>(row)] = Stored::Dead;
        if (static_cast<std::size_t>(row) + 1 == stored_.size()) {
            stored_.pop_back();
            cells_.resize(cells_.size() - static_cast<std::size_t>(stride_));
        }
        // The cursor keeps its index, clamped. Cancelling an insert at index 2 of 3 rows leaves 2
        // rows with the cursor on index 1.
        cur_ = view_.empty() ? -1 : std::clamp(at, 0, recordCount() - 1);
        bof_ = eof_ = view_.empty();
        touchContent();
        notifyCurrent();
        syncDetails();
    } else {
        touchContent();
        notifyRowChanged(cur_);
    }
    notifyState();
    fire(Event::AfterCancel);
}

void Dataset::remove()
{
    requireModifiable();
    // Deleting during an insert just discards the new row.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (view_.empty()) throw DatasetError(messages::emptyDataset(name()));
    fire(Event::BeforeDelete);
    detailsBeforeMasterMove();
    fire(Event::BeforeScroll);
    if (state_ == State::Edit) {
        // The edit goes with the row (kept when a reaction stopped the delete).
        buffer_.clear();
        editRow_ = -1;
        modified_ = false;
        state_ = State::Browse;
        notifyState();
    }

    const RowId row = currentRowId();
    const int at = cur_;
    Stored& status = stored_[static_cast<std::size_t>(row)];
    // An inserted row that was never sent only has log entries to drop.
    if (status == Stored::Inserted) {
        // Never sent: it leaves no trace in the log.
        dropChangesOf(row);
        status = Stored::Dead;
    } else {
        std::vector<QVariant> before = rowValues(row);
        // The values as read are stored only on a row's first change.
        if (status == Stored::Unchanged) originals_.emplace(row, before);
        status = Stored::Deleted;
        recordChange(UpdateKind::Delete, row, std::move(before), {});
    }
    if (controlsDisabled_ > 0) {
        pendingNotify_ = true;
        view_.erase(view_.begin() + at);
    } else {
        emit rowAboutToBeRemoved(at);
        view_.erase(view_.begin() + at);
        emit rowRemoved(at);
    }
    // The cursor keeps the deleted index, clamped. Deleting index 2 of 3 rows leaves the cursor on
    // index 1.
    cur_ = view_.empty() ? -1 : std::clamp(at, 0, recordCount() - 1);
    eof_ = view_.empty();
    bof_ = view_.empty();
    touchContent();
    notifyCurrent();
    syncDetails();
    fire(Event::AfterDelete);
    fire(Event::AfterScroll);
}

// ---- Pending changes --------------------------------------------------

void Dataset::cancelUpdates()
{
    requireOpen();
    if (isEditing()) cancel();
    if (log_.empty()) return;
    const RowId keep = currentRowId();
    const int at = cur_;
    std::vector<RowId> touched;
    // The log is walked newest first, so the oldest before values are written last. A row changed
    // several times therefore ends as first read.
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
        touched.push_back(it->row);
        switch (it->op) {
        case UpdateKind::Insert: stored_[static_cast<std::size_t>(it->row)] = Stored::Dead; break;
        case UpdateKind::Modify:
        case UpdateKind::Delete: setRowValues(it->row, it->before); break;
        }
    }
    for (RowId row : touched) {
        Stored& s = stored_[static_cast<std::size_t>(row)];
        // Rows of discarded inserts stay Dead, and every other touched row is back to Unchanged.
        if (s != Stored::Dead) s = Stored::Unchanged;
    }
    log_.clear();
    originals_.clear();
    // The view is rebuilt with the former current row and position passed in, so the cursor can be
    // kept.
    changeView([&] { rebuildViewKeeping(keep, at); });
    touchContent();
    notifyCurrent();
    syncDetails();
}

} // namespace dataset
