/*
 * Keeps a Dataset's current row and a view's selection model in step, both ways. Dataset row
 * changes and model resets call syncFromDataset. A view move calls moveTo on the dataset and then
 * resyncs, so the view ends on the row the dataset really holds. fromDataset_ marks selection
 * changes made here so they are not sent back to the dataset.
 */
#include "platform/dataset/CurrentRowSync.h"

namespace dataset {

CurrentRowSync::CurrentRowSync(DatasetModel* model, QItemSelectionModel* selection, bool selectRows, QObject* parent)
    : QObject(parent), model_(model), selection_(selection), selectRows_(selectRows)
{
    // Without a model, selection or dataset nothing is connected and the object stays inert.
    if (!model || !selection || !model->dataset()) return;
    connect(model->dataset(), &Dataset::currentRowChanged, this, &CurrentRowSync::syncFromDataset);
    connect(model, &QAbstractItemModel::modelReset, this, &CurrentRowSync::syncFromDataset);
    connect(selection, &QItemSelectionModel::currentChanged, this, &CurrentRowSync::onViewCurrentChanged);
    syncFromDataset();
}

void CurrentRowSync::syncFromDataset()
{
    if (!model_ || !selection_ || !model_->dataset()) return;
    const Dataset* ds = model_->dataset();
    const int row = ds->recNo();
    const QModelIndex current = selection_->currentIndex();
    // With no current record or no columns, the view's current index is cleared instead.
    if (row < 0 || model_->columnCount() == 0) {
        if (current.isValid()) {
            fromDataset_ = true;
            selection_->clearCurrentIndex();
            fromDataset_ = false;
        }
        return;
    }
    if (current.isValid() && current.row() == row) return;
    const int column = current.isValid() ? current.column() : 0;
    fromDataset_ = true;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (selectRows_) flags |= QItemSelectionModel::Rows;
    // The view's current column is kept, clamped into the model's range.
    selection_->setCurrentIndex(model_->index(row, std::clamp(column, 0, model_->columnCount() - 1)), flags);
    fromDataset_ = false;
}

void CurrentRowSync::onViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Q_UNUSED(previous);
    if (fromDataset_ || !model_ || !model_->dataset() || !current.isValid()) return;
    Dataset* ds = model_->dataset();
    if (current.row() != ds->recNo()) {
        try {
            ds->moveTo(current.row());
        } catch (const Abort&) {
        } catch (const std::exception& error) {
            if (errorHandler_) errorHandler_(error);
        }
    }
    // A post may have moved rows, or the move was refused: show where the
    // dataset really is.
    syncFromDataset();
}

} // namespace dataset
