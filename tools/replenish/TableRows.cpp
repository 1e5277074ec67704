/*
 * Describes the four address tables and turns one worksheet into typed rows for a table.
 * readTableRows walks the rows from row 1 until a row's first cell is empty. It reads exactly as
 * many columns as the table has: each column but the last through readCode, the last through
 * readName. The first problem ends the reading and returns its kind and a row-and-column detail.
 */
#include "tools/replenish/TableRows.h"

#include "platform/fb/Encoding.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace replenish {
namespace {

QString where(int row, int col)
{
    return QStringLiteral("Рядок %1, стовпець %2").arg(row).arg(col);
}

// Accepts only a finite number with no fraction that fits in int: 12.0 gives 12, while 12.5, a
// text or an infinity are refused.
bool readCode(const xlsx::CellValue& cell, int& code)
{
    if (cell.kind != xlsx::CellValue::Kind::Number || !std::isfinite(cell.number)) return false;
    if (cell.number != std::trunc(cell.number)) return false;
    if (cell.number < std::numeric_limits<int>::min() || cell.number > std::numeric_limits<int>::max()) return false;
    code = static_cast<int>(cell.number);
    return true;
}

// Text and number cells only; 150.0, for example, gives "150". The round trip through WIN1251 must
// return the same text, so "Область 東" is refused.
bool readName(const xlsx::CellValue& cell, QString& name)
{
    if (cell.kind != xlsx::CellValue::Kind::Text && cell.kind != xlsx::CellValue::Kind::Number) return false;
    // A number keeps its plain decimal form (150, not 1.5e+02).
    name = cell.kind == xlsx::CellValue::Kind::Number ? QString::number(cell.number, 'f', QLocale::FloatingPointShortest)
                                                      : cell.text;
    // A character the database's code page has no place for would arrive as '?'.
    return fb::fromWin1251(fb::toWin1251(name).toStdString()) == name;
}

} // namespace

// Built once, on the first call. The order sets the order of the questions and of the progress
// steps, and option is the flag that main matches.
const QList<AddressTable>& addressTables()
{
    static const QList<AddressTable> tables{
        {QStringLiteral("DISTRICTS"), QStringLiteral("РАЙОНИ"), QStringLiteral("--districts"),
         {QStringLiteral("CODE"), QStringLiteral("NAME")}},
        {QStringLiteral("REGIONS"), QStringLiteral("ОБЛАСТІ"), QStringLiteral("--regions"),
         {QStringLiteral("CODE"), QStringLiteral("NAME")}},
        {QStringLiteral("CITIES"), QStringLiteral("МІСТА"), QStringLiteral("--cities"),
         {QStringLiteral("DISTRICT_CODE"), QStringLiteral("CODE"), QStringLiteral("NAME")}},
        {QStringLiteral("STREETS"), QStringLiteral("ВУЛИЦІ"), QStringLiteral("--streets"),
         {QStringLiteral("DISTRICT_CODE"), QStringLiteral("CITY_CODE"), QStringLiteral("CODE"), QStringLiteral("NAME")}},
    };
    return tables;
}

TableRows readTableRows(const WorkbookSheet& sheet, const AddressTable& table)
{
    TableRows out;
    const int width = int(table.columns.size());
    // Columns past the table's width are never read. A row whose first cell is empty ends the
    // table, even if later rows hold data.
    for (int row = 1; !sheet.cell(row, 1).isEmpty(); ++row) {
        QVariantList values;
        for (int col = 1; col <= width; ++col) {
            const xlsx::CellValue cell = sheet.cell(row, col);
            if (cell.isEmpty()) {
                out.problem = TableRows::Problem::EmptyCell;
                out.detail = where(row, col);
                return out;
            }
            const bool isName = col == width;
            int code = 0;
            QString name;
            if (isName ? !readName(cell, name) : !readCode(cell, code)) {
                out.problem = TableRows::Problem::BadValue;
                // The cell's text is cut to 200 characters for the log.
                out.detail = where(row, col) + QStringLiteral(": ") + table.columns[col - 1] + QStringLiteral(" = \"")
                    + cell.toString().left(200) + u'"';
                return out;
            }
            values << (isName ? QVariant(name) : QVariant(code));
        }
        out.rows << values;
    }
    // An empty first cell in row 1 gives NoRows, not EmptyCell, pointing at row 1, column 1.
    if (out.rows.isEmpty()) {
        out.problem = TableRows::Problem::NoRows;
        out.detail = where(1, 1);
    }
    return out;
}

} // namespace replenish
