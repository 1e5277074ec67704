/*
 * Builds a read-only list over a dataset. Each requested field becomes a column whose width comes
 * from the field's kind and its bold caption. A grid binder ties the table view to the dataset,
 * and a navigator with only the move and refresh buttons drives the same dataset. The navigator
 * sits on a horizontal tool bar above the grid, and other widgets can be put in front of it on
 * that bar.
 */
#include "reference/ui/ReadOnlyGrid.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetModel.h"
#include "platform/dataset/ui/DatasetNavigatorSource.h"
#include "platform/dataset/ui/GridBinder.h"
#include "platform/widgets/Navigator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace reference {
namespace {

// Names get room for a phrase, numbers for a dozen digits; a caption wider
// than that widens its column (up to a limit) so that it can be read.
int widthFor(const QString& field, const QString& caption, const QFontMetrics& header)
{
    // The caption can only widen a column, and only up to 240. A PRICE field with a caption 180
    // pixels wide gets max(100, min(196, 240)) = 196. A 300-pixel caption is capped at 240. A
    // NAME_FULL field keeps 300, because the cap limits the caption's share and not the field's
    // own width.
    int width = 100;
    if (field.endsWith(QLatin1String("NAME_FULL")) || field == QLatin1String("NAME") || field == QLatin1String("COMMENTS_FULL"))
        width = 300;
    else if (field.endsWith(QLatin1String("_SHORT")))
        width = 170;
    else if (field == QLatin1String("CODE"))
        width = 110;
    return std::max(width, std::min(header.horizontalAdvance(caption) + 16, 240));
}

} // namespace

ReadOnlyGrid::ReadOnlyGrid(dataset::Dataset* dataset, const QStringList& fields, const QString& gridName, QWidget* parent)
    : QWidget(parent), grid_(new QTableView(this)), navigator_(new widgets::Navigator(this))
{
    // Widths are measured in the header font made bold, so the room a caption gets allows for bold
    // text.
    QFont headerFont = grid_->horizontalHeader()->font();
    headerFont.setBold(true);
    const QFontMetrics headerMetrics(headerFont);
    QList<dataset::DatasetModel::Column> columns;
    for (const QString& field : fields) {
        dataset::DatasetModel::Column column;
        column.field = field;
        // With a null dataset or a field the dataset lacks, the field name itself is the caption
        // that gets measured.
        const dataset::Field* f = dataset ? dataset->findField(field) : nullptr;
        column.width = widthFor(field, f ? f->label() : field, headerMetrics);
        column.readOnly = true;
        columns << column;
    }
    grid_->setObjectName(gridName);
    // The model the binder creates is kept so that callers can reach it through model().
    model_ = (new dataset::ui::GridBinder(grid_, dataset, columns, true))->model();
    // Editing is shut off twice, in the model and in the view's edit triggers.
    model_->setReadOnly(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each row is one line of the grid's font plus 6 pixels tall.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);

    navigator_->setObjectName(gridName + QStringLiteral("_Navigator"));
    navigator_->setVisibleButtons(widgets::kMoveAndRefreshButtons);
    navigator_->setSource(new dataset::ui::DatasetNavigatorSource(dataset, navigator_));

    toolBar_ = new QHBoxLayout;
    toolBar_->setContentsMargins(0, 0, 0, 0);
    toolBar_->addWidget(navigator_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(toolBar_);
    layout->addWidget(grid_, 1);
}

void ReadOnlyGrid::insertToolWidget(QWidget* widget)
{
    // Index 0 puts every new widget in front of everything already on the bar. The last widget
    // inserted ends up leftmost, and the navigator stays last, stretched by factor 1.
    toolBar_->insertWidget(0, widget);
}

} // namespace reference
