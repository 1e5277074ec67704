#pragma once
// A drop-down list bound to a field: its items are value/text pairs given by
// the owner, or the rows of a lookup dataset (a key field for the value, a
// field for the text). The item whose value the field holds is selected;
// choosing an item writes its value.

#include "platform/dataset/ui/FieldBinder.h"

#include <QList>
#include <QPair>

class QComboBox;

namespace dataset::ui {

class ComboBoxBinder : public FieldBinder {
    Q_OBJECT
public:
    using Items = QList<QPair<QVariant, QString>>;

    ComboBoxBinder(QComboBox* combo, Dataset* dataset, const QString& fieldName);

    void setItems(const Items& items);
    // The lookup's rows in its own order; the list follows its changes.
    void setLookup(Dataset* lookup, const QString& keyField, const QString& textField);

protected:
    void show(const Field* field) override;
    void applyReadOnly(bool readOnly) override;

private:
    QComboBox* combo() const;
    void fillFromLookup();

    Items items_;
    QPointer<Dataset> lookup_;
    QString lookupKey_, lookupText_;
    QList<QMetaObject::Connection> lookupConnections_;
    bool filling_ = false;
};

} // namespace dataset::ui
