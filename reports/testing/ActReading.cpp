#include "reports/testing/ActReading.h"

namespace reports::testing {

std::optional<FieldPlace> placeOf(const xlsx::Workbook& book, const QString& query, const QString& field)
{
    const xlsx::Worksheet* o = book.sheet(QStringLiteral("Опції"));
    if (!o)
        return std::nullopt;
    const int last = o->usedRange().lastRow;
    QString block;
    int startRow = 0;
    bool list = false;
    for (int r = 1; r <= last; ++r) {
        const QString a = o->cell(r, 1).toString();
        // Query names begin with "IBQuery"; field names never do.
        if (a.startsWith(QStringLiteral("IBQuery"))) {
            block = a;
            startRow = 0;
            list = false;
            if (r == 1) // the analogs layout: row 1 names the first block; C1, D1 are header rows
                continue;
            if (!o->cell(r, 6).isEmpty()) { // the element groups: the start row in B
                list = o->cell(r, 2).toInt(startRow);
            } else if (!o->cell(r, 3).isEmpty()) {
                list = o->cell(r, 3).toInt(startRow);
            }
            continue;
        }
        if (block.isEmpty() || a != field)
            continue;
        // A group block's prefix stands for every query of the groups.
        if (block != query && !(block.endsWith(QLatin1Char('_')) && query.startsWith(block)))
            continue;
        FieldPlace p;
        p.inList = list;
        o->cell(r, 3).toInt(p.col);
        if (list)
            p.row = startRow;
        else
            o->cell(r, 2).toInt(p.row);
        return p;
    }
    return std::nullopt;
}

} // namespace reports::testing
