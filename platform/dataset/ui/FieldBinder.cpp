/*
 * Base of all binders. Moves, resets, state changes and changes to the current row all call
 * refresh(). refresh() hands the field to the subclass's show() only while the dataset is open on
 * a row, then applies read-only from canWrite(). Writes run through guarded(), which refreshes on
 * failure, so the widget shows the field's value again. Each binder is also registered as a
 * pending editor, so the dataset can ask it to flush typed text; if that is refused, it throws
 * Abort to stop the post or the move.
 */
#include "platform/dataset/ui/FieldBinder.h"

namespace dataset::ui {

FieldBinder::FieldBinder(Dataset* dataset, const QString& fieldName, QWidget* widget)
    : QObject(widget), dataset_(dataset), fieldName_(fieldName), widget_(widget)
{
    if (!dataset) return;
    const auto again = [this] { refresh(); };
    connect(dataset, &Dataset::currentRowChanged, this, again);
    connect(dataset, &Dataset::viewReset, this, again);
    connect(dataset, &Dataset::stateChanged, this, again);
    // Only a change to the current row redraws the widget; changes to other rows are ignored.
    connect(dataset, &Dataset::rowChanged, this, [this](int index) {
        if (dataset_ && index == dataset_->recNo()) refresh();
    });
    editorId_ = dataset->addPendingEditor([this] {
        if (!flushPending()) throw Abort{};
    });
}

FieldBinder::~FieldBinder()
{
    // The id from addPendingEditor is removed only if the dataset still exists.
    if (dataset_) dataset_->removePendingEditor(editorId_);
}

Field* FieldBinder::field() const { return dataset_ ? dataset_->findField(fieldName_) : nullptr; }

void FieldBinder::setReadOnly(bool on)
{
    readOnly_ = on;
    refresh();
}

bool FieldBinder::canWrite() const
{
    const Field* f = field();
    // An Internal field may be written even when it is marked read-only; the binder's own flag and
    // the dataset's canModify() still apply.
    return !readOnly_ && f && dataset_->canModify() && (!f->isReadOnly() || f->kind() == Field::Kind::Internal);
}

void FieldBinder::refresh()
{
    // showing_ blocks re-entry, so signals raised during show() do not refresh again. write() and
    // writeText() also refuse while it is set, so a value the code shows is never written back.
    if (!widget_ || showing_) return;
    showing_ = true;
    const Field* f = field();
    const bool live = f && dataset_->isOpen() && dataset_->recNo() >= 0;
    show(live ? f : nullptr);
    applyReadOnly(!canWrite());
    showing_ = false;
}

bool FieldBinder::guarded(const std::function<void()>& action)
{
    const bool done = runGuarded(action, errorHandler_);
    if (!done) refresh();
    return done;
}

bool FieldBinder::beginEdit()
{
    if (!canWrite()) return false;
    // An Internal field is set without putting the dataset into edit.
    if (dataset_->isEditing() || field()->kind() == Field::Kind::Internal) return true;
    return guarded([this] { dataset_->edit(); });
}

bool FieldBinder::write(const QVariant& value)
{
    if (showing_ || !canWrite()) return false;
    return guarded([&] {
        Field* f = field();
        const QVariant wanted = f->checkedValue(value);
        // When the checked value equals the stored one, nothing happens: no edit and no change
        // signal.
        if (sameValue(wanted, f->value())) return;
        if (f->kind() != Field::Kind::Internal) dataset_->edit();
        f->setValue(wanted);
    });
}

bool FieldBinder::writeText(const QString& text)
{
    if (showing_ || !canWrite()) return false;
    return guarded([&] {
        Field* f = field();
        const QVariant wanted = f->parseText(text);
        if (sameValue(wanted, f->value())) return;
        if (f->kind() != Field::Kind::Internal) dataset_->edit();
        f->setValue(wanted);
    });
}

} // namespace dataset::ui
