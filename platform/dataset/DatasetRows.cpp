// Stored rows, the values of data, calculated and lookup fields, and the
// read-only row handle.

#include "platform/dataset/Dataset.h"

namespace dataset {

// Copies one row out of the flat cells_ array, where row r holds the stride_ slots starting at r *
// stride_. For example, with stride 4, row 2 is cells 8 to 11. The caller must pass an existing
// row id, because nothing here checks the range.
std::vector<QVariant> Dataset::rowValues(RowId row) const
{
    const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * stride_);
    return std::vector<QVariant>(begin, begin + stride_);
}

void Dataset::setRowValues(RowId row, const std::vector<QVariant>& values)
{
    // keyCellsChanging runs while the old cells are still in place, before any slot is
    // overwritten. values must hold at least stride_ entries.
    keyCellsChanging(row, values);
    for (int s = 0; s < stride_; ++s) cell(row, s) = values[static_cast<std::size_t>(s)];
    rowsChanged();
}

// Works like setRowValues but swaps each value in, so values comes back holding the row's previous
// cells.
void Dataset::replaceRowValues(RowId row, std::vector<QVariant>& values)
{
    keyCellsChanging(row, values);
    for (int s = 0; s < stride_; ++s) cell(row, s).swap(values[static_cast<std::size_t>(s)]);
    rowsChanged();
}

// Appends stride_ default QVariants and one status entry. The new id is the last index of stored_,
// so ids grow in arrival order and match the row's block in cells_.
RowId Dataset::newStoredRow(Stored status)
{
    dropKeyIndex(); // the row may take the id of a row given up before
    cells_.resize(cells_.size() + static_cast<std::size_t>(stride_));
    stored_.push_back(status);
    rowsChanged();
    return static_cast<RowId>(stored_.size() - 1);
}

bool Dataset::isLive(RowId row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= stored_.size()) return false;
    const Stored s = stored_[static_cast<std::size_t>(row)];
    // Pending rows count as live here, so callers that must skip them (the lookup index, fetch
    // order) test for Pending themselves. Deleted, Dead and out-of-range ids are not live.
    return s == Stored::Unchanged || s == Stored::Modified || s == Stored::Inserted || s == Stored::Pending;
}

// Pending reports as Inserted and Dead as Deleted. An out-of-range id reports Unchanged instead of
// failing.
RowStatus Dataset::rowStatus(RowId row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= stored_.size()) return RowStatus::Unchanged;
    switch (stored_[static_cast<std::size_t>(row)]) {
    case Stored::Modified: return RowStatus::Modified;
    case Stored::Inserted:
    case Stored::Pending: return RowStatus::Inserted;
    case Stored::Deleted:
    case Stored::Dead: return RowStatus::Deleted;
    case Stored::Unchanged: break;
    }
    return RowStatus::Unchanged;
}

QVariant Dataset::cellValue(RowId row, const Field& field) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= stored_.size()) return {};
    switch (field.kind()) {
    case Field::Kind::Data:
    case Field::Kind::Internal:
        if (field.slot_ < 0) return {};
        // The row in edit reads from buffer_, so unposted edits already show through every reader
        // of cellValue.
        if (editRow_ == row && isEditing()) return buffer_[static_cast<std::size_t>(field.slot_)];
        return cell(row, field.slot_);
    case Field::Kind::Calculated: return calculatedValue(row, field);
    case Field::Kind::Lookup: return lookupValue(row, field);
    }
    return {};
}

// The current row's calculated values are kept until anything in the
// dataset changes (or a lookup it reads does); other rows are computed when
// asked, so a grid of many rows costs only what it shows.
QVariant Dataset::calculatedValue(RowId row, const Field& field) const
{
    if (!field.calc_) return {};
    const bool current = row == currentRowId();
    if (current) {
        // The cached value holds only while all three stamps match: the same row, no content
        // change and no calc epoch change. Otherwise every cached field is dropped and the stamps
        // are renewed.
        if (calcRow_ == row && calcContentSeen_ == contentVersion_ && calcEpochSeen_ == calcEpoch_) {
            const auto it = calcCache_.find(field.index());
            if (it != calcCache_.end()) return it->second;
        } else {
            calcCache_.clear();
            calcRow_ = row;
            calcContentSeen_ = contentVersion_;
            calcEpochSeen_ = calcEpoch_;
        }
    }
    // The calculation gets a RowView, so it can read other fields of the row, calculated ones
    // included, through cellValue.
    QVariant v = field.calc_(RowView(this, row));
    // When conversion to the field's declared type fails, the raw result is kept.
    if (auto converted = convertValue(v, field.type(), field.formatOptions())) v = *converted;
    if (current) calcCache_[field.index()] = v;
    return v;
}

QVariant Dataset::lookupValue(RowId row, const Field& field) const
{
    const Dataset* other = field.lookupDataset_.data();
    if (!other) return {};
    QVariantList key;
    for (const QString& name : field.lookupKeyFields_) {
        const Field* k = findField(name);
        // An unknown key field name makes the whole lookup null.
        if (!k) return {};
        key << cellValue(row, *k);
    }
    return other->lookup(field.lookupResultKeys_, key, field.lookupResultField_);
}

RowId Dataset::lookupRow(const QStringList& keyFields, const QVariantList& keyValues) const
{
    // A null key value never matches a row: the answer is -1, as it is for a closed dataset or
    // mismatched list sizes.
    if (!isOpen() || keyFields.isEmpty() || keyFields.size() != keyValues.size()) return -1;
    for (const QVariant& v : keyValues)
        if (isNullValue(v)) return -1;
    // The name is upper-cased, so "id;Code" and "ID;CODE" share one index, while the same fields
    // in another order build a separate one.
    const QString indexName = keyFields.join(QLatin1Char(';')).toUpper();
    LookupIndex& index = lookupIndexes_[indexName];
    if (index.version != contentVersion_) {
        // One pass over the rows; the first row of a key wins.
        index.rows.clear();
        std::vector<const Field*> fields;
        for (const QString& n : keyFields) {
            const Field* f = findField(n);
            // Returning here leaves index.version unchanged, so the next call tries the rebuild
            // again.
            if (!f) return -1;
            fields.push_back(f);
        }
        index.rows.reserve(static_cast<qsizetype>(stored_.size()));
        for (std::size_t r = 0; r < stored_.size(); ++r) {
            const auto row = static_cast<RowId>(r);
            if (!isLive(row) || stored_[r] == Stored::Pending) continue;
            QString key;
            for (const Field* f : fields) key += hashKeyPart(cellValue(row, *f)) + QChar(0x1F);
            if (!index.rows.contains(key)) index.rows.insert(key, row);
        }
        index.version = contentVersion_;
    }
    QString key;
    // The probe key is built exactly as the index keys are, with a 0x1F after each part, so the
    // two can match.
    for (const QVariant& v : keyValues) key += hashKeyPart(v) + QChar(0x1F);
    return index.rows.value(key, -1);
}

QVariant Dataset::lookup(const QStringList& keyFields, const QVariantList& keyValues, const QString& resultField) const
{
    const RowId row = lookupRow(keyFields, keyValues);
    if (row < 0) return {};
    const Field* result = findField(resultField);
    // An unknown result field gives null even when a row was found.
    return result ? cellValue(row, *result) : QVariant();
}

// Walks the rows in id order, which is arrival order. It ignores view_, the filter and the sort,
// and keeps only live rows that are not Pending.
std::vector<RowView> Dataset::rowsInFetchOrder() const
{
    std::vector<RowView> rows;
    for (std::size_t r = 0; r < stored_.size(); ++r) {
        const auto row = static_cast<RowId>(r);
        if (isLive(row) && stored_[r] != Stored::Pending) rows.emplace_back(this, row);
    }
    return rows;
}

RowView Dataset::rowAt(int index) const
{
    // index is a position in view_, the filtered and ordered list, not a row id. Out of range, it
    // gives an invalid RowView.
    if (index < 0 || index >= recordCount()) return {};
    return RowView(this, view_[static_cast<std::size_t>(index)]);
}

int Dataset::indexOfRow(RowId row) const
{
    // This is a linear scan of view_. A row that is hidden or absent gives -1.
    const auto it = std::find(view_.begin(), view_.end(), row);
    return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

QVariant Dataset::originalValue(RowId row, const Field& field) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= stored_.size()) return {};
    // Calculated and lookup fields have no saved original, so they return their current value.
    if (field.kind() != Field::Kind::Data && field.kind() != Field::Kind::Internal) return cellValue(row, field);
    const Stored s = stored_[static_cast<std::size_t>(row)];
    // Rows that were never fetched (Inserted or Pending) have no original value.
    if (s == Stored::Inserted || s == Stored::Pending) return {};
    // A row listed in originals_ answers from that saved copy. Otherwise the stored cell is still
    // the original.
    if (const auto it = originals_.find(row); it != originals_.end()) return it->second[static_cast<std::size_t>(field.slot_)];
    return cell(row, field.slot_);
}

// ---- RowView ----------------------------------------------------------

QVariant RowView::value(const QString& fieldName) const
{
    // An invalid view answers null without touching dataset_.
    if (!isValid()) return {};
    return dataset_->cellValue(row_, dataset_->field(fieldName));
}

QVariant RowView::value(const Field& field) const
{
    if (!isValid()) return {};
    return dataset_->cellValue(row_, field);
}

bool RowView::isNull(const QString& fieldName) const { return isNullValue(value(fieldName)); }

QString RowView::displayText(const QString& fieldName) const
{
    if (!isValid()) return {};
    // The field formats its text with this row view, so the formatting can read other values of
    // the row.
    return dataset_->field(fieldName).displayText(*this);
}

double RowView::asDouble(const QString& fieldName) const
{
    const QVariant v = value(fieldName);
    // A null value reads as 0.0. asInt and asString follow the same rule, giving 0 and an empty
    // QString.
    return isNullValue(v) ? 0.0 : v.toDouble();
}

qint64 RowView::asInt(const QString& fieldName) const
{
    const QVariant v = value(fieldName);
    return isNullValue(v) ? 0 : v.toLongLong();
}

QString RowView::asString(const QString& fieldName) const
{
    const QVariant v = value(fieldName);
    return isNullValue(v) ? QString() : v.toString();
}

} // namespace dataset
