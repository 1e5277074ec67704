// Export and import of an object: the round trip row for row, the
// identifier taken, the name differences, and every way either can fail.

#include "transfer/tests/TransferFixture.h"

#include <QFile>

using namespace transfer;
using namespace transfer::testing;

namespace {

// The identifier of the sample object in the source database.
constexpr double kId = 4242;

// The object's rows of every carried table, without the identifier column
// (the first of each table), so that a copy under another identifier compares.
QStringList objectRows(fb::Attachment& db, double id)
{
    // Each helper opens its own transaction and never commits it, because it only reads.
    fb::Transaction tr(db);
    tr.start();
    QStringList all;
    for (const QString& table : kObjectTables) {
        all << QStringLiteral("== ") + table;
        // The id prints with no decimals (4242 gives "ID_OBJ = 4242"). mid(indexOf('|')) drops the
        // first cell and keeps its '|', so a copy under 777 compares equal to the source under
        // 4242.
        for (QString line : dumpTable(tr, table, QStringLiteral("ID_OBJ = %1").arg(id, 0, 'f', 0)))
            all << line.mid(line.indexOf(QLatin1Char('|')));
    }
    return all;
}

QStringList ownerRows(fb::Attachment& db)
{
    fb::Transaction tr(db);
    tr.start();
    return dumpTable(tr, kOwnerTable);
}

QVariant valueOf(fb::Attachment& db, const QString& sql)
{
    fb::Transaction tr(db);
    tr.start();
    return fb::selectValue(tr, sql);
}

} // namespace

class ExportImportTest : public TransferTest {};

TEST_F(ExportImportTest, ImportIntoAnEmptyDatabaseReproducesEveryRowExactly)
{
    writeSource(kId);
    const QString file = filePath(QStringLiteral("object_val.gdb"));
    const TransferOutcome exported = exportTo(file, kId);
    ASSERT_TRUE(exported.ok()) << exported.detail.toStdString();

    // An empty callback: in an empty target the identifier is free, so it is never consulted.
    const TransferOutcome imported = importObject(target, file, {});
    ASSERT_TRUE(imported.ok()) << imported.detail.toStdString();
    EXPECT_EQ(imported.newId, kId);
    EXPECT_TRUE(imported.notices.isEmpty());

    const QStringList expected = objectRows(source, kId);
    EXPECT_EQ(objectRows(target, kId), expected);
    EXPECT_GT(expected.size(), 8 * 2) << "the sample must fill every table";
    EXPECT_EQ(ownerRows(target), ownerRows(source));
    // OBJECT_NOTES rows are written by the sample but must not arrive in the target.
    EXPECT_EQ(valueOf(target, QStringLiteral("select count(*) from OBJECT_NOTES")).toInt(), 0)
        << "rows counted \"в тому числі\" are not carried";
    EXPECT_EQ(valueOf(target, QStringLiteral("select NAME from STREETS where DISTRICT_CODE = 72 and CITY_CODE = 73 and CODE = 74"))
                  .toString(),
              QStringLiteral("Садова"));
    EXPECT_EQ(valueOf(target, QStringLiteral("select NAME from REGIONS where CODE = 71")).toString(),
              QStringLiteral("Полтавська"));
}

TEST_F(ExportImportTest, ATakenIdentifierIsReplacedByTheChosenOneInEveryRow)
{
    writeSource(kId);
    const QString file = filePath(QStringLiteral("a.gdb"));
    ASSERT_TRUE(exportTo(file, kId).ok());
    ASSERT_TRUE(importObject(target, file, {}).ok());
    const QStringList before = dump(target);

    // Refused: nothing changes.
    QList<double> asked;
    // A callback that returns nullopt refuses. It is asked exactly once, with the taken id, and
    // the target dump stays unchanged.
    TransferOutcome refused = importObject(target, file, [&](double taken) {
        asked << taken;
        return std::optional<double>();
    });
    EXPECT_EQ(refused.code, TransferCode::IdentifierTaken);
    EXPECT_EQ(asked, QList<double>{kId});
    EXPECT_EQ(dump(target), before);

    // A second taken identifier is asked about again; the free one is used.
    asked.clear();
    const QList<double> answers = {kId, 777};
    const TransferOutcome second = importObject(target, file, [&](double taken) {
        asked << taken;
        // The first call (asked has one element) returns answers[0] = kId, which is still taken,
        // so it is asked again. The second call returns 777.
        return std::optional<double>(answers.value(asked.size() - 1));
    });
    ASSERT_TRUE(second.ok()) << second.detail.toStdString();
    EXPECT_EQ(second.newId, 777);
    EXPECT_EQ(asked, (QList<double>{kId, kId}));
    EXPECT_EQ(objectRows(target, 777), objectRows(source, kId));
    EXPECT_EQ(objectRows(target, kId), objectRows(source, kId)) << "the first copy stays as it was";
}

TEST_F(ExportImportTest, NamesThatDifferKeepTheWorkDatabasesNameAndAreReportedInOrder)
{
    writeSource(kId);
    const QString file = filePath(QStringLiteral("names.gdb"));
    ASSERT_TRUE(exportTo(file, kId).ok());
    {
        fb::Transaction tr(target);
        tr.start();
        // Both owners, the region, the city and the street get names that differ from the sample.
        // The district keeps the sample's name, so it raises no notice. The expected order is
        // owner, owner, region, city, street, and the work database's names stay.
        fb::execute(tr, QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, 501, 'Інша особа')"));
        fb::execute(tr, QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (2, 502, 'Інша фірма')"));
        fb::execute(tr, QStringLiteral("insert into REGIONS (CODE, NAME) values (71, 'Інша область')"));
        fb::execute(tr, QStringLiteral("insert into DISTRICTS (CODE, NAME) values (72, 'Миргородський')"));
        fb::execute(tr, QStringLiteral("insert into CITIES (DISTRICT_CODE, CODE, NAME) values (72, 73, 'Інше місто')"));
        fb::execute(tr, QStringLiteral("insert into STREETS (DISTRICT_CODE, CITY_CODE, CODE, NAME) values (72, 73, 74, 'Інша')"));
        tr.commit();
    }
    const TransferOutcome imported = importObject(target, file, {});
    ASSERT_TRUE(imported.ok()) << imported.detail.toStdString();
    EXPECT_EQ(imported.notices, (QStringList{kOwnerNameDiffers, kOwnerNameDiffers, kRegionNameDiffers, kCityNameDiffers,
                                             kStreetNameDiffers}));
    EXPECT_EQ(valueOf(target, QStringLiteral("select NAME from CITIES where DISTRICT_CODE = 72 and CODE = 73")).toString(),
              QStringLiteral("Інше місто"));
    EXPECT_EQ(valueOf(target, QStringLiteral("select OWNER_NAME from OWNER where OWNER_TYPE = 2 and OWNER_CODE = 502")).toString(),
              QStringLiteral("Інша фірма"));
}

TEST_F(ExportImportTest, ALockedObjectArrivesUnlocked)
{
    // Shape {1, 1, true, 1}: one letter, one element, owners, and USAGE_FLAG 1, which must arrive
    // as 0.
    writeSource(kId, {1, 1, true, 1});
    const QString file = filePath(QStringLiteral("locked.gdb"));
    ASSERT_TRUE(exportTo(file, kId).ok());
    ASSERT_TRUE(importObject(target, file, {}).ok());
    EXPECT_EQ(valueOf(target, QStringLiteral("select USAGE_FLAG from OBJ")).toInt(), 0);
}

TEST_F(ExportImportTest, EveryOwnerIsCarriedHoweverMany)
{
    writeSource(kId, {1, 1, false, 0});
    {
        fb::Transaction tr(source);
        tr.start();
        fb::Statement owner(tr, QStringLiteral("insert into OWNER (OWNER_TYPE, OWNER_CODE, OWNER_NAME) values (1, ?, ?)"));
        fb::Statement link(tr, QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE, OWNER_PERSENT) values (?, 1, ?, ?)"));
        // 150 owners with codes 1 to 150, each linked with a share of 1/code.
        for (int code = 1; code <= 150; ++code) {
            owner.bind(fb::Params(QVariantList{code, QStringLiteral("Власник %1").arg(code)}));
            owner.execute();
            link.bind(fb::Params(QVariantList{kId, code, 1.0 / code}));
            link.execute();
        }
        tr.commit();
    }
    const QString file = filePath(QStringLiteral("owners.gdb"));
    ASSERT_TRUE(exportTo(file, kId).ok());
    ASSERT_TRUE(importObject(target, file, {}).ok());
    EXPECT_EQ(valueOf(target, QStringLiteral("select count(*) from OWNER")).toInt(), 150);
    EXPECT_EQ(ownerRows(target), ownerRows(source));
}

TEST_F(ExportImportTest, AnObjectWithoutOwnersGivesAnEmptyOwnerTable)
{
    // The sample is written without owners, so the exported file's OWNER table is empty, while
    // TABLE_ADDRESS still holds four rows.
    writeSource(kId, {1, 1, false, 0});
    const QString file = filePath(QStringLiteral("no_owners.gdb"));
    ASSERT_TRUE(exportTo(file, kId).ok());
    fb::Attachment written = fb::Attachment::attach(transferFileParams(file));
    fb::Transaction tr(written);
    tr.start();
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from OWNER")).toInt(), 0);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from TABLE_ADDRESS")).toInt(), 4);
}

// Export failures: the code, and the file that was there before stays as it was.
struct ExportFailure {
    // Used both by PrintTo and as the suffix of the test's name.
    const char* name;
    // The template path points at a file that is never created.
    bool missingTemplate;
    // The target folder does not exist, so there is no old file to check.
    bool missingFolder;
    double objectId;
    TransferCode code;
};

void PrintTo(const ExportFailure& c, std::ostream* os) { *os << c.name; }

class ExportFailureTest : public TransferTest, public ::testing::WithParamInterface<ExportFailure> {};

// Unless the folder is missing, a file with known bytes stands at the target first. After the
// failure those bytes must be unchanged, and the folder must hold nothing else, hidden files
// included, so no temporary or partial file remains.
TEST_P(ExportFailureTest, LeavesTheOldFileAndNoPartialFile)
{
    const ExportFailure& c = GetParam();
    writeSource(kId);
    const QString folder = c.missingFolder ? filePath(QStringLiteral("no/such/folder")) : files.path();
    const QString file = QDir(folder).filePath(QStringLiteral("object_val.gdb"));
    if (!c.missingFolder) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous export");
    }
    const QString templ = c.missingTemplate ? filePath(QStringLiteral("clear.bin")) : templateFile();
    const TransferOutcome out = exportObject(source, {c.objectId, file, templ});
    EXPECT_EQ(out.code, c.code) << out.detail.toStdString();
    EXPECT_FALSE(out.detail.isEmpty());
    if (!c.missingFolder) {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("the previous export"));
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("object_val.gdb")});
    }
}

// A missing template or folder gives CopyFailed. An object id absent from the source (999) gives
// TransferFailed.
INSTANTIATE_TEST_SUITE_P(Cases, ExportFailureTest,
                         ::testing::Values(ExportFailure{"missing_template", true, false, kId, TransferCode::CopyFailed},
                                           ExportFailure{"missing_folder", false, true, kId, TransferCode::CopyFailed},
                                           ExportFailure{"unknown_object", false, false, 999, TransferCode::TransferFailed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportImportTest, ExportReplacesAnExistingFile)
{
    writeSource(kId);
    const QString file = filePath(QStringLiteral("object_val.gdb"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous export");
    }
    ASSERT_TRUE(exportTo(file, kId).ok());
    ASSERT_TRUE(importObject(target, file, {}).ok());
    // The old bytes were replaced by a file that imports. The folder holds only that file.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("object_val.gdb")});
}

TEST_F(ExportImportTest, AnImportThatFailsHalfWayLeavesTheWorkDatabaseAsItWas)
{
    // Two letters with four elements each. Wear is 20 + e/7, which gives 20, 20.142… and then
    // 20.285… for e=2. The third element of the first letter breaks the check below, after earlier
    // rows have already been written.
    writeSource(kId, {2, 4, true, 0});
    const QString file = filePath(QStringLiteral("half.gdb"));
    ASSERT_TRUE(exportTo(file, kId).ok());
    // The work database refuses the elements, carried after the owners, the
    // address, the object and its letters have been written.
    target.executeImmediate(QStringLiteral("alter table OBJECT_ELEMENTS add constraint CHK_TEST_WEAR check (WEAR_PERCENTAGE < 20.2)"));
    const QStringList before = dump(target);
    const TransferOutcome out = importObject(target, file, {});
    EXPECT_EQ(out.code, TransferCode::TransferFailed);
    EXPECT_TRUE(out.detail.contains(QStringLiteral("CHK_TEST_WEAR"))) << out.detail.toStdString();
    // An equal dump shows that everything the import had already written was undone.
    EXPECT_EQ(dump(target), before);
}
