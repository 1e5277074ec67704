/*
 * Binds a check box to one field through FieldBinder: a click writes checked_ or unchecked_, and
 * show() checks the box only when the field's value matches checked_.
 */
#include "platform/dataset/ui/CheckBoxBinder.h"

#include <QCheckBox>

namespace dataset::ui {

CheckBoxBinder::CheckBoxBinder(QCheckBox* box, Dataset* dataset, const QString& fieldName, const QVariant& checkedValue,
                               const QVariant& uncheckedValue)
    : FieldBinder(dataset, fieldName, box), checked_(checkedValue), unchecked_(uncheckedValue)
{
    connect(box, &QCheckBox::clicked, this, [this](bool on) { write(on ? checked_ : unchecked_); });
    refresh();
}

QCheckBox* CheckBoxBinder::box() const { return static_cast<QCheckBox*>(widget()); }

void CheckBoxBinder::show(const Field* field)
{
    // A null field means no current row. It shows unchecked, as does NULL. With 10 checked and 0
    // unchecked, a stored 5 shows unchecked too.
    const bool on = field && !field->isNull() && sameValue(field->value(), checked_);
    box()->setChecked(on);
}

void CheckBoxBinder::applyReadOnly(bool readOnly) { box()->setEnabled(!readOnly); }

} // namespace dataset::ui
