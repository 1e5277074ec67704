#pragma once
// Writing the values of the report queries into the filled sheet: one field
// into one cell by the field's type, single-record blocks, lists that grow
// the sheet row by row, and the analogs written side by side.

#include "reports/acts/ActOptions.h"

#include <functional>

namespace dataset { class Dataset; class RowView; }
namespace xlsx { class Worksheet; }

namespace reports {

class Tdr_form;

// A field that cannot be written: a missing query or field.
class FieldWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the field's value of `row` into (cellRow, cellCol): texts and dates
// as text (a date as dd.MM.yyyy), whole and floating-point
// numbers as numbers with 0 as an empty cell (a field named exactly "DELTA"
// keeps its 0); other types write nothing.
void WriteFieldToCell(xlsx::Worksheet& sheet, const dataset::Dataset& query, const dataset::RowView& row,
                      const QString& fieldName, int cellRow, int cellCol);

// Opens a fresh list row under `row`: a row inserted below it (everything
// under it moves down), the cells of columns 1 … width copied into it with
// their styles and formulas, its first columns emptied for the record, and
// its height set to `height` (the template's list row: the row above has
// been raised to its own text; 0 is the default height).
void growListRow(xlsx::Worksheet& sheet, int row, int width, double height);

class SheetWriter {
public:
    SheetWriter(xlsx::Worksheet& sheet, const Tdr_form& form, int width);

    const dataset::Dataset& query(const QString& name) const; // FieldWriteError when absent

    // Each write raises the rows it wrote to their wrapped texts.

    // Every field of the block from its query's current record.
    void writeSingle(const TDataSetInReport& block);
    // The records of the block's query, from its start row, growing the
    // sheet: the first record fills the template's row, each further one a
    // fresh copy of the row above it. Records `skip` accepts use no row.
    // The offset and the first-row flag carry over between calls.
    void writeList(const TDataSetInReport& block, const std::function<bool(const dataset::RowView&)>& skip = {});
    // Up to four records, each one column further right.
    void writeSideBySide(const TDataSetInReport& block, int maxRecords = 4);

    int offset = 0;
    bool firstRow = true;

    // The first row of the act's closing rows: the last but one row of the
    // last list written (its only row, or its empty template row); 0 when no
    // list was written.
    int closingFrom() const { return closingFrom_; }

private:
    void growBelow(int startRow);
    xlsx::Worksheet& sheet_;
    const Tdr_form& form_;
    int width_;
    double listRowHeight_ = 0; // the template's list row, before anything was written into it
    int listFirstRow_ = 0;
    int closingFrom_ = 0;
};

} // namespace reports
