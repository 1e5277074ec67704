#pragma once
// Every letter's element rows of the edited object, read from the element
// groups' cached rows of the whole object in one pass, without moving any
// dataset: the walk over every letter reads them so instead of following
// each letter with the thirteen groups.
//
// The buffers stay between readings, so that reading the same object again
// allocates next to nothing; every reading reads all rows anew.

#include "platform/dataset/Dataset.h"
#include "valuation/data/RowRecords.h"
#include "valuation/rules/records.h"

#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace valuation {

class ObjectElements {
public:
    // Reads the rows of groups[0..12], each with its columns.
    void read(const std::array<dataset::Dataset*, kGroupSlotCount>& groups,
              const std::array<ElementColumns, kElementGroupCount>& columns);

    // The rows of a letter, each group in the order its dataset keeps them
    // (ascending code, an empty code first, equal codes as they were read);
    // none for a letter without elements.
    const LetterElements& of(const QString& letter) const;

private:
    std::size_t slotOf(const QVariant& letter, std::size_t previous);
    std::size_t slotOf(const QString& letter, std::size_t previous);

    QHash<QString, std::size_t> slots_;  // letter → index into rows_
    std::vector<QString> codes_;         // by slot
    std::vector<LetterElements> rows_;   // by slot; beyond codes_.size() kept for their buffers
    std::vector<std::size_t> slotOfRow_, counts_;
};

} // namespace valuation
