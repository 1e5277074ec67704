#pragma once
// The first worksheet of a workbook the user prepared, read cell by cell:
// the current format (.xlsx) through the workbook layer, the old binary
// format (.xls) through FreeXL. Rows and columns are 1-based.

#include "platform/xlsx/Workbook.h"

#include <QString>
#include <memory>
#include <stdexcept>

namespace replenish {

class SheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WorkbookSheet {
public:
    virtual ~WorkbookSheet() = default;
    // The cell's value; cells outside the written area are empty.
    virtual xlsx::CellValue cell(int row, int col) const = 0;

    // Opens the first worksheet of `path`, by its extension (".xls" is the
    // old binary format, anything else the current one). Throws SheetError.
    static std::unique_ptr<WorkbookSheet> open(const QString& path);
};

} // namespace replenish
