/*
 * Adapts a dataset::Dataset to the report engine's ReportDataset interface, answering from the
 * dataset's own fields and rows; a closed dataset shows no rows.
 */
#include "platform/report/DatasetReportData.h"

#include "platform/dataset/Dataset.h"

namespace report {

int DatasetSource::rowCount() const { return dataset_.isOpen() ? dataset_.recordCount() : 0; }

QStringList DatasetSource::fieldNames() const
{
    QStringList names;
    for (const auto* f : dataset_.fields()) names.append(f->name());
    return names;
}

bool DatasetSource::hasField(const QString& field) const { return dataset_.findField(field) != nullptr; }

QVariant DatasetSource::value(int row, const QString& field) const
{
    // Out-of-range rows give an invalid QVariant, which covers every row of a closed dataset,
    // since rowCount is then 0.
    if (row < 0 || row >= rowCount()) return {};
    return dataset_.rowAt(row).value(field);
}

QString DatasetSource::displayFormat(const QString& field) const
{
    const auto* f = dataset_.findField(field);
    // An unknown field gets an empty format.
    return f ? f->displayFormat() : QString();
}

} // namespace report
