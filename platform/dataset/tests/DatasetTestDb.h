/*
 * Gives every dataset test its own embedded database file in a temporary folder, built from
 * kSchema before each test and dropped after it. SetUp creates the file, runs the schema script
 * and only then starts the transaction that the exec, scalar and rows helpers and every dataset
 * from makeDataset share, so rows inserted by fillItems or fillGroups are visible to datasets
 * without a commit. TearDown releases that transaction before dropping the database.
 */
#pragma once
// A fresh database with a few small tables of its own for the dataset tests,
// created through the embedded engine and dropped with the temporary folder.

#include "platform/dataset/Dataset.h"
#include "platform/fb/Attachment.h"
#include "platform/fb/SqlScript.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace dataset::testing {

// set term switches the statement terminator to ^ so the semicolons inside trigger and procedure
// bodies do not end them early; the LINES_VIEW triggers pass writes on to LINES, and LINES_OF
// yields one group's lines in LINE_NO order.
inline const char* kSchema = R"SQL(
create table ITEMS (
  ID integer not null,
  CODE varchar(20),
  NAME varchar(60),
  PRICE numeric(15,2),
  QTY integer,
  MADE date,
  constraint PK_ITEMS primary key (ID),
  constraint CK_ITEMS_QTY check (QTY is null or QTY >= 0));

create table GROUPS (
  GROUP_ID integer not null,
  TITLE varchar(40),
  constraint PK_GROUPS primary key (GROUP_ID));

create table LINES (
  GROUP_ID integer not null,
  LINE_NO integer not null,
  AMOUNT double precision,
  LABEL varchar(30),
  constraint PK_LINES primary key (GROUP_ID, LINE_NO));

create table DIRS (
  CODE integer not null,
  NAME varchar(255),
  constraint PK_DIRS primary key (CODE));

create view ITEMS_VIEW (ID, CODE, NAME, PRICE, QTY, TOTAL) as
  select ID, CODE, NAME, PRICE, QTY, PRICE * QTY from ITEMS;

create view LINES_VIEW (GROUP_ID, LINE_NO, AMOUNT, LABEL, TITLE) as
  select L.GROUP_ID, L.LINE_NO, L.AMOUNT, L.LABEL, G.TITLE
  from LINES L join GROUPS G on G.GROUP_ID = L.GROUP_ID;

set term ^ ;

create trigger LINES_VIEW_BI for LINES_VIEW active before insert position 0 as
begin
  insert into LINES (GROUP_ID, LINE_NO, AMOUNT, LABEL) values (NEW.GROUP_ID, NEW.LINE_NO, NEW.AMOUNT, NEW.LABEL);
end^

create trigger LINES_VIEW_BU for LINES_VIEW active before update position 0 as
begin
  update LINES set GROUP_ID = NEW.GROUP_ID, LINE_NO = NEW.LINE_NO, AMOUNT = NEW.AMOUNT, LABEL = NEW.LABEL
   where GROUP_ID = OLD.GROUP_ID and LINE_NO = OLD.LINE_NO;
end^

create trigger LINES_VIEW_BD for LINES_VIEW active before delete position 0 as
begin
  delete from LINES where GROUP_ID = OLD.GROUP_ID and LINE_NO = OLD.LINE_NO;
end^

create procedure LINES_OF (G integer) returns (GROUP_ID integer, LINE_NO integer, AMOUNT double precision) as
begin
  for select GROUP_ID, LINE_NO, AMOUNT from LINES where GROUP_ID = :G order by LINE_NO
      into :GROUP_ID, :LINE_NO, :AMOUNT do
    suspend;
end^

set term ; ^
)SQL";

class DatasetDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT_TRUE stops SetUp when the temporary folder could not be made, before a file path
        // is taken from it.
        ASSERT_TRUE(dir.isValid());
        params.database = dir.filePath(QStringLiteral("dataset.fdb"));
        attachment = fb::Attachment::create(params);
        // The schema goes first, so the transaction below starts after the tables exist.
        fb::runScript(attachment, QString::fromUtf8(kSchema), QStringLiteral("dataset-tests"));
        tr = std::make_unique<fb::Transaction>(attachment);
    }

    void TearDown() override
    {
        // The transaction is released before the drop; the isAttached check skips the drop when
        // SetUp stopped before attaching.
        tr.reset();
        if (attachment.isAttached()) attachment.dropDatabase();
    }

    void exec(const QString& sql, const fb::Params& p = {}) { fb::execute(*tr, sql, p); }
    QVariant scalar(const QString& sql, const fb::Params& p = {}) { return fb::selectValue(*tr, sql, p); }
    std::vector<QVariantList> rows(const QString& sql, const fb::Params& p = {}) { return fb::selectRows(*tr, sql, p); }

    // ITEMS: 1 A-1 "Apple" 1.50 10, 2 B-2 "Pear" 2.25 0, 3 C-3 "Plum" NULL NULL
    void fillItems()
    {
        exec(QStringLiteral("insert into ITEMS (ID, CODE, NAME, PRICE, QTY, MADE) values (1, 'A-1', 'Apple', 1.50, 10, '2020-03-01')"));
        exec(QStringLiteral("insert into ITEMS (ID, CODE, NAME, PRICE, QTY, MADE) values (2, 'B-2', 'Pear', 2.25, 0, '2021-07-15')"));
        exec(QStringLiteral("insert into ITEMS (ID, CODE, NAME) values (3, 'C-3', 'Plum')"));
    }

    // GROUPS 1..3; LINES: group 1 has lines 1, 2; group 2 has line 1; group 3 none.
    void fillGroups()
    {
        exec(QStringLiteral("insert into GROUPS values (1, 'First')"));
        exec(QStringLiteral("insert into GROUPS values (2, 'Second')"));
        exec(QStringLiteral("insert into GROUPS values (3, 'Third')"));
        exec(QStringLiteral("insert into LINES values (1, 1, 10.0, 'g1 l1')"));
        exec(QStringLiteral("insert into LINES values (1, 2, 20.0, 'g1 l2')"));
        exec(QStringLiteral("insert into LINES values (2, 1, 30.0, 'g2 l1')"));
    }

    std::unique_ptr<Dataset> makeDataset(const QString& sql, const QString& name = QStringLiteral("DS"))
    {
        // Returned unopened and bound to the shared transaction, so tests can declare fields,
        // parameters and masters before open.
        auto ds = std::make_unique<Dataset>(name);
        ds->setTransaction(tr.get());
        ds->setCommand(sql);
        return ds;
    }

    // The ids of the rows shown, in order.
    static QVariantList column(const Dataset& ds, const QString& field)
    {
        // Walks recordCount rows through rowAt, so it follows the dataset's current order and
        // filter and gives an empty list when closed.
        QVariantList out;
        for (int i = 0; i < ds.recordCount(); ++i) out << ds.rowAt(i).value(field);
        return out;
    }

    // dir is declared first so it is destroyed last, after the transaction and the attachment.
    QTemporaryDir dir;
    fb::ConnectParams params;
    fb::Attachment attachment;
    std::unique_ptr<fb::Transaction> tr;
};

} // namespace dataset::testing
