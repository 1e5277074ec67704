#pragma once
// A check box bound to a field: checked while the field holds the checked
// value (any other value, NULL included, shows unchecked); a click writes the
// checked or unchecked value.

#include "platform/dataset/ui/FieldBinder.h"

class QCheckBox;

namespace dataset::ui {

class CheckBoxBinder : public FieldBinder {
    Q_OBJECT
public:
    CheckBoxBinder(QCheckBox* box, Dataset* dataset, const QString& fieldName, const QVariant& checkedValue = 1,
                   const QVariant& uncheckedValue = 0);

protected:
    void show(const Field* field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QCheckBox* box() const;
    QVariant checked_, unchecked_;
};

} // namespace dataset::ui
