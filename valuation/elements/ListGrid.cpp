/*
 * Builders for the read-only lists of the element dialogs. readOnlyColumn fills a column
 * description marked read-only. readOnlyListGrid binds a QTableView to a dataset through a
 * GridBinder, blocks editing in both the model and the view, sizes rows to one text line and
 * refits the name columns on every model reset.
 */
#include "valuation/elements/ListGrid.h"

#include "platform/dataset/ui/GridBinder.h"
#include "reference/ui/NameColumns.h"

#include <QHeaderView>
#include <QTableView>

namespace valuation {

dataset::DatasetModel::Column readOnlyColumn(const char* field, const QString& title, int width)
{
    dataset::DatasetModel::Column c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}

QTableView* readOnlyListGrid(dataset::Dataset& ds, const QList<dataset::DatasetModel::Column>& columns,
                             const QString& name, std::function<int()> useTypeName)
{
    auto* grid = new QTableView;
    grid->setObjectName(name);
    auto* binder = new dataset::ui::GridBinder(grid, &ds, columns, true);
    binder->model()->setReadOnly(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A 16-pixel font height gives rows 22 pixels high.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    // useTypeName is called at each reset, not once.
    QObject::connect(binder->model(), &QAbstractItemModel::modelReset, grid,
                     [grid, useTypeName = std::move(useTypeName)] { reference::ChangeLengthName(*grid, useTypeName()); });
    return grid;
}

} // namespace valuation
