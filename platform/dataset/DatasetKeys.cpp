// The unique-key check of a post. With key fields, a post is refused when
// another cached row has the same key. The rows are kept in an index by a
// hash of their key values, so that a post compares its key only with the
// rows that may equal it; the index follows the rows as posts change them.

#include "platform/dataset/Dataset.h"

#include <QDateTime>

#include <cmath>
#include <functional>

namespace dataset {
namespace {

// What a key value is as far as hashing goes. Within one kind, values that
// sameValue() finds equal hash alike; across kinds sameValue() may still
// find them equal (the text "12" and the number 12), so an index is used
// only while every key column holds one kind of values.
enum KeyKind : int { kNoValue = 0, kNumber, kText, kMoment, kClock, kBytes, kUnhashable };

std::size_t hashNumber(double d)
{
    if (d == 0) d = 0; // -0 equals 0
    return std::hash<double>{}(d);
}

KeyKind keyKindOf(const QVariant& v, std::size_t& hash)
{
    constexpr qint64 msPerDay = 86400000;
    hash = 0;
    const int type = heldTypeId(v);
    if (type == QMetaType::UnknownType) return kNoValue;
    // A value of a built-in type is NULL when it was made without one.
    if (type < QMetaType::User && v.data_ptr().is_null) return kNoValue;
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // A NaN compares equal to every number: no hash can find its equals.
        const double d = type == QMetaType::Double ? *heldValue<double>(v) : v.toDouble();
        if (std::isnan(d)) return kUnhashable;
        hash = hashNumber(d);
        return kNumber;
    }
    case QMetaType::Int:
        hash = hashNumber(*heldValue<int>(v));
        return kNumber;
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Whole numbers compare as 64-bit integers among themselves and as
        // doubles against a double: the double of the integer hashes both.
        hash = hashNumber(static_cast<double>(v.toLongLong()));
        return kNumber;
    case QMetaType::QString:
        hash = qHash(*heldValue<QString>(v));
        return kText;
    case QMetaType::QDate:
        hash = std::hash<qint64>{}(v.toDate().toJulianDay() * msPerDay);
        return kMoment;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        hash = std::hash<qint64>{}(dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay());
        return kMoment;
    }
    case QMetaType::QTime:
        hash = std::hash<int>{}(v.toTime().msecsSinceStartOfDay());
        return kClock;
    case QMetaType::QByteArray:
        hash = qHash(v.toByteArray());
        return kBytes;
    default:
        return isNullValue(v) ? kNoValue : kUnhashable;
    }
}

// The hash of a key, its values given by valueAt(k). Each value's kind is
// checked against its column's (a column without values yet takes it when
// `learn`). False when a value cannot be hashed or its kind is not the
// column's.
template <typename ValueAt>
bool hashKey(std::size_t count, ValueAt valueAt, std::vector<int>& kinds, bool learn, std::size_t& hash)
{
    hash = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t part = 0;
        const KeyKind kind = keyKindOf(valueAt(k), part);
        if (kind == kUnhashable) return false;
        if (kind != kNoValue) {
            if (kinds[k] == kNoValue && learn)
                kinds[k] = kind;
            else if (kinds[k] != kind && kinds[k] != kNoValue)
                return false;
        }
        hash ^= part + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return true;
}

} // namespace

void Dataset::setKeyFields(const QStringList& fields)
{
    keyFields_ = fields;
    keyFieldsChanged();
}

void Dataset::keyFieldsChanged()
{
    keyFieldsResolved_ = false;
    keyFieldPtrs_.clear();
    keyIndex_.current = false;
}

const std::vector<const Field*>& Dataset::resolvedKeyFields() const
{
    if (!keyFieldsResolved_) {
        std::vector<const Field*> fields;
        for (const QString& name : keyFields_) fields.push_back(&field(name)); // throws for a field not there
        keyFieldPtrs_ = std::move(fields);
        keyFieldsResolved_ = true;
    }
    return keyFieldPtrs_;
}

// Every stored row, whatever its state: rows that are no candidates are
// passed over when the index is asked.
void Dataset::buildKeyIndex() const
{
    KeyIndex& index = keyIndex_;
    index.rows.clear();
    index.current = true;
    index.usable = false;
    const std::vector<const Field*>& keys = resolvedKeyFields();
    for (const Field* f : keys)
        if (f->slot_ < 0) return; // a calculated key: compared row by row
    index.kinds.assign(keys.size(), kNoValue);
    index.rows.reserve(stored_.size());
    for (std::size_t r = 0; r < stored_.size(); ++r) {
        const auto row = static_cast<RowId>(r);
        std::size_t hash = 0;
        if (!hashKey(keys.size(), [&](std::size_t k) -> const QVariant& { return cell(row, keys[k]->slot_); }, index.kinds,
                     true, hash)) {
            index.rows.clear();
            return;
        }
        index.rows.emplace(hash, row);
    }
    index.usable = true;
}

// Called before a stored row takes new values: the row moves to the hash of
// its new key.
void Dataset::keyCellsChanging(RowId row, const std::vector<QVariant>& values)
{
    KeyIndex& index = keyIndex_;
    if (!index.current || !index.usable) return;
    const std::vector<const Field*>& keys = keyFieldPtrs_; // resolved while the index is current
    std::size_t before = 0, after = 0;
    const bool known = hashKey(keys.size(), [&](std::size_t k) -> const QVariant& { return cell(row, keys[k]->slot_); },
                               index.kinds, true, before);
    const bool hashed = hashKey(keys.size(),
                                [&](std::size_t k) -> const QVariant& { return values[static_cast<std::size_t>(keys[k]->slot_)]; },
                                index.kinds, true, after);
    if (!known || !hashed) {
        index.current = false;
        return;
    }
    if (before == after) return;
    const auto [first, last] = index.rows.equal_range(before);
    for (auto it = first; it != last; ++it) {
        if (it->second != row) continue;
        index.rows.erase(it);
        break;
    }
    index.rows.emplace(after, row);
}

void Dataset::checkUniqueKey() const
{
    const std::vector<const Field*>& keys = resolvedKeyFields();
    std::vector<QVariant> key;
    key.reserve(keys.size());
    for (const Field* f : keys) {
        const QVariant* stored = storedValue(editRow_, *f);
        key.push_back(stored ? *stored : cellValue(editRow_, *f));
        if (isNullValue(key.back())) return; // an incomplete key is for the required check to refuse
    }
    const auto candidate = [this](RowId row) {
        const auto r = static_cast<std::size_t>(row);
        return r < stored_.size() && row != editRow_ && isLive(row) && stored_[r] != Stored::Pending;
    };
    const auto sameKey = [&](RowId row) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const QVariant* stored = storedValue(row, *keys[k]);
            if (!sameValue(stored ? *stored : cellValue(row, *keys[k]), key[k])) return false;
        }
        return true;
    };
    const auto violation = [&] {
        QStringList names;
        for (const Field* f : keys) names << f->name();
        return KeyViolationError(name(), names);
    };
    if (!keyIndex_.current) buildKeyIndex();
    std::size_t hash = 0;
    if (keyIndex_.usable
        && hashKey(keys.size(), [&](std::size_t k) -> const QVariant& { return key[k]; },
                   keyIndex_.kinds, false, hash)) {
        const auto [first, last] = keyIndex_.rows.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (candidate(it->second) && sameKey(it->second)) throw violation();
        return;
    }
    for (std::size_t r = 0; r < stored_.size(); ++r)
        if (candidate(static_cast<RowId>(r)) && sameKey(static_cast<RowId>(r))) throw violation();
}

} // namespace dataset
