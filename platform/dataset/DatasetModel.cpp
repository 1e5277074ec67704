/*
 * Presents a Dataset to Qt views without copying its rows. Each dataset row signal is turned into
 * the matching begin/end call of the model, and dataset resets are counted so that nested ones
 * make one model reset. The columns, shown in effective_, come from setColumns or else from the
 * visible fields. fields_ runs parallel to effective_, and most methods reach a column's field
 * through fieldAt. setData moves the dataset to the row, parses the value, and edits only when the
 * value differs.
 */
#include "platform/dataset/DatasetModel.h"

namespace dataset {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    // The columns are built before the null check, so a model without a dataset has zero columns
    // and zero rows.
    rebuildColumns();
    if (!dataset) return;
    connect(dataset, &Dataset::viewAboutToReset, this, &DatasetModel::onAboutToReset);
    connect(dataset, &Dataset::viewReset, this, &DatasetModel::onReset);
    // These pairs rely on the dataset emitting the about-to signal and the done signal around each
    // change of one row.
    connect(dataset, &Dataset::rowAboutToBeInserted, this, [this](int i) { beginInsertRows({}, i, i); });
    connect(dataset, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int i) { beginRemoveRows({}, i, i); });
    connect(dataset, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(dataset, &Dataset::rowChanged, this, [this](int i) {
        // Out-of-range rows are dropped, since the model may still report an older count.
        if (i >= 0 && i < rowCount() && columnCount() > 0) emit dataChanged(index(i, 0), index(i, columnCount() - 1));
    });
    connect(dataset, &QObject::destroyed, this, [this] {
        // Wrapping this in a reset makes views drop every cell; with no columns left, columnCount
        // becomes 0.
        beginResetModel();
        fields_.clear();
        effective_.clear();
        endResetModel();
    });
}

void DatasetModel::setColumns(const QList<Column>& columns)
{
    // Any column change may alter every column, so the whole model resets.
    beginResetModel();
    columns_ = columns;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::rebuildColumns()
{
    effective_.clear();
    fields_.clear();
    // Old lookup connections capture column numbers from the old layout; keeping them would
    // repaint the wrong columns.
    for (const auto& c : lookupConnections_) disconnect(c);
    lookupConnections_.clear();
    if (!dataset_) return;
    if (!columns_.isEmpty()) {
        effective_ = columns_;
        // findField may answer null for a name the dataset lacks. That column then shows no data
        // and takes its title or field name as header.
        for (const Column& c : effective_) fields_.push_back(dataset_->findField(c.field));
    } else {
        // Default columns have an empty title, so headerData falls back to the field's label.
        for (Field* f : dataset_->fields()) {
            if (!f->isVisible()) continue;
            effective_.append(Column{f->name(), QString(), 0, QString(), false, std::nullopt});
            fields_.push_back(f);
        }
    }
    // A lookup column shows another dataset's values: repaint it when they change.
    for (std::size_t c = 0; c < fields_.size(); ++c) {
        const Field* f = fields_[c];
        if (!f || f->kind() != Field::Kind::Lookup || !f->lookupDataset()) continue;
        const int column = static_cast<int>(c);
        // Each lookup column repaints all its rows when the other dataset's content changes.
        lookupConnections_ << connect(f->lookupDataset(), &Dataset::contentChanged, this, [this, column] {
            if (rowCount() > 0 && column < columnCount()) emit dataChanged(index(0, column), index(rowCount() - 1, column));
        });
    }
}

void DatasetModel::onAboutToReset()
{
    // For example, two nested about-to-reset signals raise resetDepth_ to 2, but only the first
    // calls beginResetModel.
    if (resetDepth_++ == 0) beginResetModel();
}

void DatasetModel::onReset()
{
    // A reset without a preceding about-to-reset is ignored; only the outermost one ends the model
    // reset.
    if (resetDepth_ == 0 || --resetDepth_ > 0) return;
    // The columns are rebuilt because the dataset's fields may have changed during the reset.
    rebuildColumns();
    endResetModel();
}

Field* DatasetModel::fieldAt(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= fields_.size()) return nullptr;
    return fields_[static_cast<std::size_t>(column)];
}

// Names match case-insensitively, and the first matching column wins.
int DatasetModel::columnOf(const QString& fieldName) const
{
    for (qsizetype i = 0; i < effective_.size(); ++i)
        if (effective_[i].field.compare(fieldName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

int DatasetModel::widthOf(int column) const
{
    // Out-of-range columns answer 0, which leaves the width to the view.
    return column >= 0 && column < effective_.size() ? effective_[column].width : 0;
}

void DatasetModel::setCellStyle(CellStyle style)
{
    style_ = std::move(style);
    // A new style may change any cell, so the whole table is repainted.
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !dataset_ || !dataset_->isOpen()) return 0;
    return dataset_->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(effective_.size());
}

// displayFormat applies only to numeric fields and to QDate or QDateTime values. Other values use
// the field's own text, and NULL shows as empty.
QString DatasetModel::displayText(const RowView& row, const Field& field, const Column& column) const
{
    if (column.displayFormat.isEmpty()) return field.displayText(row);
    const QVariant v = row.value(field);
    if (isNullValue(v)) return {};
    if (isNumeric(field.type())) return formatNumber(v.toDouble(), column.displayFormat, field.formatOptions());
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(column.displayFormat);
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(column.displayFormat);
    return field.displayText(row);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // The dataset may have changed under disabled controls: answer nothing
    // for rows that are no longer there until the reset arrives.
    if (!index.isValid() || !dataset_ || index.row() >= rowCount()) return {};
    const Field* field = fieldAt(index.column());
    if (!field) return {};
    const RowView row = dataset_->rowAt(index.row());
    const Column& column = effective_[index.column()];
    switch (role) {
    case Qt::DisplayRole: return displayText(row, *field, column);
    case Qt::EditRole: return field->editText(row);
    case ValueRole: return row.value(*field);
    case Qt::TextAlignmentRole:
        // An explicit alignment wins. Otherwise numeric fields align right unless they are
        // lookups.
        if (column.alignment) return QVariant::fromValue(*column.alignment);
        return QVariant::fromValue(isNumeric(field->type()) && field->kind() != Field::Kind::Lookup
                                       ? Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        // Every other role (colours, fonts) is left to the style callback, or answered empty
        // without one.
        return style_ ? style_(row, *field, role) : QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and unknown sections go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= effective_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole) return {};
    const Column& c = effective_[section];
    if (!c.title.isEmpty()) return c.title;
    const Field* f = fieldAt(section);
    return f ? f->label() : c.field;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field* field = fieldAt(index.column());
    // A cell is editable only when the model, the dataset, the field and the column all allow it.
    if (!readOnly_ && dataset_ && dataset_->canModify() && field && !field->isReadOnly() && !effective_[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags() applies every editability rule again.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= rowCount()) return false;
    Field* field = fieldAt(index.column());
    try {
        // The dataset is moved to the row first, so field->value() and setValue act on that row.
        if (dataset_->recNo() != index.row()) dataset_->moveTo(index.row());
        // A value read from text compares with what is there: an untouched
        // cell does not put the row into edit.
        const QVariant wanted = value.typeId() == QMetaType::QString ? field->parseText(value.toString()) : field->checkedValue(value);
        // An unchanged value returns true without putting the row into edit.
        if (sameValue(wanted, field->value())) return true;
        dataset_->edit();
        field->setValue(wanted);
        return true;
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& error) {
        // Without a handler, the error is only refused.
        if (errorHandler_) errorHandler_(error);
        return false;
    }
}

} // namespace dataset
