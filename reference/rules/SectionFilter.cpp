/*
 * Keeps the tick state behind a section filter window and turns it into a SectionChoice. activate
 * lays the sections onto the fixed row of boxes and restores the ticks saved by the last accept
 * when that choice was partial. clickAll and clickBox keep the "all" box and the partial flag in
 * step with the boxes. Only accept writes the saved fields, so an opening closed without accept
 * leaves the kept choice as it was.
 */
#include "reference/rules/SectionFilter.h"

#include <QStringList>

#include <algorithm>

namespace reference {

bool SectionChoice::accepts(int objType) const
{
    // The "all" test short-circuits, so codes are not looked at then; with all false and no codes,
    // nothing is accepted.
    return all || std::find(codes.begin(), codes.end(), objType) != codes.end();
}

QString SectionChoice::caption() const
{
    if (all)
        return kAnalogGroupTitle + QStringLiteral(" (Всі розділи)");
    QStringList texts;
    for (int code : codes)
        texts << QString::number(code);
    // For codes {1, 3} the caption ends in "(Розділи : 1 , 3) ", with a trailing space.
    return kAnalogGroupTitle + QStringLiteral(" (Розділи : ") + texts.join(QStringLiteral(" , ")) + QStringLiteral(") ");
}

void SectionFilter::activate(const std::vector<Section>& sections)
{
    // Restoring from the saved flag drops any clicks from an opening that ended without accept.
    partial_ = savedPartial_;
    // Reset every box so boxes left visible from an earlier, longer section list do not stay
    // shown.
    for (auto& box : boxes_)
        box = Box{};
    // With 12 sections only the first 10 get boxes; the rest are dropped.
    const std::size_t shown = std::min<std::size_t>(sections.size(), kSectionBoxCount);
    for (std::size_t i = 0; i < shown; ++i) {
        Box& box = boxes_[i];
        box.visible = true;
        box.code = sections[i].code;
        box.caption = QStringLiteral(" Розділ %1 - %2").arg(sections[i].code).arg(sections[i].name);
    }
    if (partial_) {
        allBox_ = false;
        // Invisible boxes get their saved ticks back too; okEnabled and accept look only at
        // visible ones.
        for (int i = 0; i < kSectionBoxCount; ++i)
            boxes_[i].checked = savedChecked_[i];
    } else {
        allBox_ = true;
        setAllBoxes(true);
    }
}

void SectionFilter::clickAll(bool checked)
{
    allBox_ = checked;
    setAllBoxes(checked);
    // Unticking leaves partial_ as it was, and OK is disabled until some visible box is ticked.
    if (checked)
        partial_ = false;
}

void SectionFilter::clickBox(int index, bool checked)
{
    if (index < 0 || index >= kSectionBoxCount)
        return;
    boxes_[index].checked = checked;
    // With seven visible boxes, ticking the last unticked one ticks "all" and clears partial_.
    if (checked && everyVisibleBoxChecked()) {
        allBox_ = true;
        partial_ = false;
    } else if (checked) {
        partial_ = true;
    } else {
        allBox_ = false;
        partial_ = true;
    }
}

bool SectionFilter::okEnabled() const
{
    return std::any_of(boxes_.begin(), boxes_.end(), [](const Box& b) { return b.visible && b.checked; });
}

SectionChoice SectionFilter::accept()
{
    for (int i = 0; i < kSectionBoxCount; ++i)
        savedChecked_[i] = boxes_[i].checked;
    savedPartial_ = partial_;

    SectionChoice choice;
    choice.all = !partial_;
    if (partial_) {
        for (const Box& box : boxes_)
            if (box.visible && box.checked)
                choice.codes.push_back(box.code);
    }
    choice_ = choice;
    return choice;
}

// Invisible boxes count as ticked, so with no visible box this answers true.
bool SectionFilter::everyVisibleBoxChecked() const
{
    return std::all_of(boxes_.begin(), boxes_.end(), [](const Box& b) { return !b.visible || b.checked; });
}

void SectionFilter::setAllBoxes(bool checked)
{
    for (auto& box : boxes_)
        box.checked = checked;
}

} // namespace reference
