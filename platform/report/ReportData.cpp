/*
 * MemoryDataset keeps each row as a list in field order, with upper-cased names mapped to column
 * indexes for case-insensitive lookup. DataRegistry maps upper-cased names to datasets, owned or
 * borrowed, and keeps the names in the order they were first added.
 */
#include "platform/report/ReportData.h"

namespace report {

MemoryDataset::MemoryDataset(QStringList fields) : fields_(std::move(fields))
{
    // When field names repeat, insert replaces the entry, so the last column with that name wins.
    for (int i = 0; i < fields_.size(); ++i) index_.insert(fields_[i].toUpper(), i);
}

// Short rows are padded with null values so that value can index any column. Extra values are
// kept.
void MemoryDataset::addRow(const QVariantList& values)
{
    QVariantList row = values;
    while (row.size() < fields_.size()) row.append(QVariant());
    rows_.push_back(std::move(row));
}

void MemoryDataset::setDisplayFormat(const QString& field, const QString& format)
{
    formats_.insert(field.toUpper(), format);
}

int MemoryDataset::indexOf(const QString& field) const { return index_.value(field.toUpper(), -1); }

bool MemoryDataset::hasField(const QString& field) const { return indexOf(field) >= 0; }

QVariant MemoryDataset::value(int row, const QString& field) const
{
    const int column = indexOf(field);
    // An unknown field or a row out of range gives an invalid QVariant.
    if (column < 0 || row < 0 || row >= rowCount()) return {};
    return rows_[static_cast<std::size_t>(row)][column];
}

QString MemoryDataset::displayFormat(const QString& field) const { return formats_.value(field.toUpper()); }

void DataRegistry::add(const QString& name, const ReportDataset* dataset)
{
    // Adding a name again replaces its dataset, but the name stays listed once, spelled as it was
    // first given.
    if (!byName_.contains(name.toUpper())) names_.append(name);
    byName_.insert(name.toUpper(), dataset);
}

// The dataset is registered before it is moved into owned_. Moving the unique_ptr does not move
// the object it points to, so the stored pointer stays valid.
void DataRegistry::add(const QString& name, std::unique_ptr<ReportDataset> dataset)
{
    add(name, static_cast<const ReportDataset*>(dataset.get()));
    owned_.push_back(std::move(dataset));
}

const ReportDataset* DataRegistry::dataset(const QString& name) const { return byName_.value(name.toUpper(), nullptr); }

} // namespace report
