#pragma once
// How much room a wrapped text takes in a cell, estimated as a spreadsheet
// program lays it out: words fill a line until the next one no longer fits,
// a word wider than the cell is broken, and a line end in the text starts a
// new line. A saved row keeps the height it is given, and neither program
// fits a merged cell to its text, so the writer must size such rows itself.
//
// The estimate errs towards a line too many: characters are taken a little
// wider than those of the common fonts (Times New Roman, Arial, and the
// DejaVu fonts that stand in for them where those are missing), and columns
// as narrow as the narrower of the two programs draws them.

#include <QString>

namespace xlsx {

struct CellFont {
    double size = 11; // points
    bool bold = false;
};

// The drawn width, in points, of a column `characters` wide (the width a
// workbook stores).
double columnWidthPoints(double characters);

// The width, in points, the text takes on one line.
double textWidthPoints(const QString& text, const CellFont& font);

// The lines the text takes in a cell `widthPoints` wide (at least 1).
int wrappedLines(const QString& text, double widthPoints, const CellFont& font);

// The height, in points, of a row holding that many lines of the font.
double rowHeightForLines(int lines, const CellFont& font);

} // namespace xlsx
