// Writes a work database holding one valued object (the prepared object of
// the reports' tests, identifier 100) for the test of the installed package:
// the installed `transfer` carries the object from it into the new database
// of a first start, where the installed `report` makes an act of it.
//
//   sample_work_database FILE      (FILE must not exist)
#include "db/testing/TestDatabase.h"
#include "platform/fb/Attachment.h"
#include "reports/testing/ReportObject.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sample_work_database FILE\n");
        return 2;
    }
    const QString target = QFile::decodeName(argv[1]);
    const QString source = db::testing::templatePath(db::DatabaseKind::Work);
    if (QFile::exists(target) || !QFile::copy(source, target)) {
        std::fprintf(stderr, "sample_work_database: cannot copy %s to %s\n", qPrintable(source), argv[1]);
        return 1;
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    try {
        fb::ConnectParams params;
        params.database = target;
        fb::Attachment attachment = fb::Attachment::attach(params);
        fb::Transaction transaction(attachment);
        transaction.start();
        reports::testing::writeReportObject(transaction);
        transaction.commit();
    } catch (const std::exception& e) {
        QFile::remove(target);
        std::fprintf(stderr, "sample_work_database: %s\n", e.what());
        return 1;
    }
    return 0;
}
