#pragma once
// A table model over a dataset for grids: the columns the owner chose (field,
// title, width, format), numbers aligned right, colours and fonts from a
// callback, editing through the dataset (setData puts it into edit and sets
// the field). The model keeps no copy of the rows: a reset of 100,000 rows
// costs nothing but the rows the view paints.

#include "platform/dataset/Dataset.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

namespace dataset {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field{};
        QString title{};          // the field's label when empty
        int width = 0;            // pixels; 0 leaves it to the view
        QString displayFormat{};  // overrides the field's own for numbers and dates
        bool readOnly = false;
        std::optional<Qt::Alignment> alignment{};
    };
    // Answers a value for Qt::ForegroundRole, BackgroundRole, FontRole (or any
    // other role the model does not answer itself), or an invalid QVariant.
    using CellStyle = std::function<QVariant(const RowView& row, const Field& field, int role)>;
    using ErrorHandler = std::function<void(const std::exception& error)>;

    static constexpr int ValueRole = Qt::UserRole + 1; // the raw value

    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }

    // Without columns the model shows every visible field under its label.
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return columns_; }
    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const; // -1 when not shown
    int widthOf(int column) const;

    void setCellStyle(CellStyle style);
    // Errors of setData() (a refused value, a failed post) go here; without a
    // handler they are only refused.
    void setErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void rebuildColumns();
    void onAboutToReset();
    void onReset();
    QString displayText(const RowView& row, const Field& field, const Column& column) const;

    QPointer<Dataset> dataset_;
    QList<Column> columns_;          // as the owner set them
    QList<Column> effective_;        // what is shown now
    std::vector<Field*> fields_;     // field of each effective column, null when absent
    QList<QMetaObject::Connection> lookupConnections_; // lookup columns follow their datasets
    CellStyle style_;
    ErrorHandler errorHandler_;
    bool readOnly_ = false;
    int resetDepth_ = 0;
};

} // namespace dataset
