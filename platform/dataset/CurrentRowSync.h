#pragma once
// Keeps a view's current index and a dataset's current row the same, both
// ways: moving in the grid moves the dataset (posting a pending edit first),
// and moving the dataset (a rule, a locate, a navigator) moves the grid.

#include "platform/dataset/DatasetModel.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QPointer>

namespace dataset {

class CurrentRowSync : public QObject {
    Q_OBJECT
public:
    // selectRows: the whole current row is selected, as a read-only list
    // shows it; otherwise only the current cell.
    CurrentRowSync(DatasetModel* model, QItemSelectionModel* selection, bool selectRows = false, QObject* parent = nullptr);

    // Errors of a refused move (a post that failed) go here; the grid then
    // returns to the dataset's row.
    void setErrorHandler(DatasetModel::ErrorHandler handler) { errorHandler_ = std::move(handler); }

    // Puts the view's current index on the dataset's current row.
    void syncFromDataset();

private:
    void onViewCurrentChanged(const QModelIndex& current, const QModelIndex& previous);

    QPointer<DatasetModel> model_;
    QPointer<QItemSelectionModel> selection_;
    bool selectRows_;
    bool fromDataset_ = false;
    DatasetModel::ErrorHandler errorHandler_;
};

} // namespace dataset
