#pragma once
// Spreadsheet workbooks in the current format (.xlsx, .xltx): the package is
// read whole, the parts the layer works on (the workbook, its sheets, the
// shared strings, the content types) are parsed, and every other part is
// written back byte for byte, so drawings, print settings, column widths,
// styles and conditional formats of a template stay as they were.
//
// Reading: Workbook::open, sheetNames, Worksheet::cell (number, text, bool,
// empty), Worksheet::usedRange. Writing: numbers and texts, row heights
// fitted to wrapped texts, inserting a row
// (everything below moves, as a spreadsheet program moves it: cells, row
// heights, merged ranges, formulas on every sheet, defined names, condition
// and validation ranges, the dimension), copying a row, hiding a sheet,
// recalculation on opening, and saving beside the target then renaming.
// Pages: where printing would start each page, and manual page breaks.

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace xlsx {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CellValue {
    enum class Kind { Empty, Number, Text, Bool, Error };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text; // the text, or the error code
    bool boolean = false;

    bool isEmpty() const { return kind == Kind::Empty; }
    // The value as text ("" for empty; numbers in their shortest plain form, 150 not 1.5e+02).
    QString toString() const;
    // The value as a whole number; false when it is not one.
    bool toInt(int& out) const;
};

struct CellRange {
    int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0; // all 0 for an empty sheet
    bool isEmpty() const { return lastRow == 0; }
};

struct MergedRange {
    int firstRow, firstCol, lastRow, lastCol;
    friend bool operator==(const MergedRange&, const MergedRange&) = default;
};

class Workbook;

class Worksheet {
public:
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const QString& name() const;

    // ---- Reading
    CellValue cell(int row, int col) const;
    QString formula(int row, int col) const; // without "="; empty when none
    int styleOf(int row, int col) const;     // the style index; 0 when none
    CellRange usedRange() const;
    double rowHeight(int row) const; // 0 when the row has the default height
    double defaultRowHeight() const;
    double columnWidth(int col) const; // in characters, as the workbook stores it
    std::vector<MergedRange> mergedRanges() const;
    bool isHidden() const;

    // ---- Writing
    void setNumber(int row, int col, double value);
    void setText(int row, int col, const QString& text); // an empty text leaves the cell empty
    void setBool(int row, int col, bool value);
    void setFormula(int row, int col, const QString& formula);
    // Removes the value and the formula; the cell keeps its style.
    void clearValue(int row, int col);
    void setRowHeight(int row, double points); // 0: the sheet's default height
    // Raises the row so that each wrapped text in it fits its column, or the
    // merged range it starts on this row, as a spreadsheet program would lay
    // it out (a saved row keeps the height it is given, and neither program
    // fits a merged cell to its text). Never lowers the row.
    void fitRowHeight(int row);
    void addMergedRange(const MergedRange& range);
    // Inserts an empty row at `row`: that row and every row below move down
    // by one, and every reference to them with it.
    void insertRow(int row);
    // Copies the cells of columns 1 … width of row `from` onto row `to`
    // (values, formulas moved as a copy moves them, styles), with the row's
    // height and the merged ranges lying inside those columns of the row.
    void copyRow(int from, int to, int width);
    void setHidden(bool hidden);

    // ---- Pages
    // The first row of each printed page after the first, as the sheet's page
    // setup lays its rows out (paper, orientation, margins, the scale or the
    // fit to the page's width, the rows repeated at the top of each page, its
    // manual breaks), with a page starting also at each of `alsoStartAt`.
    // Rows and columns are taken as the narrower of the usual spreadsheet
    // programs draws them, and a page is filled to 97 %: no program prints
    // more on a page than laid out here. Empty when the setup fits the sheet
    // to a number of pages tall (the program then scales the whole sheet).
    std::vector<int> pageStarts(const std::vector<int>& alsoStartAt = {}) const;
    // Replaces the manual page breaks: a page starts at each of the rows.
    void setPageBreaks(const std::vector<int>& pageStarts);

    struct Impl; // opaque; public so that the workbook's records can name it

private:
    friend class Workbook;
    explicit Worksheet(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

class Workbook {
public:
    // Throws Error when the file cannot be read as a workbook.
    static Workbook open(const QString& path);
    // A new workbook with one empty sheet of that name.
    static Workbook create(const QString& sheetName = QStringLiteral("Аркуш1"));

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    QStringList sheetNames() const;
    // nullptr when there is no sheet of that name.
    Worksheet* sheet(const QString& name);
    const Worksheet* sheet(const QString& name) const;
    Worksheet& sheetAt(int index);

    // Defined names: name → formula text (for tests and readers).
    QString definedName(const QString& name) const;
    bool isTemplate() const;

    // Formulas are recalculated when a spreadsheet program opens the file.
    void setRecalculateOnOpen(bool on = true);
    // Saves as a workbook (the template's content type becomes the
    // workbook's), to a file beside `path` that then replaces it. Throws
    // Error; a failed save leaves no file behind and `path` untouched.
    void saveAs(const QString& path);

    struct Impl; // opaque

private:
    friend class Worksheet;
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace xlsx
