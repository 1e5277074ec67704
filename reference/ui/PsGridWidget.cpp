/*
 * Shows a P/S grid as a read-only table whose row 0 and column 0 act as headers. showGrid copies
 * the grid's cell texts into items and keeps the grid data. The delegate then asks the widget for
 * each cell's style and paints that background and a bold or plain font. With no grid the table is
 * emptied, hidden and disabled, which is also its state right after construction.
 */
#include "reference/ui/PsGridWidget.h"

#include <QHeaderView>
#include <QPainter>

namespace reference {

PsGridWidget::PsGridWidget(const QString& objectName, QWidget* parent) : QTableWidget(parent)
{
    setObjectName(objectName);
    // Row 0 and column 0 are the table's own headers, drawn as fixed cells.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(22);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new PsCellDelegate(this));
    // Starting with no grid leaves the widget hidden and disabled until showGrid receives data.
    showGrid(std::nullopt);
}

void PsGridWidget::showGrid(const std::optional<PsGridData>& grid)
{
    // Stored before the items are made, so styleAt already answers for the new grid when the rows
    // get painted.
    grid_ = grid;
    clearContents();
    if (!grid) {
        setRowCount(0);
        setColumnCount(0);
        setVisible(false);
        setEnabled(false);
        return;
    }
    setRowCount(grid->rowCount());
    setColumnCount(grid->columnCount());
    for (int r = 0; r < grid->rowCount(); ++r) {
        const auto& line = grid->cells[std::size_t(r)];
        // A line shorter than columnCount leaves its trailing cells without an item.
        for (int c = 0; c < int(line.size()); ++c)
            setItem(r, c, new QTableWidgetItem(line[std::size_t(c)]));
    }
    // The corner text is wider than a number.
    setColumnWidth(0, 72);
    setVisible(true);
    setEnabled(true);
}

QColor PsGridWidget::colourOf(CellColour colour) const
{
    switch (colour) {
    case CellColour::Fixed: return palette().color(QPalette::Button);
    case CellColour::Yellow: return QColor(Qt::yellow);
    case CellColour::Grid: break;
    }
    return palette().color(QPalette::Base);
}

PsCellStyle PsGridWidget::styleAt(int row, int column) const
{
    // Without a grid every cell gets a default-constructed style.
    return grid_ ? grid_->style(row, column) : PsCellStyle{};
}

PsCellDelegate::PsCellDelegate(PsGridWidget* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void PsCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PsCellStyle style = grid_->styleAt(index.row(), index.column());
    painter->save();
    QFont font = option.font;
    font.setBold(style.bold);
    painter->setFont(font);
    // The cell colour is filled first and the translucent selection tint goes over it, so a
    // selected yellow or fixed cell keeps its colour visible.
    painter->fillRect(option.rect, grid_->colourOf(style.colour));
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, QColor(0, 0, 128, 48));
    painter->setPen(option.palette.color(QPalette::Text));
    const QRect textRect = option.rect.adjusted(2, 2, -1, -1);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace reference
