/*
 * Turns an analog's P/S table rows into the pane's grid. makePsGrid takes the widest row as the
 * column count and fills the cell text through fillPsGrid. psCellStyle then works out each cell's
 * colour and boldness from that layout alone. The number format depends on the grid kind and on
 * whether the cell is a key in row 0 or column 0.
 */
#include "reference/rules/PsGrid.h"

#include "platform/dataset/Format.h"

#include <algorithm>

namespace reference {
namespace {

QString fixed(double value, int decimals)
{
    return dataset::formatNumber(value, decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.00"));
}

int decimalsFor(PsGridKind kind, int row, int column)
{
    if (kind == PsGridKind::Cost)
        return 2;
    return (row == 0 || column == 0) ? 2 : 0;
}

bool inSectorBlocks(int row, int column)
{
    // Both block bounds are inclusive. Cell (13, 9) is in the right block, but (13, 8) is in
    // neither block, so it is drawn yellow.
    const bool leftBlock = column >= 1 && column <= 8 && row >= 1 && row <= 12;
    const bool rightBlock = column >= 9 && column <= 17 && row >= 13 && row <= 24;
    return leftBlock || rightBlock;
}

} // namespace

PsCells fillPsGrid(const std::vector<PsTableRow>& rows, PsGridKind kind)
{
    PsCells cells;
    cells.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<QString> line;
        line.reserve(rows[r].size());
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const auto& value = rows[r][c];
            line.push_back(value ? fixed(*value, decimalsFor(kind, int(r), int(c))) : QString());
        }
        cells.push_back(std::move(line));
    }
    // The corner is overwritten only after filling, so any number in it never shows. An empty
    // grid, or an empty first row, is left as it is.
    if (!cells.empty() && !cells.front().empty())
        cells.front().front() = kPsGridCorner;
    return cells;
}

std::optional<GoldenSquare> singleGoldenSquare(const std::vector<GoldenSquare>& squaresOfAnalog)
{
    if (squaresOfAnalog.size() != 1)
        return std::nullopt;
    return squaresOfAnalog.front();
}

PsCellStyle psCellStyle(const PsGridLayout& layout, int row, int column)
{
    PsCellStyle style;
    const bool fixedCell = row < layout.fixedRows || column < layout.fixedColumns;
    if (fixedCell)
        style.colour = CellColour::Fixed;
    // Sector colours and bold apply only when the widest row gives exactly 17 columns. A fixed
    // cell inside the golden square keeps the fixed colour but is still made bold.
    if (layout.columnCount == kSectorGridColumns) {
        if (!fixedCell)
            style.colour = inSectorBlocks(row, column) ? CellColour::Grid : CellColour::Yellow;
        if (layout.kind == PsGridKind::Cost && layout.golden && layout.golden->contains(row, column))
            style.bold = true;
    }
    return style;
}

PsGridData makePsGrid(const std::vector<PsTableRow>& rows, PsGridKind kind, std::optional<GoldenSquare> golden)
{
    PsGridData grid;
    grid.layout.kind = kind;
    grid.layout.golden = golden;
    for (const auto& row : rows)
        grid.layout.columnCount = std::max(grid.layout.columnCount, static_cast<int>(row.size()));
    grid.cells = fillPsGrid(rows, kind);
    return grid;
}

} // namespace reference
