// The migration driver on generated older installations: what a successful
// run leaves behind, and that every failure leaves the previous work database
// exactly as it was.

#include "MigrationFixture.h"

#include "db/security/PasswordHash.h"
#include "db/testing/TestDatabase.h"
#include "platform/sys/SettingsStore.h"
#include "tools/common/ToolSettings.h"
#include "migrator/mapping/MigrationTexts.h"
#include "valuation/rules/element_groups.h"
#include "valuation/rules/letter_calculation.h"
#include "platform/fb/Services.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

namespace migrator::testing {
namespace {

// Gives an empty string when the file cannot be opened, so a missing log shows up as failed
// contains/endsWith checks.
QString readLog(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Region, city and street are all 1. Only the code, the usage flag and the owner name, which
// carries the code, differ between objects, so each object gets its own owner.
OldObject plainObject(int code, int usageFlag = 0)
{
    OldObject o;
    o.OBJ_CODE = code;
    o.REGION_CODE = 1;
    o.CITY_CODE = 1;
    o.STREET_CODE = 1;
    o.NUMBER = QStringLiteral("1");
    o.MOUNT_KOEFF = 1.0;
    o.SEISMICITY = 1;
    o.USAGE_FLAG = usageFlag;
    o.OWNER = QStringLiteral("Власник %1").arg(code);
    return o;
}

// Every letter built here has the same figures. Only the object code and the sub code vary.
OldLetter plainLetter(int objCode, const QString& sub)
{
    OldLetter l;
    l.OBJ_CODE = objCode;
    l.OBJ_SUB_CODE = sub;
    l.PURPOSE_CODE = 2;
    l.B_TYPE = QStringLiteral("Господарська будівля");
    l.BUILD_TYPE = 1;
    l.DECORATIONS = 1;
    l.ANALOG_TYPE = 1;
    l.ANALOG_CODE = 1;
    l.VOLUME = 40;
    l.AREA_FLOOR_1 = 10;
    l.PERIMETER = 13;
    l.PRICE = 100;
    return l;
}

// The old and new percentages both take the weight, so two elements of 50 add up to 100.
OldElement plainElement(const QString& type, int a, int b, int c, double weight)
{
    OldElement e;
    e.key = {type, a, b, c};
    e.KOEFF = 1.0;
    e.PERCENTAGE_OLD = weight;
    e.PERCENTAGE_NEW = weight;
    e.PRICE_OLD = 10;
    return e;
}

TEST_F(MigrationTest, GeneratedInstallationMigratesCompletely)
{
    // 40 objects with the default seed 7.
    generate(40);
    markWorkDatabase();
    ASSERT_TRUE(run()) << ui.stops.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ui.informs, QStringList{texts::success});
    EXPECT_EQ(ui.progress.last(), 100);

    // Every object, each with its own owner; the older rows that were meant
    // to be there and nothing of the demo database.
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from OBJ")).toInt(), 40);
    // 40 distinct owner codes for 40 objects, one owner per object.
    EXPECT_EQ(workValue(QStringLiteral("select count(distinct OWNER_CODE) from OBJ_OWNER")).toInt(), 40);
    EXPECT_EQ(workValue(QStringLiteral("select min(ID_OBJ) from OBJ")).toInt(), 1);
    EXPECT_EQ(workValue(QStringLiteral("select max(ID_OBJ) from OBJ")).toInt(), 40);
    // Four letters per object (40 × 4 = 160). The backup test (12 → 48) and the recalculation test
    // (25 → 100) rely on the same ratio.
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from OBJECTS")).toInt(), 160);
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from OBJECTS_TECH_NOT")).toInt(), 160);
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from OBJ where USAGE_FLAG <> 0")).toInt(), 0);
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from STREETS")).toInt(), 36);
    // On average there are more than 15 elements per letter.
    EXPECT_GT(workValue(QStringLiteral("select count(*) from OBJECT_ELEMENTS")).toInt(), 160 * 15);
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from OBJECT_ELEMENTS e where not exists "
                                       "(select 1 from ELEMENTS_DICTIONARY d where d.CONSTR_CODE = e.CONSTR_CODE)"))
                  .toInt(),
              0);

    // The object totals are the sums of the letters' prices.
    const auto mismatches = workRows(QStringLiteral(
        "select o.ID_OBJ from OBJ o where "
        "abs(o.REBUILD_PRICE_ALL - (select coalesce(sum(l.REBUILD_PRICE), 0) from OBJECTS l where l.ID_OBJ = o.ID_OBJ)) > 0.001 "
        "or abs(o.INVENT_PRICE_ALL - (select coalesce(sum(l.INVENT_PRICE), 0) from OBJECTS l where l.ID_OBJ = o.ID_OBJ)) > 0.001 "
        "or abs(o.REBUILD_PRICE_MAIN - (select coalesce(sum(l.REBUILD_PRICE), 0) from OBJECTS l "
        "  where l.ID_OBJ = o.ID_OBJ and l.B_TYPE = 1)) > 0.001"));
    // The check allows 0.001 of difference. coalesce makes an object without letters compare with
    // 0. The main total counts only letters with B_TYPE 1.
    EXPECT_TRUE(mismatches.empty());
    // Guards against every total being zero, which would also pass the mismatch check.
    EXPECT_GT(workValue(QStringLiteral("select sum(INVENT_PRICE_ALL) from OBJ")).toDouble(), 0.0);

    // A building's coefficient is the weight of its elements, renormalised to 100.
    const auto badWeights = workRows(QStringLiteral(
        "select l.ID_OBJ, l.OBJ_SUB_CODE from OBJECTS l where l.PURPOSE_CODE <> 7 and exists "
        "(select 1 from OBJECT_ELEMENTS e where e.ID_OBJ = l.ID_OBJ and e.OBJ_SUB_CODE = l.OBJ_SUB_CODE) and ("
        " abs(l.CALC_KOEFF * 100 - (select sum(e.PERCENTAGE_NEW) from OBJECT_ELEMENTS e"
        "   where e.ID_OBJ = l.ID_OBJ and e.OBJ_SUB_CODE = l.OBJ_SUB_CODE)) > 0.000001"
        " or abs(100 - (select sum(e.PERCENTAGE_ADD) from OBJECT_ELEMENTS e"
        "   where e.ID_OBJ = l.ID_OBJ and e.OBJ_SUB_CODE = l.OBJ_SUB_CODE)) > 0.2)"));
    // Letters with PURPOSE_CODE 7 and letters without elements are skipped. For example, elements
    // whose PERCENTAGE_NEW adds up to 92 require a CALC_KOEFF of 0.92 (within 1e-6), while
    // PERCENTAGE_ADD must add up to 100 within 0.2.
    EXPECT_TRUE(badWeights.empty()) << badWeights.size();

    // Executors arrive hashed and still sign in with their passwords.
    const QString stored = workValue(QStringLiteral("select PASSWORDS from EXECUTORS where CODE = 2")).toString();
    // The stored value must be a hash and must still verify against the executor's original
    // password.
    EXPECT_TRUE(db::isPasswordHash(stored));
    EXPECT_TRUE(db::verifyPassword(stored, QStringLiteral("пароль2")));

    // The run log, the safety copy (the previous database), no leftovers.
    const QString logText = readLog(migration ? QString() : QDir(migratorFolder_).filePath(QStringLiteral("ERROR_UPD.LOG")));
    // The log uses CRLF line endings: a stage header is followed directly by its completion line.
    EXPECT_TRUE(logText.contains(QStringLiteral("[ Перенесення об'єктів оцінки в нову базу ]\r\nВиконано")));
    EXPECT_TRUE(logText.contains(QStringLiteral("Перенесення даних таблиці 'ВИКОНАВЦІ'")));
    // The safety copy is checked with the same marker test as the work database.
    EXPECT_TRUE(previousWorkDatabaseInPlace(QDir(folder()).filePath(QStringLiteral("work/zov_data.bkp"))));
    // The intermediate ZOV_UPD.FDB must be gone after success.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("work/ZOV_UPD.FDB"))));
    // Built without forced writes, the database is put in place with them.
    EXPECT_EQ(workValue(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")).toInt(), 1);
}

TEST_F(MigrationTest, ArchivedObjectsComeFromTheArchiveWithTheUncertaintyLogged)
{
    // Built by hand rather than with generate(), so each object's letters sit exactly where the
    // test needs them.
    LegacyInstallation& inst = older();
    inst.execute(QStringLiteral("insert into OBJ_NAMES (CODE, NAME) values (1, 'Сарай')"));
    inst.addObject(plainObject(1, 2));        // in the archive, as its flag says
    inst.addLetter(LetterSource::Archive, plainLetter(1, QStringLiteral("А")));
    inst.addObject(plainObject(2, 0));        // flag says main, letters only in the archive
    inst.addLetter(LetterSource::Archive, plainLetter(2, QStringLiteral("Б")));
    inst.addObject(plainObject(3, 0));        // both: the flag picks the main database
    inst.addLetter(LetterSource::Main, plainLetter(3, QStringLiteral("В")));
    inst.addLetter(LetterSource::Archive, plainLetter(3, QStringLiteral("Г")));
    ASSERT_TRUE(run()) << ui.stops.join(QLatin1Char('|')).toStdString();
    const auto letters = workRows(QStringLiteral("select ID_OBJ, OBJ_SUB_CODE from OBJECTS order by ID_OBJ"));
    // One letter per object. Object 3's archive letter Г is not carried over.
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_EQ(letters[0].at(1).toString(), QStringLiteral("А"));
    EXPECT_EQ(letters[1].at(1).toString(), QStringLiteral("Б"));
    EXPECT_EQ(letters[2].at(1).toString(), QStringLiteral("В"));
    const QStringList lines = log.lines();
    // Object 1's flag agrees with where its letters are, so nothing is logged for it. Each "taken
    // from" line appears once, for objects 2 and 3 only.
    EXPECT_FALSE(lines.contains(QStringLiteral("Невизначеність з об'єктом 1")));
    EXPECT_EQ(lines.count(QStringLiteral("Невизначеність з об'єктом 2")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("Невизначеність з об'єктом 3")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("Об'єкт взято із архіву")), 1);
    EXPECT_EQ(lines.count(QStringLiteral("Об'єкт взято із основної бази")), 1);
}

TEST_F(MigrationTest, ObjectWithoutLettersKeepsItsRowAndOwner)
{
    older().addObject(plainObject(7));
    ASSERT_TRUE(run()) << ui.stops.join(QLatin1Char('|')).toStdString();
    const auto rows = workRows(QStringLiteral(
        "select o.REBUILD_PRICE_ALL, o.INVENT_PRICE_MAIN, w.OWNER_NAME from OBJ o "
        "join OBJ_OWNER x on x.ID_OBJ = o.ID_OBJ join OWNER w on w.OWNER_TYPE = x.OWNER_TYPE and w.OWNER_CODE = x.OWNER_CODE"));
    ASSERT_EQ(rows.size(), 1u);
    // With no letters both totals stay 0, and the owner name comes from plainObject(7).
    EXPECT_EQ(rows[0].at(0).toDouble(), 0.0);
    EXPECT_EQ(rows[0].at(1).toDouble(), 0.0);
    EXPECT_EQ(rows[0].at(2).toString(), QStringLiteral("Власник 7"));
}

// --- Failures: the previous work database stays ------------------------------------

struct FailureCase {
    const char* why;
    // Passed to older() together with withArchive.
    int minorVersion;
    bool withArchive;
    // When true, one object with one letter in the main database is added.
    bool withObject;
    // The stop message the run must show among its stops.
    QString message;
};

// Test names in gtest output show the case's description.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.why; }

class MigrationFailureTest : public MigrationTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MigrationFailureTest, LeavesThePreviousWorkDatabaseInPlace)
{
    const FailureCase& c = GetParam();
    // This is the test's first call to older(), so the case's version and archive choice take
    // effect.
    LegacyInstallation& inst = older(c.minorVersion, c.withArchive);
    if (c.withObject) {
        inst.addObject(plainObject(1));
        inst.addLetter(LetterSource::Main, plainLetter(1, QStringLiteral("А")));
    }
    markWorkDatabase();
    EXPECT_FALSE(run());
    EXPECT_TRUE(ui.stops.contains(c.message)) << ui.stops.join(QLatin1Char('|')).toStdString();
    // The last stop is always the failure text that names the migrator's log.
    EXPECT_EQ(ui.stops.last(), texts::failure(QDir(migratorFolder_).filePath(QStringLiteral("ERROR_UPD.LOG"))));
    EXPECT_TRUE(previousWorkDatabaseInPlace());
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("work/zov_data.bkp"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("work/ZOV_UPD.FDB"))));
    const QString logText = readLog(QDir(migratorFolder_).filePath(QStringLiteral("ERROR_UPD.LOG")));
    // The log must end with the interruption line.
    EXPECT_TRUE(logText.endsWith(QStringLiteral("Оновлення перервано!\r\n"))) << logText.toStdString();
}

// Minor versions 6 and 2 are refused as the wrong version. Version 5 without an archive fails to
// open. Version 3 passes the version check and then stops on an empty older database.
INSTANTIATE_TEST_SUITE_P(
    Cases, MigrationFailureTest,
    ::testing::Values(FailureCase{"version 1.6", 6, true, true, texts::wrongVersion},
                      FailureCase{"version 1.2", 2, true, true, texts::wrongVersion},
                      FailureCase{"no archive", 5, false, true, texts::olderOpenError},
                      FailureCase{"no objects", 3, true, false, texts::emptyOlderBase}));

TEST_F(MigrationTest, RefusedElementFailsTheRunWithItsLogLine)
{
    // Two older types that give one code: the second element is refused.
    LegacyInstallation& inst = older();
    inst.addObject(plainObject(4));
    inst.addLetter(LetterSource::Main, plainLetter(4, QStringLiteral("А")));
    // By the element-code rules only the second character counts: ЕС and ЖС with 1, 0, 3 both give
    // 72 090 100 003.
    inst.addElement(LetterSource::Main, 4, QStringLiteral("А"), plainElement(QStringLiteral("ЕС"), 1, 0, 3, 50));
    inst.addElement(LetterSource::Main, 4, QStringLiteral("А"), plainElement(QStringLiteral("ЖС"), 1, 0, 3, 50));
    markWorkDatabase();
    EXPECT_FALSE(run());
    // The refused element named in the log is the second one added, ЖС.
    EXPECT_TRUE(log.lines().contains(QStringLiteral(
        " Помилка при перенесенні конструктивного елементу - Об'єкт - 4   Літера - А Конструктив - ЖС.1.0.3")))
        << log.lines().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(previousWorkDatabaseInPlace());
}

TEST_F(MigrationTest, MissingOlderDatabaseIsReportedAtTheFirstStage)
{
    // Points the older key at a file that does not exist.
    setOlderPath(QDir(folder()).filePath(QStringLiteral("older/none.gdb")));
    markWorkDatabase();
    EXPECT_FALSE(run());
    EXPECT_EQ(ui.stops.first(), texts::databaseNotFound);
    // The failure happens during the very first stage, before anything else is logged.
    EXPECT_EQ(log.lines().first(), QStringLiteral("[ Перевірка наявності необхідних файлів ]"));
    EXPECT_TRUE(previousWorkDatabaseInPlace());
}

TEST_F(MigrationTest, AnEarlierSafetyCopyIsNeverPutBackOverTheWorkDatabase)
{
    // A non-database file stands where the safety copy goes. The run fails, and the work database
    // must keep its marker while this file stays untouched.
    const QString stale = QDir(folder()).filePath(QStringLiteral("work/zov_data.bkp"));
    QFile f(stale);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left by an earlier run");
    f.close();
    setOlderPath(QDir(folder()).filePath(QStringLiteral("older/none.gdb")));
    markWorkDatabase();
    EXPECT_FALSE(run());
    EXPECT_TRUE(previousWorkDatabaseInPlace());
    EXPECT_TRUE(QFileInfo::exists(stale));
}

// --- Older files -------------------------------------------------------------------

TEST_F(MigrationTest, FileOfAnOlderServerIsExplainedNotJustRefused)
{
    older().addObject(plainObject(1));
    // The installation is closed first, so that the header bytes written below are what the
    // migrator reads.
    older_->close();
    // Mark the header page with the on-disk structure 11 of an older server.
    QFile file(older_->mainPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(18));
    const char ods11[] = {0x0B, static_cast<char>(0x80)};
    file.write(ods11, 2);
    file.close();
    EXPECT_FALSE(run());
    // The stop names the main file's path.
    EXPECT_TRUE(ui.stops.contains(texts::olderServerFile(older_->mainPath())))
        << ui.stops.join(QLatin1Char('|')).toStdString();
}

TEST_F(MigrationTest, BackupOfTheOlderDatabaseIsRestoredPrivatelyAndMigrated)
{
    // 12 objects give 48 letters.
    generate(12);
    older_->close();
    fb::ServiceParams service;
    service.password = QStringLiteral("quillnest");
    fb::ServiceManager manager(service);
    const QDir olderDir(QDir(folder()).filePath(QStringLiteral("older")));
    // Both the main and the archive database are backed up and then removed, so only the .fbk
    // files remain and the older key points at the main backup.
    manager.backup(older_->mainPath(), olderDir.filePath(QStringLiteral("TARVEX.FBK")));
    manager.backup(older_->archivePath(), olderDir.filePath(QStringLiteral("arc/tarvex_arc.fbk")));
    QFile::remove(older_->mainPath());
    QFile::remove(older_->archivePath());
    setOlderPath(olderDir.filePath(QStringLiteral("TARVEX.FBK")));
    ASSERT_TRUE(run()) << ui.stops.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from OBJ")).toInt(), 12);
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from OBJECTS")).toInt(), 48);
    // Nothing restored stays beside the backup.
    EXPECT_FALSE(QFileInfo::exists(olderDir.filePath(QStringLiteral("tarvex.gdb"))));
}

} // namespace
} // namespace migrator::testing

namespace migrator::testing {
namespace {

// A workstation attached to the older database through the server stops the
// run before the work database is touched.
TEST_F(MigrationTest, UserAttachedToTheOlderDatabaseStopsTheRun)
{
    // Without a configured server the test is skipped.
    const db::testing::ServerConfig server = db::testing::ServerConfig::fromEnvironment();
    if (!server.available())
        GTEST_SKIP() << "no Firebird server configured (TX_TEST_FB_SERVER)";
    older().addObject(plainObject(1));
    older_->close();
    // The server runs as its own user: open the folder and files to it.
    for (const QString& path : {folder(), QDir(folder()).filePath(QStringLiteral("older")),
                                QDir(folder()).filePath(QStringLiteral("older/arc")), older_->mainPath(),
                                older_->archivePath()})
        QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
    fb::ConnectParams p;
    // The host:path form attaches through the server rather than the in-process engine.
    p.database = server.host + QLatin1Char(':') + older_->mainPath();
    p.user = server.user;
    p.password = server.password;
    // This attachment stays open until the test ends, so it is held during run().
    fb::Attachment workstation = fb::Attachment::attach(p);
    markWorkDatabase();
    EXPECT_FALSE(run());
    EXPECT_TRUE(ui.stops.contains(texts::usersAttached)) << ui.stops.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(log.lines().count(QStringLiteral("Виконано")), 1); // stage 1 only
    EXPECT_TRUE(previousWorkDatabaseInPlace());
}

} // namespace
} // namespace migrator::testing

namespace migrator::testing {
namespace {

// The unattended program killed in the middle of copying objects: the work
// database is the previous one, and the next run starts over and succeeds.
TEST_F(MigrationTest, KillDuringTheObjectsLeavesThePreviousDatabaseAndARerunSucceeds)
{
    generate(300, 11);
    older_->close();
    markWorkDatabase();
    // The built migrator program is looked up in the folder named by TX_STAGE_DIR.
    const QString program = QDir(QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR"))).filePath(QStringLiteral("migrator"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();

    QProcess migrator;
    migrator.setProgram(program);
    // --yes runs the program unattended.
    migrator.setArguments({QStringLiteral("--yes")});
    migrator.start();
    ASSERT_TRUE(migrator.waitForStarted());
    // The console view reports every hundred objects: the first report means
    // objects are committed in the new file and two hundred are still to come.
    const QByteArray firstHundred = texts::objectsProgress(100, 300).toLocal8Bit();
    QByteArray out;
    // Polls every 20 ms until the first hundred-objects report appears or the process ends.
    while (!out.contains(firstHundred) && migrator.state() == QProcess::Running) {
        migrator.waitForReadyRead(20);
        out += migrator.readAllStandardOutput();
    }
    // If the process has already ended, the run finished before the report and nothing could be
    // interrupted.
    ASSERT_EQ(migrator.state(), QProcess::Running) << out.toStdString();
    migrator.kill();
    migrator.waitForFinished();
    // CrashExit shows that the process was killed, not that it ended by itself.
    ASSERT_EQ(migrator.exitStatus(), QProcess::CrashExit) << "the run ended before it could be killed";

    EXPECT_TRUE(previousWorkDatabaseInPlace());
    // The rerun happens in-process with the same migrator folder and the same older files.
    ASSERT_TRUE(run()) << ui.stops.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(workValue(QStringLiteral("select count(*) from OBJ")).toInt(), 300);
}

} // namespace
} // namespace migrator::testing

namespace migrator::testing {
namespace {

// Divides the element code by 10 000 000 to get a dictionary class. For example, 1 980 100 000
// gives 198, and 72 090 100 003 gives 7209, which is 7000 or more and so counts as class 7.
// Returns the first group with that class, or -1 when no group matches.
int groupOfCode(double code)
{
    const auto x = static_cast<std::int64_t>(code) / 10'000'000;
    const int cls = x >= 7000 ? 7 : static_cast<int>(x);
    for (int g = 0; g < valuation::kElementGroupCount; ++g)
        if (valuation::GroupDictionaryClass(g) == cls)
            return g;
    return -1;
}

// A database null stays an empty optional, so the recalculation sees the field as unset.
std::optional<double> optionalDouble(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}
std::optional<int> optionalInt(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// What the workstation computes when it recalculates a migrated letter from
// its stored rows is what the migration stored.
TEST_F(MigrationTest, WorkstationRecalculatesMigratedLettersToTheSameFigures)
{
    // 25 objects give 100 letters.
    generate(25, 5);
    ASSERT_TRUE(run()) << ui.stops.join(QLatin1Char('|')).toStdString();

    std::vector<valuation::DevaluationRow> devaluation;
    for (const QVariantList& r : workRows(QStringLiteral("select CODE, MIN_YEAR, MAX_YEAR, KOEFF from DEVALUATION")))
        devaluation.push_back({r[0].toInt(), optionalInt(r[1]), optionalInt(r[2]), optionalDouble(r[3])});

    const auto letters = workRows(QStringLiteral(
        "select l.ID_OBJ, l.OBJ_SUB_CODE, l.PURPOSE_CODE, l.B_TYPE, l.BUILD_TYPE, l.DECORATIONS, l.MATERIAL_OBJ, "
        "l.ANALOG_TYPE, l.ANALOG_CODE, l.ANALOG_SUB_CODE, l.PRICE, l.VOLUME, l.AREA_FLOOR_1, l.FLOORS_FACT, "
        "l.WEAR_PERCENTAGE, l.DEVAL_CODE, l.CALC_KOEFF, l.SUM_KOEFF, l.CALC_PRICE, l.REBUILD_PRICE, l.INVENT_PRICE, "
        "o.MOUNT_KOEFF, o.SEISMICITY_OBJ from OBJECTS l join OBJ o on o.ID_OBJ = l.ID_OBJ"));
    ASSERT_EQ(letters.size(), 100u);
    int withElements = 0;
    for (const QVariantList& r : letters) {
        valuation::LetterRecord letter;
        letter.PURPOSE_CODE = optionalInt(r[2]);
        letter.B_TYPE = optionalInt(r[3]);
        letter.BUILD_TYPE = optionalInt(r[4]);
        letter.DECORATIONS = optionalInt(r[5]);
        letter.MATERIAL_OBJ = optionalInt(r[6]);
        letter.ANALOG_TYPE = optionalInt(r[7]);
        letter.ANALOG_CODE = optionalInt(r[8]);
        letter.ANALOG_SUB_CODE = optionalInt(r[9]);
        letter.PRICE = optionalDouble(r[10]);
        letter.VOLUME = optionalDouble(r[11]);
        letter.AREA_FLOOR_1 = optionalDouble(r[12]);
        letter.FLOORS_FACT = optionalDouble(r[13]);
        letter.WEAR_PERCENTAGE = optionalDouble(r[14]);
        letter.DEVAL_CODE = optionalInt(r[15]);
        valuation::ObjectRecord object;
        object.MOUNT_KOEFF = optionalDouble(r[21]);
        object.SEISMICITY_OBJ = optionalInt(r[22]);

        valuation::LetterElements elements;
        // The elements come in code order, and each is placed in the bucket of its group.
        const auto rows = workRows(
            QStringLiteral("select CONSTR_CODE, PERCENTAGE_NEW, PERCENTAGE_ADD, WEAR_PERCENTAGE, WEAR_PERCENTAGE_RES "
                           "from OBJECT_ELEMENTS where ID_OBJ = ? and OBJ_SUB_CODE = ? order by CONSTR_CODE"),
            QVariantList{r[0], r[1]});
        for (const QVariantList& e : rows) {
            valuation::ElementRow row;
            row.CONSTR_CODE = e[0].toDouble();
            row.PERCENTAGE_NEW = e[1].toDouble();
            row.PERCENTAGE_ADD = e[2].toDouble();
            row.WEAR_PERCENTAGE = e[3].toDouble();
            row.WEAR_PERCENTAGE_RES = e[4].toDouble();
            const int group = groupOfCode(e[0].toDouble());
            // An element code with no group stops the test here.
            ASSERT_GE(group, 0) << e[0].toDouble();
            elements[static_cast<std::size_t>(group)].push_back(row);
        }
        if (rows.empty())
            continue; // the workstation derives nothing for a letter without elements
        ++withElements;
        // Fills the letter's computed fields from the stored inputs. CALC_KOEFF is compared within
        // 1e-12, and the other figures with gtest's four-ULP double equality.
        valuation::RecalculateLetter(letter, elements, object, devaluation);
        const QString where = r[0].toString() + QLatin1Char('/') + r[1].toString();
        EXPECT_NEAR(*letter.CALC_KOEFF, r[16].toDouble(), 1e-12) << where.toStdString();
        EXPECT_DOUBLE_EQ(*letter.SUM_KOEFF, r[17].toDouble()) << where.toStdString();
        // WEAR_PERCENTAGE is both an input and a result, so the recalculated value must equal the
        // stored one.
        EXPECT_DOUBLE_EQ(*letter.WEAR_PERCENTAGE, r[14].toDouble()) << where.toStdString();
        EXPECT_DOUBLE_EQ(*letter.CALC_PRICE, r[18].toDouble()) << where.toStdString();
        EXPECT_DOUBLE_EQ(*letter.REBUILD_PRICE, r[19].toDouble()) << where.toStdString();
        EXPECT_DOUBLE_EQ(*letter.INVENT_PRICE, r[20].toDouble()) << where.toStdString();
    }
    // More than 80 of the 100 letters must have had elements, so the comparison covers most
    // letters.
    EXPECT_GT(withElements, 80);
}

} // namespace
} // namespace migrator::testing

namespace migrator::testing {
namespace {

// The work database as a bureau's server holds it: the tools' hold takes it
// through the server (full shutdown), which a workstation's attachment refuses.
class ServerMigrationTest : public MigrationTest {
protected:
    void SetUp() override
    {
        server_ = db::testing::ServerConfig::fromEnvironment();
        // Skipping before the base SetUp runs means no folder is created and no variables are
        // replaced.
        if (!server_.available())
            GTEST_SKIP() << "no Firebird server configured (TX_TEST_FB_SERVER)";
        MigrationTest::SetUp();
        sys::SettingsStore toolsKey{QString::fromLatin1(tools::kToolsKey)};
        ASSERT_TRUE(toolsKey.open(sys::SettingsStore::Access::ReadWrite));
        // Overrides the embedded engine that the base SetUp wrote to the tools key.
        ASSERT_TRUE(toolsKey.writeString(QStringLiteral("Engine"), QStringLiteral("server")));
        ASSERT_TRUE(toolsKey.writeString(QStringLiteral("ServerHost"), server_.host));
        toolsKey.close();
        // Firebird clients read ISC_USER and ISC_PASSWORD. Both are saved here and restored in
        // TearDown.
        previousUser_ = qgetenv("ISC_USER");
        previousPassword_ = qgetenv("ISC_PASSWORD");
        qputenv("ISC_USER", server_.user.toLocal8Bit());
        qputenv("ISC_PASSWORD", server_.password.toLocal8Bit());
        // Opens the temporary tree after the base SetUp has copied the databases into it.
        openToServer(folder());
    }
    void TearDown() override
    {
        // gtest still calls TearDown after a skip. In that case the base SetUp never ran, so there
        // is nothing to restore.
        if (!server_.available())
            return;
        qputenv("ISC_USER", previousUser_);
        qputenv("ISC_PASSWORD", previousPassword_);
        MigrationTest::TearDown();
    }
    // The server runs as its own user: the folders and files must be open to it.
    static void openToServer(const QString& root)
    {
        // The permission value sets every read, write and execute flag in Qt's permission set, and
        // it is applied to the root and to every entry below it.
        QFile::setPermissions(root, QFileDevice::Permissions(0x7777));
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFileDevice::Permissions(0x7777));
    }
    fb::Attachment attachThroughServer(const QString& path)
    {
        fb::ConnectParams p;
        p.database = server_.host + QLatin1Char(':') + path;
        p.user = server_.user;
        p.password = server_.password;
        return fb::Attachment::attach(p);
    }

    db::testing::ServerConfig server_;
    QByteArray previousUser_, previousPassword_;
};

TEST_F(ServerMigrationTest, WorkstationOnTheWorkDatabaseStopsTheRunBeforeAnyCopy)
{
    older().addObject(plainObject(1));
    markWorkDatabase();
    // This server attachment is held while the run executes. The run must stop without creating a
    // safety copy.
    fb::Attachment workstation = attachThroughServer(workPath());
    EXPECT_FALSE(run());
    EXPECT_TRUE(ui.stops.contains(texts::usersAttached)) << ui.stops.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("work/zov_data.bkp"))));
    // The workstation detaches before the fixture's own attachment reads the marker.
    workstation.detach();
    EXPECT_TRUE(previousWorkDatabaseInPlace());
}

TEST_F(ServerMigrationTest, MigratedDatabaseIsServedWhenTheRunEnds)
{
    generate(10, 9);
    older_->close();
    // The older files generated after SetUp must be opened to the server again.
    openToServer(folder());
    ASSERT_TRUE(run()) << ui.stops.join(QLatin1Char('|')).toStdString();
    fb::Attachment user = attachThroughServer(workPath());
    fb::ScopedTransaction tr(user);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from OBJ")).toInt(), 10);
    // No hold marker remains beside the work database once the run has ended.
    EXPECT_FALSE(QFileInfo::exists(tools::DatabaseHold::markerPath(workPath())));
}

} // namespace
} // namespace migrator::testing
