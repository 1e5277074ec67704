#pragma once
// What the engine reads data through: datasets looked up by name, each a
// list of rows with named fields. The engine never moves a dataset's current
// row; it reads rows by index. Adapters for the program's cached datasets
// live in DatasetReportData.h; MemoryDataset serves tests and tools.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

class ReportDataset {
public:
    virtual ~ReportDataset() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual bool hasField(const QString& field) const = 0; // case-insensitive
    virtual QVariant value(int row, const QString& field) const = 0;
    // The field's own display format ("0.00;; "), used when a template gives none.
    virtual QString displayFormat(const QString& field) const { return {}; }
};

class ReportData {
public:
    virtual ~ReportData() = default;
    // nullptr when no dataset has that name (case-insensitive).
    virtual const ReportDataset* dataset(const QString& name) const = 0;
    virtual QStringList datasetNames() const = 0;
};

// Rows held in memory.
class MemoryDataset : public ReportDataset {
public:
    explicit MemoryDataset(QStringList fields);
    void addRow(const QVariantList& values); // in the order of the fields
    void setDisplayFormat(const QString& field, const QString& format);

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    QStringList fieldNames() const override { return fields_; }
    bool hasField(const QString& field) const override;
    QVariant value(int row, const QString& field) const override;
    QString displayFormat(const QString& field) const override;

private:
    int indexOf(const QString& field) const;
    QStringList fields_;
    QHash<QString, int> index_; // upper-cased names
    QHash<QString, QString> formats_;
    std::vector<QVariantList> rows_;
};

// Datasets registered under names; owned or borrowed.
class DataRegistry : public ReportData {
public:
    void add(const QString& name, const ReportDataset* dataset);              // borrowed
    void add(const QString& name, std::unique_ptr<ReportDataset> dataset);    // owned
    const ReportDataset* dataset(const QString& name) const override;
    QStringList datasetNames() const override { return names_; }

private:
    QStringList names_;
    QHash<QString, const ReportDataset*> byName_; // upper-cased names
    std::vector<std::unique_ptr<ReportDataset>> owned_;
};

} // namespace report
