#pragma once
// Cell addresses ("B12", "$C$3", "A1:D4") and the rewriting of the
// references inside formula text, as a spreadsheet program moves them when
// rows are inserted or a formula is copied to another row.

#include <QString>
#include <functional>
#include <optional>

namespace xlsx {

struct CellAddress {
    int row = 0; // 1-based
    int col = 0; // 1-based
    friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

// "A" → 1, "AB" → 28; 0 when the text is not a column name (A … XFD).
int columnNumber(const QString& letters);
QString columnName(int col);
QString cellName(int row, int col); // (12, 2) → "B12"
std::optional<CellAddress> parseCell(const QString& text); // "B12" or "$B$12"

// One row part of a reference in a formula: the row number and whether it
// is absolute ($).
struct RowPart {
    int row;
    bool absolute;
};

// Calls `change` for every row number of every reference in the formula
// that points at a sheet `refersTo` accepts (the sheet name as written, empty
// when the reference has no sheet); the answer replaces the row number.
// Texts in quotes, function names and defined names are left alone.
QString rewriteRows(const QString& formula, const std::function<bool(const QString& sheet)>& refersTo,
                    const std::function<int(const RowPart&)>& change);

// The rows a formula refers to on the sheets `refersTo` accepts: the largest
// one, or 0 when there is none.
int largestRowReferenced(const QString& formula, const std::function<bool(const QString& sheet)>& refersTo);

// A range list ("A1:B2 D5") with every row at or after `at` moved by `by`.
QString shiftRangeList(const QString& ranges, int at, int by);

} // namespace xlsx
