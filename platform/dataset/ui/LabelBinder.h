#pragma once
// A label that shows a field's display text in the current row.

#include "platform/dataset/ui/FieldBinder.h"

class QLabel;

namespace dataset::ui {

class LabelBinder : public FieldBinder {
    Q_OBJECT
public:
    LabelBinder(QLabel* label, Dataset* dataset, const QString& fieldName);

protected:
    void show(const Field* field) override;
    void applyReadOnly(bool) override {}
};

} // namespace dataset::ui
