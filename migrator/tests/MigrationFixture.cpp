/*
 * Sets up and tears down one migration per test in a private temporary folder, and gives tests
 * helpers to build the older installation, run the migrator and read the work database back. SetUp
 * creates settings, work, migrator/DATA and older below the temporary root and points
 * TX_SETTINGS_DIR at the settings folder, so every settings key written here and by the migrator
 * lands there. It then copies the two template databases and saves the connection keys of both
 * installations. older() creates the older installation lazily, generate() fills it, and run()
 * closes it before a fresh Migration reads it. The work-database helpers open their own attachment
 * on each call.
 */
#include "MigrationFixture.h"

#include "db/testing/TestDatabase.h"
#include "migrator/mapping/MigrationTexts.h"
#include "platform/sys/ConnectionSettings.h"
#include "tools/common/ToolSettings.h"

#include <QDir>
#include <QFile>

namespace migrator::testing {

void MigrationTest::SetUp()
{
    // Every path the fixture builds lies below this folder.
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    const QDir root(dir_->path());
    root.mkpath(QStringLiteral("settings"));
    root.mkpath(QStringLiteral("work"));
    root.mkpath(QStringLiteral("migrator/DATA"));
    root.mkpath(QStringLiteral("older"));
    // Kept so that TearDown can put the variable back. It is replaced before any key is saved, so
    // both connection keys and the tools key go into the temporary settings folder.
    previousSettingsDir_ = qgetenv("TX_SETTINGS_DIR");
    qputenv("TX_SETTINGS_DIR", root.filePath(QStringLiteral("settings")).toLocal8Bit());

    // markWorkDatabase later adds its marker row to this copy.
    ASSERT_TRUE(QFile::copy(db::testing::templatePath(db::DatabaseKind::Work), workPath()));
    migratorFolder_ = root.filePath(QStringLiteral("migrator"));
    ASSERT_TRUE(QFile::copy(db::testing::templatePath(db::DatabaseKind::Empty),
                            QDir(migratorFolder_).filePath(QStringLiteral("DATA/Zov_Data.fdb"))));

    sys::ConnectionSettings current;
    current.UserName = QStringLiteral("SYSDBA");
    current.PathToBase = workPath();
    // Saved without a key name, unlike setOlderPath, which writes the legacy connection key.
    ASSERT_TRUE(sys::saveConnectionSettings(current));
    // This process's engine holds the work database (no server for these files).
    sys::SettingsStore tools{QString::fromLatin1(tools::kToolsKey)};
    ASSERT_TRUE(tools.open(sys::SettingsStore::Access::ReadWrite));
    ASSERT_TRUE(tools.writeString(QStringLiteral("Engine"), QStringLiteral("embedded")));
    tools.close();
    // This is the default older key. Tests that need a backup or a missing file call setOlderPath
    // again.
    setOlderPath(root.filePath(QStringLiteral("older/tarvex.gdb")));
}

void MigrationTest::TearDown()
{
    // Both objects are released before TX_SETTINGS_DIR goes back to its earlier value.
    migration.reset();
    older_.reset();
    qputenv("TX_SETTINGS_DIR", previousSettingsDir_);
}

// A failed ASSERT here only returns from this helper, and the calling test goes on.
void MigrationTest::setOlderPath(const QString& path)
{
    sys::ConnectionSettings olderKey;
    olderKey.UserName = QStringLiteral("SYSDBA");
    olderKey.Password = QStringLiteral("not the administrator's");
    olderKey.PathToBase = path;
    ASSERT_TRUE(sys::saveConnectionSettings(olderKey, QString::fromLatin1(sys::kLegacyConnectionKey)));
}

LegacyInstallation& MigrationTest::older(int minorVersion, bool withArchive)
{
    // The arguments only count on the first call. Later calls return the existing installation
    // whatever they pass.
    if (!older_)
        older_ = std::make_unique<LegacyInstallation>(QDir(folder()).filePath(QStringLiteral("older")), minorVersion,
                                                      withArchive);
    return *older_;
}

void MigrationTest::generate(int objects, unsigned seed)
{
    GeneratorOptions options;
    options.objects = objects;
    options.seed = seed;
    options.archiveShare = 0.2;
    // Uses the dictionary codes of the empty database, which is the same template that SetUp
    // copied into the migrator's DATA folder.
    generateInstallation(older(), dictionaryCodesOfEmptyDatabase(), options);
}

bool MigrationTest::run()
{
    // The older installation is closed before the migration opens its files. older_ itself is
    // kept, so later calls to older() return the closed object.
    if (older_)
        older_->close();
    // ui and log are fixture members, so what several runs in one test say accumulates in them.
    migration = std::make_unique<Migration>(migratorFolder_, ui, log);
    tools::ConsoleStageView view;
    tools::ToolDialogs dialogs(texts::caption, true);
    const bool ok = runMigration(*migration, ui, view, dialogs, log);
    // After run() the member is always null. Tests judge the outcome through the database, the ui
    // and the log.
    migration.reset();
    return ok;
}

QString MigrationTest::workPath() const
{
    return QDir(dir_->path()).filePath(QStringLiteral("work/Zov_Data.fdb"));
}

void MigrationTest::markWorkDatabase()
{
    fb::ConnectParams p;
    p.database = workPath();
    fb::Attachment att = fb::Attachment::attach(p);
    fb::ScopedTransaction tr(att);
    fb::execute(tr, QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, CITY_CODE, STREET_CODE, NUMBER) "
                                   "values (999999, 1, 1, 1, 'mark')"));
    tr.commit();
}

bool MigrationTest::previousWorkDatabaseInPlace(const QString& path)
{
    const auto rows = workRows(QStringLiteral("select ID_OBJ from OBJ"), {}, path);
    // True only when OBJ holds exactly one row and that row is the marker. A database holding
    // migrated objects gives more rows, or other identifiers.
    return rows.size() == 1 && rows.front().at(0).toInt() == 999999;
}

QVariant MigrationTest::workValue(const QString& sql, const fb::Params& params)
{
    const auto rows = workRows(sql, params);
    return rows.empty() ? QVariant() : rows.front().at(0);
}

std::vector<QVariantList> MigrationTest::workRows(const QString& sql, const fb::Params& params, const QString& path)
{
    fb::ConnectParams p;
    // An empty path means the current work database. The attachment and the transaction are
    // locals, so they end when the rows are returned.
    p.database = path.isEmpty() ? workPath() : path;
    fb::Attachment att = fb::Attachment::attach(p);
    fb::ScopedTransaction tr(att);
    return fb::selectRows(tr, sql, params);
}

} // namespace migrator::testing
