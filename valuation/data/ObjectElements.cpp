#include "valuation/data/ObjectElements.h"

#include <algorithm>

namespace valuation {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Exact equality of two texts (letters are a few characters), without a
// call into the library.
bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && std::equal(a.constData(), a.constData() + a.size(), b.constData());
}

} // namespace

void ObjectElements::read(const std::array<dataset::Dataset*, kGroupSlotCount>& groups,
                          const std::array<ElementColumns, kElementGroupCount>& columns)
{
    slots_.clear();
    codes_.clear();
    for (LetterElements& elements : rows_)
        for (std::vector<ElementRow>& rows : elements) rows.clear();
    for (int g = 0; g < kElementGroupCount; ++g) {
        const auto i = static_cast<std::size_t>(g);
        const dataset::Dataset& ds = *groups[i];
        // The letter of each row first, so that every letter's vector is
        // sized once; then the rows.
        slotOfRow_.clear();
        std::size_t slot = kNone;
        ds.readRowsInFetchOrder({&ds.field(QStringLiteral("OBJ_SUB_CODE"))}, [&](dataset::RowId, const QVariant* const* v) {
            slotOfRow_.push_back(slot = slotOf(*v[0], slot));
        });
        counts_.assign(codes_.size(), 0);
        for (std::size_t s : slotOfRow_) ++counts_[s];
        for (std::size_t s = 0; s < counts_.size(); ++s) rows_[s][i].reserve(counts_[s]);
        std::size_t r = 0;
        ds.readRowsInFetchOrder(columns[i].summedFields(), [&](dataset::RowId, const QVariant* const* v) {
            columns[i].readSummed(v, rows_[slotOfRow_[r++]][i].emplace_back());
        });
    }
    // The sums add in the groups' order, and the order of additions shows
    // in the last digits.
    const auto byCode = [](const ElementRow& a, const ElementRow& b) { return a.CONSTR_CODE < b.CONSTR_CODE; };
    for (std::size_t s = 0; s < codes_.size(); ++s)
        for (std::vector<ElementRow>& rows : rows_[s])
            if (!std::is_sorted(rows.begin(), rows.end(), byCode)) std::stable_sort(rows.begin(), rows.end(), byCode);
}

const LetterElements& ObjectElements::of(const QString& letter) const
{
    static const LetterElements none;
    const std::size_t slot = slots_.value(letter, kNone);
    return slot == kNone ? none : rows_[slot];
}

std::size_t ObjectElements::slotOf(const QVariant& letter, std::size_t previous)
{
    if (const QString* code = dataset::heldValue<QString>(letter)) return slotOf(*code, previous);
    return slotOf(letter.toString(), previous);
}

// Rows of one letter mostly come one after another, and the letters in the
// same order in every group: the previous row's letter and the one after it
// are tried before the hash.
std::size_t ObjectElements::slotOf(const QString& letter, std::size_t previous)
{
    if (previous != kNone && sameText(codes_[previous], letter)) return previous;
    const std::size_t next = previous == kNone ? 0 : previous + 1;
    if (next < codes_.size() && sameText(codes_[next], letter)) return next;
    if (const auto found = slots_.constFind(letter); found != slots_.constEnd()) return *found;
    slots_.insert(letter, codes_.size());
    codes_.push_back(letter);
    if (rows_.size() < codes_.size()) rows_.emplace_back();
    return codes_.size() - 1;
}

} // namespace valuation
