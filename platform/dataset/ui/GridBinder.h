#pragma once
// A grid over a dataset in one step: the table model with the owner's
// columns and widths, the current-row sync both ways, errors of edits and
// moves to the error handler.

#include "platform/dataset/CurrentRowSync.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/ui/UiErrors.h"

#include <QObject>

class QTableView;

namespace dataset::ui {

class GridBinder : public QObject {
    Q_OBJECT
public:
    // The binder is a child of the view; selectRows shows the whole current
    // row selected (read-only lists).
    GridBinder(QTableView* view, Dataset* dataset, const QList<DatasetModel::Column>& columns = {}, bool selectRows = false);

    DatasetModel* model() const { return model_; }
    void setErrorHandler(ErrorHandler handler);
    // Sets the widths the columns ask for (after columns change).
    void applyWidths();

protected:
    // F2 posts the current row, as it does in every data-entry field: a cell
    // being typed is written first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void postCurrentRow();

    QTableView* view_;
    Dataset* dataset_;
    DatasetModel* model_;
    CurrentRowSync* sync_;
    ErrorHandler errorHandler_;
};

} // namespace dataset::ui
