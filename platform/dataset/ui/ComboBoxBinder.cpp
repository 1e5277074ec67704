/*
 * Binds a combo box to a field. items_ holds value/text pairs that setItems() sets directly, or
 * that fillFromLookup() rebuilds from a lookup dataset whenever that dataset resets or changes a
 * row. show() selects the item whose value the field holds, and an activated index writes that
 * item's value through FieldBinder. filling_ marks changes the code makes to the combo, so they
 * are not taken as the person's choice.
 */
#include "platform/dataset/ui/ComboBoxBinder.h"

#include <QComboBox>

namespace dataset::ui {

ComboBoxBinder::ComboBoxBinder(QComboBox* combo, Dataset* dataset, const QString& fieldName)
    : FieldBinder(dataset, fieldName, combo)
{
    connect(combo, &QComboBox::activated, this, [this](int index) {
        // Nothing is written while the list is being filled or selected by code, or for an index
        // outside items_.
        if (filling_ || index < 0 || index >= items_.size()) return;
        write(items_[index].first);
    });
    refresh();
}

QComboBox* ComboBoxBinder::combo() const { return static_cast<QComboBox*>(widget()); }

void ComboBoxBinder::setItems(const Items& items)
{
    filling_ = true;
    items_ = items;
    combo()->clear();
    for (const auto& item : items_) combo()->addItem(item.second, item.first);
    filling_ = false;
    refresh();
}

void ComboBoxBinder::setLookup(Dataset* lookup, const QString& keyField, const QString& textField)
{
    // Old connections are dropped first, so after a second call the previous lookup no longer
    // refills this list.
    for (const auto& c : lookupConnections_) disconnect(c);
    lookupConnections_.clear();
    lookup_ = lookup;
    lookupKey_ = keyField;
    lookupText_ = textField;
    if (lookup) {
        const auto refill = [this] { fillFromLookup(); };
        lookupConnections_ << connect(lookup, &Dataset::viewReset, this, refill)
                           << connect(lookup, &Dataset::rowInserted, this, refill)
                           << connect(lookup, &Dataset::rowRemoved, this, refill)
                           << connect(lookup, &Dataset::rowChanged, this, refill);
    }
    fillFromLookup();
}

void ComboBoxBinder::fillFromLookup()
{
    Items items;
    if (lookup_ && lookup_->isOpen()) {
        const Field* key = lookup_->findField(lookupKey_);
        const Field* text = lookup_->findField(lookupText_);
        // A missing key or text field gives an empty list, as a closed or absent lookup does, so
        // the combo is cleared.
        for (int i = 0; key && text && i < lookup_->recordCount(); ++i) {
            const RowView row = lookup_->rowAt(i);
            items.append({row.value(*key), text->displayText(row)});
        }
    }
    setItems(items);
}

void ComboBoxBinder::show(const Field* field)
{
    // -1 clears the selection for a null field, a NULL value and a value that no item holds. When
    // values repeat, the first matching item wins.
    int index = -1;
    if (field && !field->isNull()) {
        const QVariant v = field->value();
        for (qsizetype i = 0; i < items_.size() && index < 0; ++i)
            if (sameValue(items_[i].first, v)) index = static_cast<int>(i);
    }
    filling_ = true;
    combo()->setCurrentIndex(index);
    filling_ = false;
}

void ComboBoxBinder::applyReadOnly(bool readOnly) { combo()->setEnabled(!readOnly); }

} // namespace dataset::ui
