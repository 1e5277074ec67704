#pragma once
// A grid of a P/S table (StringGrid_NDI_V, StringGrid_NDI_P): shows the cells
// the data module filled and draws each as the cell style rules say (fixed,
// grid or yellow background, bold or plain text, text 2 pixels in from the
// cell's corner). Read only.

#include "reference/rules/PsGrid.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <optional>

namespace reference {

class PsGridWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit PsGridWidget(const QString& objectName, QWidget* parent = nullptr);

    // Fills, shows and enables the grid; nullopt hides and disables it.
    void showGrid(const std::optional<PsGridData>& grid);
    const std::optional<PsGridData>& grid() const { return grid_; }

    // The colours of the three kinds of cells.
    QColor colourOf(CellColour colour) const;
    PsCellStyle styleAt(int row, int column) const;

private:
    std::optional<PsGridData> grid_;
};

// Paints the cells of a PsGridWidget.
class PsCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PsCellDelegate(PsGridWidget* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PsGridWidget* grid_;
};

} // namespace reference
