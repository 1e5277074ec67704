/*
 * Binds a QDateEdit to a date field. The edit's minimum date means NULL in both directions. A date
 * change made while the edit has focus starts the edit, and finishing editing writes the date.
 */
#include "platform/dataset/ui/DateEditBinder.h"

#include <QDateEdit>

namespace dataset::ui {

DateEditBinder::DateEditBinder(QDateEdit* edit, Dataset* dataset, const QString& fieldName)
    : FieldBinder(dataset, fieldName, edit)
{
    // A blank special text makes the minimum date display as blank; a special text the caller
    // already set is kept.
    if (edit->specialValueText().isEmpty()) edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDisplayFormat(defaultFormatOptions().dateFormat);
    connect(edit, &QDateEdit::editingFinished, this, [this] { writeDate(); });
    connect(edit, &QDateEdit::dateChanged, this, [this] {
        // dateChanged also fires when show() sets the date, so only a change made while focused
        // counts as the person's.
        if (this->edit()->hasFocus()) beginEdit();
    });
    refresh();
}

QDateEdit* DateEditBinder::edit() const { return static_cast<QDateEdit*>(widget()); }

void DateEditBinder::show(const Field* field)
{
    const QDate d = field ? field->asDate() : QDate();
    edit()->setDate(d.isValid() ? d : edit()->minimumDate());
}

void DateEditBinder::applyReadOnly(bool readOnly) { edit()->setReadOnly(readOnly); }

void DateEditBinder::writeDate()
{
    const QDate d = edit()->date();
    write(d == edit()->minimumDate() ? QVariant() : QVariant(d));
}

} // namespace dataset::ui
