#pragma once
// The cells of one worksheet held as plain records, rows by number and
// cells by column, in place of the XML they were read from. A sheet of
// 10 000 rows is filled, grown and written out without a node, an attribute
// text or a parse of "B12" per cell: cell references are not stored at all,
// they are written from the row and column when the sheet is saved, so a
// row moving down costs a change of its key.
//
// What the layer does not interpret (rich text, cell metadata, extension
// lists, further attributes of rows, cells and formulas) is kept as it was
// read and written back.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pugi { class xml_node; }

namespace xlsx::detail {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The value of an attribute, or nullptr.
const std::string* findAttribute(const Attributes& attrs, const char* name);
void setAttribute(Attributes& attrs, const char* name, std::string value);
void removeAttribute(Attributes& attrs, const char* name);

// A formula of a cell. The sheets that keep an index of the rows a formula
// refers to hold it weakly: it dies with its cell's value.
struct Formula {
    std::string text;  // without "="
    Attributes attrs;  // of <f>: t, ref, si, …
    const void* owner; // the sheet the formula stands on
};

enum class CellType : std::uint8_t {
    Empty,  // no value (a cell that carries only its style)
    Number, // value: the number as written
    Shared, // value: the index into the shared strings
    Inline, // value: the text
    String, // value: the text a formula gave
    Bool,   // value: "0" or "1"
    Error,  // value: the error code
    Other,  // value: as written; the type in CellExtras::type
};

// What few cells have: kept aside so that a plain cell stays small.
struct CellExtras {
    std::string type;       // the "t" of a type this layer does not read
    std::string attrs;      // other attributes of <c>, as written (` cm="1"`)
    std::string children;   // other children of <c>, as written
    std::string inlineXml;  // a rich inline string's <is>…</is>, as written
};

struct Cell {
    int col = 0;
    int style = -1; // the "s" index; -1 when the cell has none
    CellType type = CellType::Empty;
    std::string value;
    std::shared_ptr<Formula> formula;
    std::unique_ptr<CellExtras> extras;

    Cell() = default;
    explicit Cell(int c) : col(c) {}
    Cell(Cell&&) noexcept = default;
    Cell& operator=(Cell&&) noexcept = default;
    Cell copy() const; // the formula shares nothing with the original

    bool hasContent() const { return type != CellType::Empty || formula; }
    // Removes the value and the formula; the style stays.
    void clear();
};

struct Row {
    std::vector<Cell> cells; // by column
    Attributes attrs;        // all but "r" and "spans", in their order

    Cell* find(int col);
    const Cell* find(int col) const;
    // The cell, made when missing (a new cell takes a formatted row's style).
    Cell& at(int col);
};

using Rows = std::map<int, Row>;

// Moves the <row> children of `sheetData` into `rows` and removes them from
// the XML; `formulaFound` is called for every formula read.
void readRows(pugi::xml_node sheetData, Rows& rows, const void* owner,
              const std::function<void(const std::shared_ptr<Formula>&)>& formulaFound);

// Appends the <row> elements of `rows` to `out`.
void writeRows(const Rows& rows, QByteArray& out);

// The shortest text that reads back as the same number.
std::string numberText(double value);

// "B12" for (12, 2), appended to `out`.
void appendCellName(QByteArray& out, int row, int col);

// The column of a cell reference ("AB12" → 28); 0 when there is none.
int columnOfReference(const char* ref);

} // namespace xlsx::detail
