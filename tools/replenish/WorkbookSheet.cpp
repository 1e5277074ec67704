/*
 * Gives the first worksheet of a workbook behind one cell interface, and WorkbookSheet::open picks
 * the reader by file extension. CurrentFormatSheet delegates to the xlsx workbook layer;
 * BinaryFormatSheet reads through FreeXL and converts each cell to xlsx::CellValue. Open failures
 * surface as SheetError, because open turns an xlsx::Error into one, so callers catch a single
 * type.
 */
#include "tools/replenish/WorkbookSheet.h"

#include <QFile>

#include <freexl.h>

namespace replenish {
namespace {

class CurrentFormatSheet : public WorkbookSheet {
public:
    // A workbook without sheets is refused, so sheet_ always points into workbook_, a member that
    // lives as long as the object.
    explicit CurrentFormatSheet(const QString& path)
        : workbook_(xlsx::Workbook::open(path))
    {
        if (workbook_.sheetNames().isEmpty()) throw SheetError("the workbook has no worksheet");
        sheet_ = &workbook_.sheetAt(0);
    }
    xlsx::CellValue cell(int row, int col) const override { return sheet_->cell(row, col); }

private:
    xlsx::Workbook workbook_;
    const xlsx::Worksheet* sheet_ = nullptr;
};

class BinaryFormatSheet : public WorkbookSheet {
public:
    // Each failure closes the handle before throwing, since the destructor does not run when a
    // constructor throws. Only worksheet 0 is selected, and its dimensions bound cell().
    explicit BinaryFormatSheet(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (freexl_open(name.constData(), &handle_) != FREEXL_OK) {
            close();
            throw SheetError("the file cannot be read as an .xls workbook");
        }
        if (freexl_select_active_worksheet(handle_, 0) != FREEXL_OK
            || freexl_worksheet_dimensions(handle_, &rows_, &columns_) != FREEXL_OK) {
            close();
            throw SheetError("the .xls workbook has no readable first worksheet");
        }
    }
    ~BinaryFormatSheet() override { close(); }

    // Positions are 1-based here and 0-based for FreeXL. Anything outside the dimensions returns a
    // default cell; with 3 rows, for example, row 4 is empty, which ends readTableRows. A cell
    // that FreeXL cannot read throws rather than reading as empty.
    xlsx::CellValue cell(int row, int col) const override
    {
        xlsx::CellValue out;
        if (row < 1 || col < 1 || unsigned(row) > rows_ || unsigned(col) > columns_) return out;
        FreeXL_CellValue value{};
        if (freexl_get_cell_value(handle_, unsigned(row - 1), static_cast<unsigned short>(col - 1), &value) != FREEXL_OK)
            throw SheetError("a cell of the .xls workbook cannot be read");
        switch (value.type) {
        case FREEXL_CELL_INT:
            out.kind = xlsx::CellValue::Kind::Number;
            out.number = value.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            out.kind = xlsx::CellValue::Kind::Number;
            out.number = value.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            // Dates come as text: a code column refuses them like any text.
            out.text = QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
            // An empty text keeps the default kind, so it does not count as a Text cell.
            if (!out.text.isEmpty()) out.kind = xlsx::CellValue::Kind::Text;
            break;
        default:
            break;
        }
        return out;
    }

private:
    void close()
    {
        if (handle_) freexl_close(handle_);
        handle_ = nullptr;
    }

    const void* handle_ = nullptr;
    unsigned int rows_ = 0;
    unsigned short columns_ = 0;
};

} // namespace

std::unique_ptr<WorkbookSheet> WorkbookSheet::open(const QString& path)
{
    if (path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return std::make_unique<BinaryFormatSheet>(path);
    try {
        return std::make_unique<CurrentFormatSheet>(path);
    } catch (const xlsx::Error& e) {
        throw SheetError(e.what());
    }
}

} // namespace replenish
