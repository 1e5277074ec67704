#pragma once
// The tables by P/S as the reference pane shows them: the text of every cell,
// filled from the analog's table rows, and the style of every cell (colour
// and weight of the font), so the drawing widget only paints what it is told.
//
// A grid has one row per table row and one column per table column from TITLE
// on (TITLE is column 0, VAL_1 column 1, …). Row 0 and column 0 are fixed
// cells (the headers of the table). A type-2 table has 16 value columns, so
// its grid has 17 columns and two sectors of rows: the left block (columns 1
// to 8, rows 1 to 12) and the right block (columns 9 to 17, rows 13 to 24).

#include <QString>

#include <optional>
#include <vector>

namespace reference {

enum class PsGridKind { Volume, Cost };

// The corner cell, above the storey heights and left of the P/S keys.
inline const QString kPsGridCorner = QStringLiteral("H    P/S");

inline constexpr int kSectorGridColumns = 17;

// One table row: TITLE, VAL_1, … (NULL values as nullopt).
using PsTableRow = std::vector<std::optional<double>>;
using PsCells = std::vector<std::vector<QString>>; // [row][column]

// Writes every value in fixed notation: the volume grid with two decimals in
// row 0 and column 0 (the keys) and none elsewhere, the cost grid with two
// decimals everywhere; a NULL value leaves its cell empty. The corner cell
// is then overwritten with kPsGridCorner.
PsCells fillPsGrid(const std::vector<PsTableRow>& rows, PsGridKind kind);

// Rows X1..X2 and columns Y1..Y2 (both inclusive, counted from 0) of the cost
// grid drawn in bold.
struct GoldenSquare {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool contains(int row, int column) const { return row >= x1 && row <= x2 && column >= y1 && column <= y2; }
    friend bool operator==(const GoldenSquare&, const GoldenSquare&) = default;
};

// The analog's square counts only when the analog has exactly one.
std::optional<GoldenSquare> singleGoldenSquare(const std::vector<GoldenSquare>& squaresOfAnalog);

enum class CellColour { Fixed, Grid, Yellow };

struct PsCellStyle {
    CellColour colour = CellColour::Grid;
    bool bold = false;
    friend bool operator==(const PsCellStyle&, const PsCellStyle&) = default;
};

struct PsGridLayout {
    PsGridKind kind = PsGridKind::Volume;
    int columnCount = 0;
    int fixedRows = 1;
    int fixedColumns = 1;
    std::optional<GoldenSquare> golden; // used by the cost grid only
};

// Fixed cells get the fixed colour. In a 17-column grid the two blocks keep
// the grid's colour and every other cell is yellow; there, and in the cost
// grid only, the cells of the golden square are bold. Any other grid is
// drawn plainly in the grid's colour.
PsCellStyle psCellStyle(const PsGridLayout& layout, int row, int column);

// What the pane shows for one P/S grid of the current analog.
struct PsGridData {
    PsGridLayout layout;
    PsCells cells;
    int rowCount() const { return static_cast<int>(cells.size()); }
    int columnCount() const { return layout.columnCount; }
    PsCellStyle style(int row, int column) const { return psCellStyle(layout, row, column); }
};

// Fills a grid from the table rows of one analog (rows in TITLE order).
PsGridData makePsGrid(const std::vector<PsTableRow>& rows, PsGridKind kind,
                      std::optional<GoldenSquare> golden = std::nullopt);

} // namespace reference
