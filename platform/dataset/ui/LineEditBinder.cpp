/*
 * Binds a QLineEdit to a field. typed_ marks text the person changed since it was last shown. The
 * first keystroke calls beginEdit(). commit() writes that text once, whether it is triggered by
 * editingFinished, a focus-out, F2 or the dataset's pending-editor call. show() keeps the typing
 * while the same row stays in edit; otherwise it puts in the edit text or the display text,
 * depending on focus.
 */
#include "platform/dataset/ui/LineEditBinder.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace dataset::ui {

LineEditBinder::LineEditBinder(QLineEdit* edit, Dataset* dataset, const QString& fieldName)
    : FieldBinder(dataset, fieldName, edit)
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this] {
        // Only the first keystroke after a show starts the edit.
        if (typed_) return;
        typed_ = true;
        startingEdit_ = true; // edit() may insert a row: the text stays with it
        const bool editing = beginEdit();
        startingEdit_ = false;
        // If the edit is refused, the typing is dropped and the field's value comes back.
        if (!editing) {
            typed_ = false;
            refresh();
            return;
        }
        // Remembered so that a later show() on another row replaces the text instead of keeping
        // it.
        typedRow_ = this->dataset()->currentRowId();
    });
    connect(edit, &QLineEdit::editingFinished, this, [this] { commit(); });
    refresh();
}

QLineEdit* LineEditBinder::edit() const { return static_cast<QLineEdit*>(widget()); }

bool LineEditBinder::editing() const { return edit() && edit()->hasFocus(); }

void LineEditBinder::show(const Field* field)
{
    // Keep what the person is typing while the row stays; another row
    // brings its own value.
    if (typed_ && (startingEdit_ || (dataset() && dataset()->currentRowId() == typedRow_ && dataset()->isEditing()))) return;
    typed_ = false;
    QString text;
    if (field) text = editing() ? field->editText() : field->displayText();
    // Typing is limited to a string field's declared size; a size of 0 leaves the limit unchanged.
    if (field && field->type() == FieldType::String && field->size() > 0) edit()->setMaxLength(field->size());
    if (edit()->text() != text) edit()->setText(text);
}

void LineEditBinder::applyReadOnly(bool readOnly) { edit()->setReadOnly(readOnly); }

bool LineEditBinder::commit()
{
    // Without typing nothing is written, so a focus-out followed by editingFinished writes only
    // once.
    if (!typed_) return true;
    typed_ = false;
    const bool ok = writeText(edit()->text());
    if (ok) refresh();
    return ok;
}

bool LineEditBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget()) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The edit text while focused, the display text otherwise; a
            // focus-out writes first (editingFinished follows it).
            if (event->type() == QEvent::FocusOut) commit();
            refresh();
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Escape is consumed only when there is typing to discard; otherwise it passes on.
            if (key->key() == Qt::Key_Escape && typed_) {
                typed_ = false;
                refresh();
                return true;
            }
            if (key->key() == Qt::Key_F2 && postOnF2_) {
                // The record is posted only if the typed text was accepted; a refused text is not
                // posted.
                if (commit() && dataset()) guarded([this] { dataset()->post(); });
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return FieldBinder::eventFilter(watched, event);
}

} // namespace dataset::ui
