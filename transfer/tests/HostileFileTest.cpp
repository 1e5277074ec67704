// Transfer files that are not what they claim to be: each is refused with a
// message naming what is wrong, and the work database is left as it was.

#include "transfer/core/TransferFile.h"
#include "transfer/tests/TransferFixture.h"

#include <QFile>

using namespace transfer;
using namespace transfer::testing;

namespace {

// The identifier of the object in every valid file. The two_objects and row_of_another_object
// cases add rows under 32 and 33 so that they differ from it, and fractional_identifier changes it
// to 31.5. row_of_another_object first drops the foreign key, so that its OBJECTS_TECH_NOT row can
// name an object absent from OBJ.
constexpr double kId = 31;

// One way of spoiling a valid transfer file: the statements that spoil it, the code the import
// must return, and text its message must contain.
struct HostileCase {
    const char* name;
    // Statements run in the valid file before the import (through the
    // embedded engine, each committed); %WORK% stands for the work database.
    QStringList statements;
    // In the cases below, FileUnusable goes with a refused structure (a view, columns, types,
    // triggers) and TransferFailed with a structure that passes but rows that do not.
    TransferCode code;
    const char* detail; // a part of the message
};

// Lets googletest show a case by its name in test names and failure output instead of a byte dump.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// Opens the transfer file with the parameters the import itself uses, then runs the statements on
// it in order.
void alterFile(const QString& path, const QStringList& statements, const QString& workPath)
{
    fb::Attachment file = fb::Attachment::attach(transferFileParams(path));
    // sql is a copy for each pass, so replace() edits only this statement and the caller's list
    // keeps its %WORK% placeholder.
    for (QString sql : statements)
        file.executeImmediate(sql.replace(QStringLiteral("%WORK%"), workPath));
}

// On each connect to the file, this trigger inserts region 666 into the work database over an
// external connection; alterFile puts the target's path in place of %WORK%. The on_connect_trigger
// case expects the import to refuse such a file with nothing written.
const QString kSpyTrigger = QStringLiteral(
    "create trigger SPY on connect as begin "
    "execute statement 'insert into REGIONS (CODE, NAME) values (666, ''spy'')' "
    "on external '%WORK%' as user 'SYSDBA' password 'x'; end");

class HostileFileTest : public TransferTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    // ASSERT_* cannot be used in a function that returns a value, so a failed export here is only
    // recorded with EXPECT and the path is still returned.
    QString validFile()
    {
        writeSource(kId);
        const QString file = filePath(QStringLiteral("valid.gdb"));
        EXPECT_TRUE(exportTo(file, kId).ok());
        return file;
    }
};

} // namespace

TEST_P(HostileFileTest, IsRefusedWithItsMessageAndNothingWritten)
{
    const HostileCase& c = GetParam();
    const QString file = validFile();
    alterFile(file, c.statements, targetDb.path());
    // The dump is taken after alterFile, so only what the import does can change the comparison at
    // the end.
    const QStringList before = dump(target);
    // If the import asks for another identifier, the callback supplies 12345, so a case can fail
    // only because of the file and not because the question went unanswered.
    const TransferOutcome out = importObject(target, file, [](double) { return std::optional<double>(12345); });
    EXPECT_EQ(out.code, c.code) << out.detail.toStdString();
    EXPECT_TRUE(out.detail.contains(QString::fromUtf8(c.detail))) << out.detail.toStdString();
    // Comparing the whole dump checks both that no partial rows were left and that no trigger
    // wrote into the target.
    EXPECT_EQ(dump(target), before);
}

// The last argument names each instance after its case, e.g.
// Cases/HostileFileTest.IsRefusedWithItsMessageAndNothingWritten/missing_column.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    ::testing::Values(
        HostileCase{"view_in_place_of_a_table",
                    {QStringLiteral("drop table TABLE_ADDRESS"),
                     QStringLiteral("create view TABLE_ADDRESS (CODE_1, CODE_2, CODE_3, NAME) as "
                                    "select REGION_CODE, CITY_CODE, STREET_CODE, cast(NUMBER as varchar(255)) from OBJ")},
                    TransferCode::FileUnusable, "не є звичайною таблицею"},
        HostileCase{"missing_column", {QStringLiteral("alter table TABLE_ADDRESS drop CODE_3")},
                    TransferCode::FileUnusable, "немає стовпця TABLE_ADDRESS.CODE_3"},
        HostileCase{"extra_column", {QStringLiteral("alter table OBJECT_ELEMENTS add EXTRA_NOTE varchar(10)")},
                    TransferCode::FileUnusable, "Зайвий стовпець OBJECT_ELEMENTS.EXTRA_NOTE"},
        HostileCase{"other_type", {QStringLiteral("alter table TABLE_ADDRESS alter NAME type varchar(300)")},
                    TransferCode::FileUnusable, "TABLE_ADDRESS.NAME у файлі має тип VARCHAR(300)"},
        HostileCase{"computed_column", {QStringLiteral("alter table OBJ add SPY computed by (ID_OBJ * 2)")},
                    TransferCode::FileUnusable, "OBJ.SPY у файлі обчислюваний"},
        HostileCase{"on_connect_trigger", {kSpyTrigger}, TransferCode::FileUnusable, "тригери"},
        HostileCase{"two_objects",
                    {QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, CITY_CODE, STREET_CODE, NUMBER) values (32, 1, 1, 1, '1')")},
                    TransferCode::TransferFailed, "більше одного об'єкту"},
        HostileCase{"no_object", {QStringLiteral("delete from OBJ")}, TransferCode::TransferFailed, "немає об'єкту"},
        HostileCase{"row_of_another_object",
                    {QStringLiteral("alter table OBJECTS_TECH_NOT drop constraint FK_OBJECTS_TECH_NOT_OBJ"),
                     QStringLiteral("insert into OBJECTS_TECH_NOT (ID_OBJ, OBJ_SUB_CODE, NAME_OBJECT) values (33, 'Х', 'чужий')")},
                    TransferCode::TransferFailed, "OBJECTS_TECH_NOT у файлі містить рядки іншого об'єкту"},
        HostileCase{"three_address_rows", {QStringLiteral("delete from TABLE_ADDRESS where CODE_3 is not null")},
                    TransferCode::TransferFailed, "3 рядків замість чотирьох"},
        HostileCase{"address_codes_disagree", {QStringLiteral("update TABLE_ADDRESS set CODE_1 = 5 where CODE_3 is not null")},
                    TransferCode::TransferFailed, "не узгоджені"},
        HostileCase{"fractional_identifier",
                    {QStringLiteral("update OBJ set ID_OBJ = 31.5")},
                    TransferCode::TransferFailed, "не є цілим"}),
    [](const auto& info) { return std::string(info.param.name); });

// The trigger of the case above is real: opened the ordinary way, the file
// writes into the work database the moment it is opened.
TEST_F(TransferTest, TheSpyTriggerWritesIntoTheWorkDatabaseWhenTriggersRun)
{
    writeSource(kId);
    const QString file = filePath(QStringLiteral("spy.gdb"));
    ASSERT_TRUE(exportTo(file, kId).ok());
    alterFile(file, {kSpyTrigger}, targetDb.path());
    const QStringList before = dump(target);
    // Starts from the import's own parameters and only turns database triggers back on, so this
    // one flag is the difference from the parametrised case.
    fb::ConnectParams ordinary = transferFileParams(file);
    ordinary.noDatabaseTriggers = false;
    fb::Attachment opened = fb::Attachment::attach(ordinary);
    // The attachment is still open at this point; the change is expected as soon as attach has
    // returned, with no statement run on the file.
    EXPECT_NE(dump(target), before);
}

// Files that are no database at all, or a part of one.
TEST_F(TransferTest, BrokenFilesAreRefusedAsUnusable)
{
    writeSource(kId);
    const QString valid = filePath(QStringLiteral("valid.gdb"));
    ASSERT_TRUE(exportTo(valid, kId).ok());
    QFile source(valid);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();

    // Four files made from nothing or from pieces of a valid export: text, empty, the first third
    // (bytes.size() / 3, e.g. 9000 of 27000 bytes), and the first 1024 bytes only.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {{"text", QByteArray("не база даних\n")},
                 {"empty", QByteArray()},
                 {"truncated", bytes.left(bytes.size() / 3)},
                 {"header_only", bytes.left(1024)}};
    // A single dump before the loop covers all four files and the missing one, so the final
    // comparison checks every refused import together.
    const QStringList before = dump(target);
    for (const auto& c : cases) {
        const QString path = filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        // An empty callback, since these files must be refused before any identifier question can
        // arise.
        const TransferOutcome out = importObject(target, path, {});
        EXPECT_EQ(out.code, TransferCode::FileUnusable) << c.name << ": " << out.detail.toStdString();
        // Only the presence of a message is checked here; its wording is not.
        EXPECT_FALSE(out.detail.isEmpty()) << c.name;
    }
    // A path that was never written is refused with the same code as a broken file.
    const TransferOutcome missing = importObject(target, filePath(QStringLiteral("absent.gdb")), {});
    EXPECT_EQ(missing.code, TransferCode::FileUnusable);
    EXPECT_EQ(dump(target), before);
}
