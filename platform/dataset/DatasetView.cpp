// Which rows show and in what order: local order, filter, range and the
// master link; and how a detail follows its master.

#include "platform/dataset/Dataset.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace dataset {
namespace {

QStringList splitFieldNames(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) out << part.trimmed();
    return out;
}

} // namespace

// ---- Visibility and order ---------------------------------------------

// Field names become pointers once per rebuild: looking a name up for every
// row and every comparison would cost more than the sort itself.
void Dataset::resolveViewFields()
{
    sortKeys_.clear();
    for (const OrderField& o : order_) {
        const Field* f = findField(o.field);
        if (!f) continue;
        const bool stored = f->kind() == Field::Kind::Data || f->kind() == Field::Kind::Internal;
        sortKeys_.push_back({f, stored, o.descending, o.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive});
    }
    rangeFieldPtrs_.clear();
    for (const QString& name : rangeFields_) rangeFieldPtrs_.push_back(findField(name));
    linkFieldPtrs_.clear();
    for (const QString& name : link_.detailFields) linkFieldPtrs_.push_back(findField(name));
    viewFieldsStale_ = false;
}

bool Dataset::matchesMaster(RowId row) const
{
    if (!master_ || masterMode_ != MasterMode::LocalRange) return true;
    if (!link_.linked || linkFieldPtrs_.size() != static_cast<std::size_t>(link_.lastKey.size())) return false;
    for (std::size_t i = 0; i < linkFieldPtrs_.size(); ++i) {
        const Field* f = linkFieldPtrs_[i];
        if (!f || !sameValue(cellValue(row, *f), link_.lastKey[static_cast<qsizetype>(i)])) return false;
    }
    return true;
}

bool Dataset::rowVisible(RowId row) const
{
    if (!isLive(row)) return false;
    if (!matchesMaster(row)) return false;
    for (std::size_t i = 0; i < rangeFieldPtrs_.size(); ++i) {
        const Field* f = rangeFieldPtrs_[i];
        if (!f) return false;
        const QVariant v = cellValue(row, *f);
        const QVariant& low = rangeLow_[static_cast<qsizetype>(i)];
        const QVariant& high = rangeHigh_[static_cast<qsizetype>(i)];
        if (!isNullValue(low) && compareValues(v, low) < 0) return false;
        if (!isNullValue(high) && compareValues(v, high) > 0) return false;
    }
    if (isFiltered() && !filter_(RowView(this, row))) return false;
    return true;
}

// A strict total order: the order fields, then the row id (the order the
// rows came in), so equal keys keep their arrival order.
bool Dataset::lessInOrder(RowId a, RowId b) const
{
    const bool direct = !isEditing();
    for (const SortKey& k : sortKeys_) {
        const int c = (k.stored && direct) ? compareValues(cell(a, k.field->slot_), cell(b, k.field->slot_), k.cs)
                                           : compareValues(cellValue(a, *k.field), cellValue(b, *k.field), k.cs);
        if (c != 0) return k.descending ? c > 0 : c < 0;
    }
    return a < b;
}

const std::vector<RowId>* Dataset::linkCandidates() const
{
    if (!master_ || masterMode_ != MasterMode::LocalRange || linkFieldPtrs_.empty())
        return nullptr;
    for (const Field* f : linkFieldPtrs_)
        if (!f) return nullptr;
    auto keyOf = [](auto&& valueAt, std::size_t count) {
        QString key;
        for (std::size_t i = 0; i < count; ++i) {
            key += hashKeyPart(valueAt(i));
            key += QChar(0x1F);
        }
        return key;
    };
    if (linkIndexVersion_ != rowsVersion_) {
        linkIndex_.clear();
        for (std::size_t r = 0; r < stored_.size(); ++r) {
            const auto row = static_cast<RowId>(r);
            linkIndex_[keyOf([&](std::size_t i) { return cellValue(row, *linkFieldPtrs_[i]); }, linkFieldPtrs_.size())]
                .push_back(row);
        }
        linkIndexVersion_ = rowsVersion_;
    }
    static const std::vector<RowId> none;
    if (!link_.linked || static_cast<std::size_t>(link_.lastKey.size()) != linkFieldPtrs_.size())
        return &none;
    const auto it = linkIndex_.find(
        keyOf([&](std::size_t i) { return link_.lastKey[static_cast<qsizetype>(i)]; }, linkFieldPtrs_.size()));
    return it == linkIndex_.end() ? &none : &it->second;
}

void Dataset::rebuildView()
{
    view_.clear();
    if (!isOpen()) return;
    resolveViewFields();
    auto consider = [&](RowId row) {
        const Stored s = stored_[static_cast<std::size_t>(row)];
        if (s == Stored::Deleted || s == Stored::Dead || s == Stored::Pending) return;
        if (rowVisible(row)) view_.push_back(row);
    };
    // A local detail looks only at the rows of its master's key (in arrival
    // order, as a full scan would give them).
    if (const std::vector<RowId>* candidates = linkCandidates()) {
        view_.reserve(candidates->size());
        for (RowId row : *candidates) consider(row);
    } else {
        view_.reserve(stored_.size());
        for (std::size_t r = 0; r < stored_.size(); ++r) consider(static_cast<RowId>(r));
    }
    if (sortKeys_.empty()) return;
    sortView();
}

namespace {

// The keys of one order field for the rows being sorted, extracted once.
// Where every value of the column is of one kind, each becomes a 64-bit
// integer whose order is the order of the values: whole numbers, dates and
// times as they are counted, doubles by their bits turned into an ordered
// integer, texts by their rank among the distinct texts of the column (each
// distinct text case-folded and compared once, where the sort itself would
// compare texts a million times; QString's case-insensitive compare folds
// the same way character by character, so the order is the one
// compareValues() gives). NULL sorts first: it takes the smallest integer,
// and a descending field turns every key over (~key). A column whose values
// are of mixed kinds, or hold the one integer kept for NULL, keeps its
// values and compares them with compareValues().
// The distinct texts of a column, each numbered once: an open-addressing
// table of numbers keyed by a hash of the text's characters, smaller and
// quicker than a general hash map for the hundred thousand lookups of a
// large column.
class DistinctTexts {
public:
    // The number of text, a new one (appended to distinct) when first seen.
    qint64 idOf(const QString& text, std::vector<const QString*>& distinct)
    {
        if ((distinct.size() + 1) * 2 > slots_.size()) grow(distinct);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hashOf(text) & mask;; at = (at + 1) & mask) {
            const int id = slots_[at];
            if (id < 0) {
                slots_[at] = static_cast<int>(distinct.size());
                distinct.push_back(&text);
                return slots_[at];
            }
            if (*distinct[static_cast<std::size_t>(id)] == text) return id;
        }
    }

private:
    static std::size_t hashOf(const QString& text)
    {
        // FNV-1a over the UTF-16 code units.
        std::uint64_t h = 14695981039346656037ull;
        for (const QChar c : text) h = (h ^ c.unicode()) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    void grow(const std::vector<const QString*>& distinct)
    {
        slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), -1);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t id = 0; id < distinct.size(); ++id) {
            std::size_t at = hashOf(*distinct[id]) & mask;
            while (slots_[at] >= 0) at = (at + 1) & mask;
            slots_[at] = static_cast<int>(id);
        }
    }

    std::vector<int> slots_;
};

class SortColumn {
public:
    SortColumn(bool descending, Qt::CaseSensitivity cs) : descending_(descending), cs_(cs) {}

    void fill(const std::vector<const QVariant*>& values, FieldType type)
    {
        const std::size_t n = values.size();
        encoded_ = encode(values, type);
        if (encoded_) {
            if (descending_)
                for (qint64& key : keys_) key = ~key;
            return;
        }
        keys_.clear();
        generic_.resize(n);
        for (std::size_t i = 0; i < n; ++i) generic_[i] = *values[i];
    }

    bool encoded() const { return encoded_; }
    qint64 key(std::size_t i) const { return keys_[i]; }

    // Negative, zero or positive, the order's direction applied.
    int compare(std::size_t a, std::size_t b) const
    {
        if (encoded_) return keys_[a] < keys_[b] ? -1 : (keys_[b] < keys_[a] ? 1 : 0);
        const int c = compareValues(generic_[a], generic_[b], cs_);
        return descending_ ? -c : c;
    }

    // The key of NULL, before ~ turns a descending field over.
    static constexpr qint64 kNull = std::numeric_limits<qint64>::min();

private:
    enum class Kind { Whole, Real, Text, Generic };

    static Kind kindFor(FieldType type)
    {
        switch (type) {
        case FieldType::Integer:
        case FieldType::BigInt:
        case FieldType::Boolean:
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time: return Kind::Whole;
        case FieldType::Double: return Kind::Real;
        case FieldType::String: return Kind::Text;
        default: return Kind::Generic;
        }
    }

    static bool fits(const QVariant& v, int type, Kind kind)
    {
        switch (kind) {
        case Kind::Whole:
            return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Bool
                || type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime;
        case Kind::Real: return type == QMetaType::Double && !std::isnan(*heldValue<double>(v));
        case Kind::Text: return type == QMetaType::QString;
        case Kind::Generic: return false;
        }
        return false;
    }

    // Answers false when the column cannot be encoded.
    bool encode(const std::vector<const QVariant*>& values, FieldType type)
    {
        const Kind kind = kindFor(type);
        const std::size_t n = values.size();
        keys_.assign(n, kNull);
        std::vector<std::size_t> texts;
        for (std::size_t i = 0; i < n; ++i) {
            const QVariant& v = *values[i];
            // NULL as isNullValue() tells it, for the kinds that can be encoded.
            const int held = heldTypeId(v);
            if (held == QMetaType::UnknownType || v.data_ptr().is_null) continue;
            if (!fits(v, held, kind)) return false;
            switch (kind) {
            case Kind::Whole: keys_[i] = wholeKey(v); break;
            case Kind::Real: keys_[i] = orderedBits(*heldValue<double>(v)); break;
            case Kind::Text: texts.push_back(i); continue;
            case Kind::Generic: return false;
            }
            if (keys_[i] == kNull) return false;
        }
        if (kind == Kind::Text) rankTexts(values, texts);
        if (kind == Kind::Real) wholeNumbersAsThemselves();
        return true;
    }

    // A column of doubles that all hold whole numbers (identifiers kept as
    // doubles) is keyed by the numbers themselves, whose range is small
    // enough to pack, rather than by their bits.
    void wholeNumbersAsThemselves()
    {
        constexpr double kExact = 9007199254740992.0; // 2^53: every whole number below is exact
        std::vector<qint64> whole(keys_.size(), kNull);
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == kNull) continue;
            const qint64 bits = keys_[i] >= 0 ? keys_[i] : keys_[i] ^ std::numeric_limits<qint64>::max();
            const double x = std::bit_cast<double>(bits);
            if (x != std::trunc(x) || std::fabs(x) >= kExact) return;
            whole[i] = static_cast<qint64>(x);
        }
        keys_ = std::move(whole);
    }

    // Dates and timestamps in milliseconds from the same origin, as
    // compareValues() counts them.
    static qint64 wholeKey(const QVariant& v)
    {
        constexpr qint64 msPerDay = 86400000;
        switch (heldTypeId(v)) {
        case QMetaType::Int: return *heldValue<int>(v);
        case QMetaType::LongLong: return *heldValue<qlonglong>(v);
        case QMetaType::QDate: return heldValue<QDate>(v)->toJulianDay() * msPerDay;
        case QMetaType::QDateTime: {
            const QDateTime& dt = *heldValue<QDateTime>(v);
            return dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay();
        }
        case QMetaType::QTime: return heldValue<QTime>(v)->msecsSinceStartOfDay();
        default: return v.toLongLong();
        }
    }

    // The bits of a double as an integer of the same order: negative
    // numbers have their magnitude bits turned over; -0 is 0.
    static qint64 orderedBits(double x)
    {
        if (x == 0) x = 0;
        const auto bits = std::bit_cast<qint64>(x);
        return bits >= 0 ? bits : bits ^ std::numeric_limits<qint64>::max();
    }

    // Each text's place among the distinct texts of the column; texts that
    // compare equal (say, equal but for case in a case-insensitive order)
    // share a place.
    void rankTexts(const std::vector<const QVariant*>& values, const std::vector<std::size_t>& present)
    {
        std::vector<const QString*> distinct;
        DistinctTexts index;
        for (std::size_t i : present)
            keys_[i] = index.idOf(*heldValue<QString>(*values[i]), distinct);
        std::vector<QString> folded(distinct.size());
        for (std::size_t d = 0; d < distinct.size(); ++d)
            folded[d] = cs_ == Qt::CaseInsensitive ? distinct[d]->toCaseFolded() : *distinct[d];
        std::vector<std::size_t> byText(distinct.size());
        for (std::size_t d = 0; d < byText.size(); ++d) byText[d] = d;
        std::sort(byText.begin(), byText.end(), [&](std::size_t a, std::size_t b) {
            return QString::compare(folded[a], folded[b], Qt::CaseSensitive) < 0;
        });
        std::vector<qint64> place(distinct.size());
        for (std::size_t k = 0; k < byText.size(); ++k)
            place[byText[k]] = k > 0 && folded[byText[k - 1]] == folded[byText[k]] ? place[byText[k - 1]]
                                                                                     : static_cast<qint64>(k);
        for (std::size_t i : present) keys_[i] = place[static_cast<std::size_t>(keys_[i])];
    }

    bool descending_;
    Qt::CaseSensitivity cs_;
    bool encoded_ = false;
    std::vector<qint64> keys_;
    std::vector<QVariant> generic_;
};

// Rows whose keys are all encoded, sorted as records of their keys and row
// id: a comparison reads one record, and equal keys keep the arrival order.
template <std::size_t K>
void sortByEncodedKeys(std::vector<RowId>& view, const std::vector<SortColumn>& columns)
{
    struct Entry {
        std::array<qint64, K> keys;
        RowId row;
    };
    std::vector<Entry> entries(view.size());
    for (std::size_t i = 0; i < view.size(); ++i) {
        for (std::size_t k = 0; k < K; ++k) entries[i].keys[k] = columns[k].key(i);
        entries[i].row = view[i];
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.keys != b.keys ? a.keys < b.keys : a.row < b.row;
    });
    for (std::size_t i = 0; i < view.size(); ++i) view[i] = entries[i].row;
}

// Keys whose values span small ranges (codes, ranks of texts, dates) fit
// together with the row id in one 64-bit integer, the first key in the
// highest bits and the row id in the lowest: the rows are then sorted as
// plain integers. Answers false when they do not fit.
bool sortByPackedKeys(std::vector<RowId>& view, const std::vector<SortColumn>& columns, const std::vector<bool>& descending)
{
    const std::size_t n = view.size();
    struct Span {
        qint64 lo;
        std::uint64_t nullOffset; // where NULL goes: first, or after the largest value
        unsigned bits;
    };
    std::vector<Span> spans;
    unsigned total = static_cast<unsigned>(std::bit_width(static_cast<std::uint64_t>(*std::max_element(view.begin(), view.end()))));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const qint64 null = descending[k] ? ~SortColumn::kNull : SortColumn::kNull;
        qint64 lo = std::numeric_limits<qint64>::max(), hi = std::numeric_limits<qint64>::min();
        for (std::size_t i = 0; i < n; ++i) {
            const qint64 key = columns[k].key(i);
            if (key == null) continue;
            lo = std::min(lo, key);
            hi = std::max(hi, key);
        }
        if (lo > hi) lo = hi = 0; // NULL only
        const std::uint64_t range = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo); // hi - lo, exactly
        if (range >= (std::uint64_t(1) << 62)) return false;
        // Values take 1 .. range + 1 ascending (NULL 0), 0 .. range descending (NULL range + 1).
        spans.push_back({descending[k] ? lo : lo - 1, descending[k] ? range + 1 : 0, 0});
        spans.back().bits = static_cast<unsigned>(std::bit_width(range + 1));
        total += spans.back().bits;
        if (total > 64) return false;
    }
    std::vector<std::uint64_t> packed(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const qint64 key = columns[k].key(i);
            const qint64 null = descending[k] ? ~SortColumn::kNull : SortColumn::kNull;
            const std::uint64_t offset = key == null ? spans[k].nullOffset
                                                     : static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(spans[k].lo);
            value = (value << spans[k].bits) | offset;
        }
        packed[i] = value;
    }
    const unsigned rowBits = total - std::accumulate(spans.begin(), spans.end(), 0u, [](unsigned sum, const Span& s) { return sum + s.bits; });
    for (std::size_t i = 0; i < n; ++i) packed[i] = (rowBits == 64 ? 0 : packed[i] << rowBits) | static_cast<std::uint64_t>(view[i]);
    std::sort(packed.begin(), packed.end());
    const std::uint64_t rowMask = rowBits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << rowBits) - 1;
    for (std::size_t i = 0; i < n; ++i) view[i] = static_cast<RowId>(packed[i] & rowMask);
    return true;
}

} // namespace

void Dataset::sortView()
{
    const std::size_t n = view_.size();
    std::vector<SortColumn> columns;
    columns.reserve(sortKeys_.size());
    std::vector<const QVariant*> values(n);
    std::vector<QVariant> computed;
    for (const SortKey& k : sortKeys_) {
        if (k.stored) {
            // Read where the rows keep them (the edit buffer for a row in edit).
            static const QVariant none;
            for (std::size_t i = 0; i < n; ++i) {
                const QVariant* v = storedValue(view_[i], *k.field);
                values[i] = v ? v : &none;
            }
        } else {
            computed.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                computed[i] = cellValue(view_[i], *k.field); // calculated keys once per row
                values[i] = &computed[i];
            }
        }
        columns.emplace_back(k.descending, k.cs);
        columns.back().fill(values, k.field->type());
    }
    const bool allEncoded = std::all_of(columns.begin(), columns.end(), [](const SortColumn& c) { return c.encoded(); });
    if (allEncoded) {
        std::vector<bool> descending;
        for (const SortKey& k : sortKeys_) descending.push_back(k.descending);
        if (n > 0 && sortByPackedKeys(view_, columns, descending)) return;
        switch (columns.size()) {
        case 1: sortByEncodedKeys<1>(view_, columns); return;
        case 2: sortByEncodedKeys<2>(view_, columns); return;
        case 3: sortByEncodedKeys<3>(view_, columns); return;
        case 4: sortByEncodedKeys<4>(view_, columns); return;
        default: break;
        }
    }
    std::vector<std::size_t> positions(n);
    for (std::size_t i = 0; i < n; ++i) positions[i] = i;
    std::sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        for (const SortColumn& c : columns)
            if (const int r = c.compare(a, b); r != 0) return r < 0;
        return view_[a] < view_[b];
    });
    std::vector<RowId> sorted;
    sorted.reserve(n);
    for (std::size_t p : positions) sorted.push_back(view_[p]);
    view_ = std::move(sorted);
}

void Dataset::rebuildViewKeeping(RowId keep, int fallbackIndex)
{
    rebuildView();
    cur_ = keep >= 0 ? indexOfRow(keep) : -1;
    if (cur_ < 0 && !view_.empty()) cur_ = std::clamp(fallbackIndex, 0, recordCount() - 1);
    if (view_.empty()) cur_ = -1;
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
}

// After a post: the row moves to where the order puts it, or leaves the view
// when the filter, range or master link no longer admit it. Answers its new
// index, -1 when hidden.
int Dataset::repositionRow(RowId row)
{
    if (viewFieldsStale_) resolveViewFields();
    const int at = indexOfRow(row);
    const bool visible = rowVisible(row);
    if (at < 0) return -1;
    if (!visible) {
        if (controlsDisabled_ > 0) {
            pendingNotify_ = true;
            view_.erase(view_.begin() + at);
        } else {
            emit rowAboutToBeRemoved(at);
            view_.erase(view_.begin() + at);
            emit rowRemoved(at);
        }
        return -1;
    }
    if (sortKeys_.empty()) return at;
    const std::size_t n = view_.size();
    const bool afterPrevious = at == 0 || lessInOrder(view_[static_cast<std::size_t>(at) - 1], row);
    const bool beforeNext = static_cast<std::size_t>(at) + 1 >= n || lessInOrder(row, view_[static_cast<std::size_t>(at) + 1]);
    if (afterPrevious && beforeNext) return at;
    int target = -1;
    changeView([&] {
        view_.erase(view_.begin() + at);
        const auto pos = std::lower_bound(view_.begin(), view_.end(), row, [this](RowId a, RowId b) { return lessInOrder(a, b); });
        target = static_cast<int>(pos - view_.begin());
        view_.insert(pos, row);
    });
    return target;
}

void Dataset::setOrder(const Order& order)
{
    orderName_.clear();
    viewFieldsStale_ = true;
    if (!isOpen()) {
        order_ = order;
        return;
    }
    checkBrowseMode();
    const RowId keep = currentRowId();
    changeView([&] {
        order_ = order;
        rebuildViewKeeping(keep, 0);
    });
    notifyCurrent();
}

void Dataset::defineOrder(const QString& name, const Order& order) { namedOrders_.insert(name.toUpper(), order); }

void Dataset::setOrderName(const QString& name)
{
    if (name.isEmpty()) {
        setOrder({});
        return;
    }
    const auto it = namedOrders_.constFind(name.toUpper());
    if (it == namedOrders_.constEnd()) throw DatasetError(QStringLiteral("Order '%1' is not defined for dataset '%2'").arg(name, this->name()));
    const Order order = *it;
    setOrder(order);
    orderName_ = name;
}

void Dataset::removeOrders()
{
    namedOrders_.clear();
    setOrder({});
}

void Dataset::setFilter(RowPredicate predicate)
{
    filter_ = std::move(predicate);
    filtered_ = true;
    setFiltered(true);
}

// Filter and range changes keep the current row when it still shows; when
// it does not, the first row becomes current and the scroll reactions run.
void Dataset::setFiltered(bool on)
{
    filtered_ = on;
    if (!isOpen()) return;
    checkBrowseMode();
    const RowId before = currentRowId();
    changeView([&] { rebuildViewKeeping(before, 0); });
    notifyCurrent();
    if (currentRowId() != before) {
        syncDetails();
        fire(Event::AfterScroll);
    }
}

void Dataset::clearFilter()
{
    filter_ = nullptr;
    setFiltered(false);
}

void Dataset::setRange(const QStringList& fields, const QVariantList& low, const QVariantList& high)
{
    if (fields.size() != low.size() || fields.size() != high.size())
        throw DatasetError(QStringLiteral("A range needs one low and one high value per field"));
    for (const QString& f : fields) field(f);
    rangeFields_ = fields;
    viewFieldsStale_ = true;
    rangeLow_ = low;
    rangeHigh_ = high;
    setFiltered(filtered_);
}

void Dataset::cancelRange()
{
    rangeFields_.clear();
    viewFieldsStale_ = true;
    rangeLow_.clear();
    rangeHigh_.clear();
    setFiltered(filtered_);
}

int Dataset::find(const QStringList& fields, const QVariantList& values, LocateOptions options) const
{
    if (fields.size() != values.size() || fields.isEmpty()) return -1;
    const std::vector<Field*> resolved = resolveFields(fields);
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (std::size_t i = 0; i < view_.size(); ++i) {
        bool all = true;
        for (std::size_t k = 0; k < resolved.size() && all; ++k) {
            const QVariant v = cellValue(view_[i], *resolved[k]);
            const QVariant& wanted = values[static_cast<qsizetype>(k)];
            if (options.partialKey && resolved[k]->type() == FieldType::String && !isNullValue(v) && !isNullValue(wanted))
                all = v.toString().startsWith(wanted.toString(), cs);
            else
                all = compareValues(v, wanted, cs) == 0;
        }
        if (all) return static_cast<int>(i);
    }
    return -1;
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    requireOpen();
    checkBrowseMode();
    const int index = find(fields, values, options);
    if (index < 0) return false;
    moveTo(index);
    return true;
}

bool Dataset::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

// ---- Master-detail ----------------------------------------------------

void Dataset::setMaster(Dataset* master, const QStringList& masterFields, const QStringList& detailFields, MasterMode mode)
{
    if (master == this) throw DatasetError(QStringLiteral("A dataset cannot be its own master"));
    if (master && (masterFields.isEmpty() || masterFields.size() != detailFields.size()))
        throw DatasetError(QStringLiteral("A master link needs as many master fields as detail fields"));
    if (master_) {
        auto& siblings = master_->details_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), QPointer<Dataset>(this)), siblings.end());
    }
    master_ = master;
    masterMode_ = mode;
    link_ = MasterLink{masterFields, detailFields, {}, false};
    viewFieldsStale_ = true;
    if (!master) {
        if (isOpen()) {
            checkBrowseMode();
            const RowId keep = currentRowId();
            changeView([&] { rebuildViewKeeping(keep, 0); });
            notifyCurrent();
        }
        return;
    }
    master->details_.push_back(this);
    if (isOpen()) followMaster(true);
}

void Dataset::setMaster(Dataset* master, const QString& masterFields, const QString& detailFields, MasterMode mode)
{
    setMaster(master, splitFieldNames(masterFields), splitFieldNames(detailFields), mode);
}

void Dataset::clearMaster() { setMaster(nullptr, QStringList(), QStringList()); }

// The master's current values of the link fields; empty when the master has
// no current row (then the detail shows nothing).
QVariantList Dataset::masterKey() const
{
    QVariantList key;
    if (!master_ || !master_->isOpen() || master_->currentRowId() < 0) return key;
    for (const QString& name : link_.masterFields) key << master_->field(name).value();
    return key;
}

// Called on the master before its current row moves: details finish their
// edits, and a requeried detail refuses to drop pending changes.
void Dataset::detailsBeforeMasterMove()
{
    for (const auto& d : details_) {
        if (!d || !d->isOpen()) continue;
        d->checkBrowseMode();
        if (d->masterMode_ == MasterMode::Requery && d->hasPendingChanges())
            throw DatasetError(messages::pendingChanges(d->name()));
        d->detailsBeforeMasterMove();
    }
}

void Dataset::syncDetails()
{
    if (detailsHeld_ > 0) return;
    const auto details = details_;
    for (const auto& d : details)
        if (d && d->isOpen()) d->followMaster();
}

void Dataset::followMaster(bool force)
{
    if (!master_) return;
    const QVariantList key = masterKey();
    bool same = !force && (!key.isEmpty()) == link_.linked && key.size() == link_.lastKey.size();
    for (qsizetype i = 0; i < key.size() && same; ++i) same = sameValue(key[i], link_.lastKey[i]);
    if (same) return;
    checkBrowseMode();
    if (masterMode_ == MasterMode::Requery && hasPendingChanges()) return; // keep them; relink later
    link_.lastKey = key;
    link_.linked = !key.isEmpty();
    changeView([&] {
        if (masterMode_ == MasterMode::Requery) fetchRows();
        rebuildView();
        cur_ = view_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.empty();
    });
    // Following a local master changes what is shown, not what is cached.
    if (masterMode_ == MasterMode::Requery) touchContent();
    notifyCurrent();
    syncDetails();
    fire(Event::AfterScroll);
}

void Dataset::openDetails()
{
    const auto details = details_;
    for (const auto& d : details) {
        if (!d) continue;
        if (d->isOpen())
            d->followMaster();
        else if (d->followMasterOpen_)
            d->open();
    }
}

void Dataset::closeDetails()
{
    const auto details = details_;
    for (const auto& d : details)
        if (d && d->followMasterOpen_ && d->isOpen()) d->close();
}

} // namespace dataset
