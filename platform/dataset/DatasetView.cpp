// Which rows show and in what order: local order, filter, range and the
// master link; and how a detail follows its master.

#include "platform/dataset/Dataset.h"

#include <QDateTime>

#include <algorithm>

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

// The values of one order field for the rows being sorted, held by type so
// that a comparison is a plain comparison: whole numbers, dates and times as
// integers, text case-folded once when the order ignores case. QString's
// case-insensitive compare folds the same way character by character, so
// the order is the one compareValues() gives.
class SortColumn {
public:
    SortColumn(bool descending, Qt::CaseSensitivity cs) : descending_(descending), cs_(cs) {}

    void fill(const std::vector<QVariant>& values, FieldType type)
    {
        const std::size_t n = values.size();
        null_.assign(n, 0);
        kind_ = kindFor(type);
        for (std::size_t i = 0; i < n && kind_ != Kind::Generic; ++i) {
            const QVariant& v = values[i];
            if (isNullValue(v)) {
                null_[i] = 1;
                continue;
            }
            if (!fits(v)) kind_ = Kind::Generic;
        }
        switch (kind_) {
        case Kind::Whole:
            whole_.resize(n);
            for (std::size_t i = 0; i < n; ++i) whole_[i] = null_[i] ? 0 : wholeKey(values[i]);
            break;
        case Kind::Real:
            real_.resize(n);
            for (std::size_t i = 0; i < n; ++i) real_[i] = null_[i] ? 0.0 : values[i].toDouble();
            break;
        case Kind::Text:
            text_.resize(n);
            for (std::size_t i = 0; i < n; ++i)
                if (!null_[i]) text_[i] = cs_ == Qt::CaseInsensitive ? values[i].toString().toCaseFolded() : values[i].toString();
            break;
        case Kind::Generic:
            generic_ = values;
            break;
        }
    }

    // Negative, zero or positive, the order's direction applied.
    int compare(std::size_t a, std::size_t b) const
    {
        int c;
        if (kind_ == Kind::Generic) {
            c = compareValues(generic_[a], generic_[b], cs_);
        } else if (null_[a] || null_[b]) {
            c = null_[a] == null_[b] ? 0 : (null_[a] ? -1 : 1);
        } else if (kind_ == Kind::Whole) {
            c = whole_[a] < whole_[b] ? -1 : (whole_[b] < whole_[a] ? 1 : 0);
        } else if (kind_ == Kind::Real) {
            c = real_[a] < real_[b] ? -1 : (real_[b] < real_[a] ? 1 : 0);
        } else {
            c = QString::compare(text_[a], text_[b], Qt::CaseSensitive);
        }
        return descending_ ? -c : c;
    }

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

    bool fits(const QVariant& v) const
    {
        const int t = v.typeId();
        switch (kind_) {
        case Kind::Whole:
            return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Bool || t == QMetaType::QDate
                || t == QMetaType::QDateTime || t == QMetaType::QTime;
        case Kind::Real: return t == QMetaType::Double;
        case Kind::Text: return t == QMetaType::QString;
        case Kind::Generic: return true;
        }
        return false;
    }

    // Dates and timestamps in milliseconds from the same origin, as
    // compareValues() counts them.
    static qint64 wholeKey(const QVariant& v)
    {
        constexpr qint64 msPerDay = 86400000;
        switch (v.typeId()) {
        case QMetaType::QDate: return v.toDate().toJulianDay() * msPerDay;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay();
        }
        case QMetaType::QTime: return v.toTime().msecsSinceStartOfDay();
        default: return v.toLongLong();
        }
    }

    bool descending_;
    Qt::CaseSensitivity cs_;
    Kind kind_ = Kind::Generic;
    std::vector<unsigned char> null_;
    std::vector<qint64> whole_;
    std::vector<double> real_;
    std::vector<QString> text_;
    std::vector<QVariant> generic_;
};

} // namespace

void Dataset::sortView()
{
    const std::size_t n = view_.size();
    std::vector<SortColumn> columns;
    columns.reserve(sortKeys_.size());
    std::vector<QVariant> values(n);
    for (const SortKey& k : sortKeys_) {
        for (std::size_t i = 0; i < n; ++i) values[i] = cellValue(view_[i], *k.field); // calculated keys once per row
        columns.emplace_back(k.descending, k.cs);
        columns.back().fill(values, k.field->type());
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
