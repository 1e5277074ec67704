// transfer-probe FILE: reads a transfer file the way an import will, in a
// process of its own. The database engine is not proof against every damaged
// file; if reading one brings a process down, it is this one and not the
// program that asked. Exit status 0 when every row could be read, 3 with the
// engine's message on standard error when it refused the file.
//
// Nothing of the file's own code runs here either: its database triggers stay
// off, and views and computed columns are not read (the import refuses them).

#include "platform/fb/Statement.h"
#include "transfer/core/RowCopy.h"
#include "transfer/core/TableLayout.h"
#include "transfer/core/TransferFile.h"
#include "transfer/core/TransferResult.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

using namespace transfer;

namespace {

bool readable(const TableLayout& layout)
{
    return layout.exists && layout.baseTable
           && std::none_of(layout.columns.begin(), layout.columns.end(), [](const ColumnShape& c) { return c.computed; });
}

void readEverything(const QString& path)
{
    fb::Attachment file = fb::Attachment::attach(transferFileParams(path));
    fb::Transaction tr(file, {fb::TransactionOptions::Isolation::Snapshot, false, 0, true});
    tr.start();
    fb::selectRows(tr, QStringLiteral("select RDB$TRIGGER_NAME from RDB$TRIGGERS where RDB$RELATION_NAME is null"));
    QStringList tables = kObjectTables;
    tables << kOwnerTable << kAddressTable;
    for (const QString& table : tables) {
        const TableLayout layout = readLayout(tr, table);
        if (!readable(layout) || layout.columns.empty())
            continue;
        fb::Statement st(tr, selectStatement(table, layout.columnNames()));
        st.open();
        while (st.fetch())
            st.row();
    }
    tr.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: transfer-probe FILE\n", stderr);
        return 2;
    }
    try {
        readEverything(app.arguments().at(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", errorText(e).toUtf8().constData());
        return 3;
    }
    return 0;
}
