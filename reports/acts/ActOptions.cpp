/*
 * Reads the layout of an act from its "Опції" sheet. Small readers of whole numbers and text throw
 * TemplateError naming the offending cell. The block readers combine them into a query name plus
 * field rows with target rows and columns. Every reader checks as it reads, so a broken template
 * fails at its first bad cell rather than yielding a partly read plan.
 */
#include "reports/acts/ActOptions.h"

#include "platform/xlsx/CellRef.h"
#include "platform/xlsx/Workbook.h"

namespace reports {
namespace {
std::string where(int row, int col) { return xlsx::cellName(row, col).toStdString(); }
} // namespace

int OptionsSheet::wholeNumber(int row, int col) const
{
    int n = 0;
    // Any cell that does not read as a whole number throws, with the cell's name in the message.
    if (!sheet_.cell(row, col).toInt(n))
        throw TemplateError("Опції!" + where(row, col) + " holds no whole number");
    return n;
}

QString OptionsSheet::text(int row, int col) const
{
    const xlsx::CellValue v = sheet_.cell(row, col);
    if (v.isEmpty())
        throw TemplateError("Опції!" + where(row, col) + " is empty");
    // Surrounding spaces are trimmed only after the emptiness check.
    return v.toString().trimmed();
}

int OptionsSheet::directory(int col) const
{
    const int row = wholeNumber(1, col);
    // Zero or a negative number means column `col` points to no block.
    if (row < 1)
        throw TemplateError("Опції!" + where(1, col) + " names no row");
    return row;
}

std::vector<TFieldsValue> OptionsSheet::fieldRows(int firstRow, int count) const
{
    // The count is checked before any field row is read, so a bad header fails first. A count of 0
    // gives an empty block.
    if (count < 0 || count > kMaxBlockFields)
        throw TemplateError("a block of the options declares " + std::to_string(count) + " fields");
    std::vector<TFieldsValue> fields;
    // Each field row takes its name from column A and its target column from C. Row stays 0 here;
    // singleBlock and directoryBlock set it from column B.
    for (int r = firstRow; r < firstRow + count; ++r)
        fields.push_back({text(r, 1), 0, wholeNumber(r, 3)});
    return fields;
}

TDataSetInReport OptionsSheet::singleBlock(int headerRow) const
{
    TDataSetInReport block;
    block.QueryName = text(headerRow, 1);
    block.Fields = fieldRows(headerRow + 1, wholeNumber(headerRow, 2));
    // A header at row 5 declaring 2 fields reads field rows 6 and 7, and their target rows from B6
    // and B7.
    for (int i = 0; i < static_cast<int>(block.Fields.size()); ++i)
        block.Fields[static_cast<std::size_t>(i)].Row = wholeNumber(headerRow + 1 + i, 2);
    return block;
}

TDataSetInReport OptionsSheet::listBlock(int headerRow) const
{
    TDataSetInReport block;
    block.QueryName = text(headerRow, 1);
    block.Fields = fieldRows(headerRow + 1, wholeNumber(headerRow, 2));
    block.StartRow = wholeNumber(headerRow, 3);
    // Columns D to F only have to be empty or whole numbers; their values are dropped.
    for (int col = 4; col <= 6; ++col) // read as numbers and otherwise ignored
        if (!sheet_.cell(headerRow, col).isEmpty())
            wholeNumber(headerRow, col);
    return block;
}

TDataSetInReport OptionsSheet::directoryBlock() const
{
    TDataSetInReport block;
    block.QueryName = text(1, 1);
    const int count = wholeNumber(1, 2);
    block.Fields = fieldRows(2, count);
    for (int i = 0; i < count; ++i)
        block.Fields[static_cast<std::size_t>(i)].Row = wholeNumber(2 + i, 2);
    return block;
}

OptionsSheet::Groups OptionsSheet::elementGroups(int headerRow) const
{
    // A header in row 1 leaves no row above it for the group count.
    if (headerRow < 2)
        throw TemplateError("the group block needs a row above it");
    Groups g;
    g.count = wholeNumber(headerRow - 1, 2);
    if (g.count < 0 || g.count > kMaxElementGroups)
        throw TemplateError("the options declare " + std::to_string(g.count) + " element groups");
    g.prefix = text(headerRow, 1);
    g.block.StartRow = wholeNumber(headerRow, 2);
    for (int col = 3; col <= 5; ++col)
        if (!sheet_.cell(headerRow, col).isEmpty())
            wholeNumber(headerRow, col);
    // The field count comes from column F here, not B, because B of this header holds the start
    // row.
    g.block.Fields = fieldRows(headerRow + 1, wholeNumber(headerRow, 6));
    return g;
}

} // namespace reports
