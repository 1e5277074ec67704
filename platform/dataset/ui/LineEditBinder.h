#pragma once
// A line edit bound to a field: the display text while the edit has no focus,
// the edit text while it has; typing puts the dataset into edit, and the
// text is checked and written when editing finishes (Enter or leaving the
// edit). Escape restores the field's value; F2 writes and posts the record.
// Dates are typed as dd.MM.yyyy.

#include "platform/dataset/ui/FieldBinder.h"

class QLineEdit;

namespace dataset::ui {

class LineEditBinder : public FieldBinder {
    Q_OBJECT
public:
    LineEditBinder(QLineEdit* edit, Dataset* dataset, const QString& fieldName);

    void setPostOnF2(bool on) { postOnF2_ = on; }

    // Writes the text now (as editing finished would); false when refused.
    bool commit();

protected:
    bool flushPending() override { return commit(); }
    void show(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit() const;
    bool editing() const;

    bool postOnF2_ = true;
    bool typed_ = false;  // the text differs from the field since it was shown
    RowId typedRow_ = -1; // the row the typing belongs to
    bool startingEdit_ = false;
};

} // namespace dataset::ui
