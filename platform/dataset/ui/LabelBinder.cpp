/*
 * Shows the field's display text in a QLabel, and empty text while no row is current.
 */
#include "platform/dataset/ui/LabelBinder.h"

#include <QLabel>

namespace dataset::ui {

LabelBinder::LabelBinder(QLabel* label, Dataset* dataset, const QString& fieldName)
    : FieldBinder(dataset, fieldName, label)
{
    refresh();
}

void LabelBinder::show(const Field* field)
{
    static_cast<QLabel*>(widget())->setText(field ? field->displayText() : QString());
}

} // namespace dataset::ui
