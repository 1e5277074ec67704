#include "platform/dataset/ui/GridBinder.h"

#include <QHeaderView>
#include <QTableView>

namespace dataset::ui {

GridBinder::GridBinder(QTableView* view, Dataset* dataset, const QList<DatasetModel::Column>& columns, bool selectRows)
    : QObject(view), view_(view), model_(new DatasetModel(dataset, this)), sync_(nullptr)
{
    if (!columns.isEmpty()) model_->setColumns(columns);
    view->setModel(model_);
    if (selectRows) view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    sync_ = new CurrentRowSync(model_, view->selectionModel(), selectRows, this);
    setErrorHandler({});
    applyWidths();
    connect(model_, &QAbstractItemModel::modelReset, this, &GridBinder::applyWidths);
}

void GridBinder::setErrorHandler(ErrorHandler handler)
{
    errorHandler_ = std::move(handler);
    // Grid errors cannot leave by an exception (the view calls the model):
    // without any handler they are refused quietly.
    const auto report = [this](const std::exception& e) {
        const ErrorHandler& h = errorHandler_ ? errorHandler_ : defaultErrorHandler();
        if (h) h(e);
    };
    model_->setErrorHandler(report);
    sync_->setErrorHandler(report);
}

void GridBinder::applyWidths()
{
    for (int c = 0; c < model_->columnCount(); ++c)
        if (const int w = model_->widthOf(c); w > 0) view_->setColumnWidth(c, w);
}

} // namespace dataset::ui
