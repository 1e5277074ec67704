/*
 * Keeps a group of check boxes acting as a single choice. Each added box carries an int value; a
 * click by the person shows that value on all boxes and passes it to the chosen callback, and
 * showValue sets the boxes from data without calling the callback.
 */
#include "valuation/forms/ChoiceBoxes.h"

#include <QCheckBox>

namespace valuation {

ChoiceBoxes::ChoiceBoxes(QObject* parent) : QObject(parent) {}

void ChoiceBoxes::add(QCheckBox* box, int value)
{
    entries_.append({box, value});
    connect(box, &QCheckBox::clicked, this, [this, box, value](bool checked) { clicked(box, value, checked); });
}

void ChoiceBoxes::clicked(QCheckBox* box, int value, bool checked)
{
    // Set while showValue changes the ticks, so any click signals raised meanwhile are ignored and
    // the callback is not called.
    if (showing_) return;
    // A choice always has a value: the ticked box cannot be unticked by itself.
    if (!checked) {
        box->setChecked(true);
        return;
    }
    showValue(value);
    if (chosen_) chosen_(value);
}

void ChoiceBoxes::showValue(std::optional<int> value)
{
    showing_ = true;
    // An empty value, or one that no box carries, leaves every box unticked.
    for (const Entry& e : entries_) e.box->setChecked(value && e.value == *value);
    showing_ = false;
}

std::optional<int> ChoiceBoxes::shownValue() const
{
    for (const Entry& e : entries_)
        if (e.box->isChecked()) return e.value;
    return std::nullopt;
}

QCheckBox* ChoiceBoxes::box(int value) const
{
    for (const Entry& e : entries_)
        if (e.value == value) return e.box;
    return nullptr;
}

void ChoiceBoxes::setEnabled(bool on)
{
    for (const Entry& e : entries_) e.box->setEnabled(on);
}

} // namespace valuation
