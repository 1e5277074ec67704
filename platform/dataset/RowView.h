#pragma once
// A read-only handle to one cached row, for filters, calculated fields,
// display callbacks and walks over the rows that must not move the current
// row. It is valid while the dataset stays open and the row is not removed.

#include <QString>
#include <QVariant>

namespace dataset {

class Dataset;
class Field;

using RowId = int; // stable while the dataset is open; -1 for none

class RowView {
public:
    RowView() = default;
    RowView(const Dataset* dataset, RowId row) : dataset_(dataset), row_(row) {}

    bool isValid() const { return dataset_ && row_ >= 0; }
    RowId id() const { return row_; }
    const Dataset* dataset() const { return dataset_; }

    QVariant value(const QString& fieldName) const;
    QVariant value(const Field& field) const;
    // The stored value without a copy, for walks over many rows; nullptr
    // for a calculated or lookup field (read those with value()).
    const QVariant* storedValue(const Field& field) const;
    bool isNull(const QString& fieldName) const;
    QString displayText(const QString& fieldName) const;
    double asDouble(const QString& fieldName) const;   // NULL reads as 0
    qint64 asInt(const QString& fieldName) const;      // NULL reads as 0
    QString asString(const QString& fieldName) const;  // NULL reads as ""

private:
    const Dataset* dataset_ = nullptr;
    RowId row_ = -1;
};

} // namespace dataset
