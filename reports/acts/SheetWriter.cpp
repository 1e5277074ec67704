/*
 * Fills worksheet cells from the records of the report queries. WriteFieldToCell finds a field by
 * name, checks the cell and writes the value according to the field's type. The SheetWriter
 * methods look up each block's query through the form and write every field of a record. They then
 * fit the heights of the rows they wrote. List writes share state across calls: `offset` counts
 * the rows inserted so far and shifts every later start row down, `firstRow` decides whether the
 * template row is reused or a fresh copy is grown, and closingFrom_ marks where the closing rows
 * begin. A missing query or field, or a cell before row or column 1, throws FieldWriteError
 * partway through a fill.
 */
#include "reports/acts/SheetWriter.h"

#include "platform/dataset/Dataset.h"
#include "platform/xlsx/Workbook.h"
#include "reports/data/DrForm.h"
#include "reports/data/report_fields.h"

#include <algorithm>
#include <set>

namespace reports {

// Columns a fresh list row is emptied in before it is filled.
constexpr int kClearedColumns = 20;

void WriteFieldToCell(xlsx::Worksheet& sheet, const dataset::Dataset& query, const dataset::RowView& row,
                      const QString& fieldName, int cellRow, int cellCol)
{
    // Both checks throw before anything is written, so a bad field or cell leaves this cell
    // untouched.
    const dataset::Field* field = query.findField(fieldName);
    if (!field)
        throw FieldWriteError("the query " + query.name().toStdString() + " has no field " + fieldName.toStdString());
    if (cellRow < 1 || cellCol < 1)
        throw FieldWriteError("no cell at row " + std::to_string(cellRow) + ", column " + std::to_string(cellCol));
    // A row that is not valid, such as a query with no current record, is written as NULL: every
    // type then yields an empty cell.
    const QVariant value = row.isValid() ? row.value(*field) : QVariant();
    const bool null = dataset::isNullValue(value);
    switch (field->type()) {
    case dataset::FieldType::String:
        sheet.setText(cellRow, cellCol, null ? QString() : value.toString());
        break;
    case dataset::FieldType::Date:
    case dataset::FieldType::DateTime:
        sheet.setText(cellRow, cellCol, null ? QString() : actDate(value.toDate()));
        break;
    case dataset::FieldType::Integer:
    case dataset::FieldType::BigInt: {
        // NULL and 0 both end as an empty cell; 15 is written as the number 15.0.
        const qint64 n = null ? 0 : value.toLongLong();
        if (n == 0)
            sheet.setText(cellRow, cellCol, QString());
        else
            sheet.setNumber(cellRow, cellCol, static_cast<double>(n));
        break;
    }
    case dataset::FieldType::Double: {
        // A deviation of 0 is the best analog and is shown; an unknown one
        // (NULL) is not a deviation of 0 and stays empty.
        const double d = null ? 0.0 : value.toDouble();
        // For example, DELTA at 0.0 writes the number 0, while any other field at 0.0 writes an
        // empty text.
        if (null || (d == 0.0 && fieldName != QLatin1String("DELTA")))
            sheet.setText(cellRow, cellCol, QString());
        else
            sheet.setNumber(cellRow, cellCol, d);
        break;
    }
    default:
        break; // nothing to write, and the write counts as done
    }
}

SheetWriter::SheetWriter(xlsx::Worksheet& sheet, const Tdr_form& form, int width)
    : sheet_(sheet), form_(form), width_(width)
{
}

const dataset::Dataset& SheetWriter::query(const QString& name) const
{
    const dataset::Dataset* q = form_.FindReportQuery(name);
    if (!q)
        throw FieldWriteError("no report query " + name.toStdString());
    return *q;
}

void SheetWriter::writeSingle(const TDataSetInReport& block)
{
    const dataset::Dataset& q = query(block.QueryName);
    const dataset::RowView row = q.currentRow();
    // A set fits each row only once, in ascending order, even when several fields share that row.
    std::set<int> rows;
    for (const TFieldsValue& f : block.Fields) {
        WriteFieldToCell(sheet_, q, row, f.FieldName, f.Row, f.Col);
        rows.insert(f.Row);
    }
    for (int r : rows)
        sheet_.fitRowHeight(r);
}

void growListRow(xlsx::Worksheet& sheet, int row, int width, double height)
{
    // The row is inserted first so that the copy lands in an empty row and everything below shifts
    // down. Clearing columns 1 to 20 then empties the copied values.
    sheet.insertRow(row + 1);
    sheet.copyRow(row, row + 1, width);
    for (int col = 1; col <= kClearedColumns; ++col)
        sheet.clearValue(row + 1, col);
    // The height comes from the template's list row, so the new row does not take the fitted
    // height of the row above it.
    sheet.setRowHeight(row + 1, height);
}

void SheetWriter::growBelow(int startRow)
{
    // The new row goes right under the last row written, at startRow + offset. Raising offset
    // afterwards moves every later position down by one.
    growListRow(sheet_, startRow + offset, width_, listRowHeight_);
    ++offset;
}

void SheetWriter::writeList(const TDataSetInReport& block, const std::function<bool(const dataset::RowView&)>& skip)
{
    const dataset::Dataset& q = query(block.QueryName);
    for (int i = 0; i < q.recordCount(); ++i) {
        const dataset::RowView row = q.rowAt(i);
        if (skip && skip(row))
            continue;
        // firstRow is shared by every list this writer fills, so only the first record of the
        // first list reuses the template row and records its height.
        if (firstRow) {
            firstRow = false;
            listRowHeight_ = sheet_.rowHeight(block.StartRow + offset);
            listFirstRow_ = block.StartRow + offset;
        } else
            growBelow(block.StartRow);
        for (const TFieldsValue& f : block.Fields)
            WriteFieldToCell(sheet_, q, row, f.FieldName, block.StartRow + offset, f.Col);
        sheet_.fitRowHeight(block.StartRow + offset);
        // With StartRow 10 and three records, the rows are 10, 11 and 12, and closingFrom_ goes
        // 10, 10, then 11, the last row but one. A single record gives max(10, 9) = 10.
        closingFrom_ = std::max(listFirstRow_, block.StartRow + offset - 1);
    }
    if (firstRow) // nothing listed yet: the template's row stays, empty
        closingFrom_ = block.StartRow + offset;
}

void SheetWriter::writeSideBySide(const TDataSetInReport& block, int maxRecords)
{
    const dataset::Dataset& q = query(block.QueryName);
    std::set<int> rows;
    // The count stops at the smaller of the record count and maxRecords. With the default of 4 and
    // six records, columns f.Col through f.Col+3 are filled.
    for (int k = 0; k < q.recordCount() && k < maxRecords; ++k) {
        const dataset::RowView row = q.rowAt(k);
        for (const TFieldsValue& f : block.Fields) {
            WriteFieldToCell(sheet_, q, row, f.FieldName, f.Row, f.Col + k);
            rows.insert(f.Row);
        }
    }
    for (int r : rows)
        sheet_.fitRowHeight(r);
}

} // namespace reports
