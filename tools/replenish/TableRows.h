#pragma once
// The four address directories and the reading of one directory's rows from
// a worksheet: one row per table row from row 1, column k holding the
// table's k-th column, the rows ending at the first row whose first cell is
// empty. Every column but the last is a whole-number code; the last is the
// name, which must be representable in the database's WIN1251.

#include "tools/replenish/WorkbookSheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace replenish {

struct AddressTable {
    QString table;      // DISTRICTS, …
    QString caption;    // "РАЙОНИ", …
    QString option;     // the unattended option: --districts, …
    QStringList columns;
};

// In the order they are filled.
const QList<AddressTable>& addressTables();

struct TableRows {
    enum class Problem { None, EmptyCell, NoRows, BadValue };
    Problem problem = Problem::None;
    QString detail;                  // row and column of the problem, for the run log
    QList<QVariantList> rows;        // codes as int, names as QString
};

// Reads the rows for `table`; stops at the first problem found.
TableRows readTableRows(const WorkbookSheet& sheet, const AddressTable& table);

} // namespace replenish
