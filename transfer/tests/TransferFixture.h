#pragma once
// Two fresh work databases, the one the object leaves and the one it enters,
// and a folder for the transfer files.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "transfer/core/ObjectExport.h"
#include "transfer/core/ObjectImport.h"
#include "transfer/core/TableLayout.h"
#include "transfer/core/TransferFile.h"
#include "transfer/testing/SampleObject.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace transfer::testing {

inline QString templateFile()
{
    return db::testing::templatePath(db::DatabaseKind::Transfer);
}

class TransferTest : public ::testing::Test {
protected:
    // Writes the sample object into the source database and commits.
    void writeSource(double id, const SampleShape& shape = {})
    {
        fb::Transaction tr(source);
        tr.start();
        writeSampleObject(tr, id, shape);
        tr.commit();
    }

    TransferOutcome exportTo(const QString& file, double id)
    {
        return exportObject(source, {id, file, templateFile()});
    }

    QString filePath(const QString& name) const { return QDir(files.path()).filePath(name); }

    template <typename Fn>
    auto inTransaction(fb::Attachment& db, Fn&& fn)
    {
        fb::Transaction tr(db);
        tr.start();
        return fn(tr);
    }

    QStringList dump(fb::Attachment& db) { return inTransaction(db, [](fb::Transaction& tr) { return dumpWorkDatabase(tr); }); }

    db::testing::TestDatabase sourceDb;
    db::testing::TestDatabase targetDb{db::DatabaseKind::Empty};
    fb::Attachment source = sourceDb.attach();
    fb::Attachment target = targetDb.attach();
    QTemporaryDir files;
};

} // namespace transfer::testing
