#pragma once
// The program's cached datasets seen by the report engine: rows by index in
// the dataset's current order and filter, calculated fields included, and
// each field's display format.

#include "platform/report/ReportData.h"

namespace dataset { class Dataset; }

namespace report {

class DatasetSource : public ReportDataset {
public:
    explicit DatasetSource(const dataset::Dataset& dataset) : dataset_(dataset) {}
    int rowCount() const override;
    QStringList fieldNames() const override;
    bool hasField(const QString& field) const override;
    QVariant value(int row, const QString& field) const override;
    QString displayFormat(const QString& field) const override;

private:
    const dataset::Dataset& dataset_;
};

} // namespace report
