#pragma once
// A date edit bound to a date field. A date edit always holds a date, so
// NULL is shown as the edit's minimum date with a blank special text, and
// choosing the minimum clears the field.

#include "platform/dataset/ui/FieldBinder.h"

class QDateEdit;

namespace dataset::ui {

class DateEditBinder : public FieldBinder {
    Q_OBJECT
public:
    DateEditBinder(QDateEdit* edit, Dataset* dataset, const QString& fieldName);

protected:
    void show(const Field* field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QDateEdit* edit() const;
    void writeDate();
};

} // namespace dataset::ui
