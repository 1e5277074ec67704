// The extractor on a fresh work database and a fresh empty database of its
// own, on the embedded engine and through the test server.

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "tools/common/ToolDialogs.h"
#include "tools/common/testing/ToolFixture.h"
#include "tools/extractor/Extractor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tools::testing::ToolFixture;

namespace {

// Keeps only the last progress value, so a test can check whether the run reached 100.
struct SilentView : tools::StageView {
    void showStages(const QStringList&) override {}
    void stageStarted(int) override {}
    void stageFinished(int) override {}
    void setProgress(int p) override { progress = p; }
    void setOperation(const QString&) override {}
    void setBusy(bool) override {}
    int progress = -1;
};

// Message texts in the order shown, for comparing whole message sequences.
QStringList texts(const QList<widgets::Message>& shown)
{
    QStringList t;
    for (const auto& m : shown) t << m.text;
    return t;
}

// A few rows in every carried table beside those the work database starts
// with; names in Cyrillic to cross the WIN1251
// connection both ways.
const QStringList kSourceRows{
    "insert into OWNER values (1, 1, 'Іваненко І.І.', '1970-05-01', '1234567890', null)",
    "insert into OWNER values (2, 7, 'ТОВ «Ґрунт»', null, null, '12345678')",
    "insert into SUPERVISERS values (903, 'Петренко П.П.')",
    "insert into EXECUTORS values (101, 'Оцінювач', 'hash', 1)",
    "insert into EXECUTORS values (102, 'Стажист', null, 0)",
    "insert into REGIONS values (905, 'Північний')",
    "insert into DISTRICTS values (911, 'Зеленівський')",
    "insert into CITIES values (911, 1, 'Зеленівка')",
    "insert into STREETS values (911, 1, 1, 'вул. Садова')",
    "insert into STREETS values (911, 1, 2, 'пров. Тихий')",
    "insert into OBJ_NAMES values (904, 'Житловий будинок', 1, 2, 'аналог')",
    "update VERSION_INFO set CUSTOMER_NAME = 'Бюро технічної інвентаризації'",
};

class ExtractorTest : public ::testing::TestWithParam<ToolFixture::Mode> {
protected:
    void SetUp() override
    {
        // Server mode needs a configured server; without one, each test in that instance is
        // skipped.
        if (GetParam() == ToolFixture::Mode::Server && !ToolFixture::serverAvailable())
            GTEST_SKIP() << "no Firebird server configured";
        fx = std::make_unique<ToolFixture>(GetParam());
        // The template lives in this test's own temporary folder. Removing it first matters
        // because the column test calls SetUp again and QFile::copy does not overwrite.
        templatePath = templateDir.filePath(QStringLiteral("Zov_Data.fdb"));
        QFile::remove(templatePath);
        ASSERT_TRUE(QFile::copy(db::testing::templatePath(db::DatabaseKind::Empty), templatePath));
        // Made writable so alterTemplate can change it.
        QFile::setPermissions(templatePath, QFile::ReadOwner | QFile::WriteOwner);
        targetPath = QDir(fx->folder()).filePath(QStringLiteral("Export.fdb"));
        for (const QString& sql : kSourceRows) execute(fx->databasePath(), sql);
    }

    // Each statement gets its own attachment on the given path with the fixture's user parameters.
    void execute(const QString& path, const QString& sql)
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams(path));
        a.executeImmediate(sql);
    }

    // The template is a private file of this process: altered on the embedded engine.
    void alterTemplate(const QString& sql)
    {
        fb::ConnectParams p;
        p.database = templatePath;
        fb::Attachment a = fb::Attachment::attach(p);
        a.executeImmediate(sql);
    }

    bool runExtractor()
    {
        // Not unattended, so each message goes to the scripted message service the fixture
        // installs and can be checked afterwards.
        tools::ToolDialogs dialogs(QString::fromUtf8(extractor::text::kCaption), false);
        extractor::Extractor tool(dialogs, templatePath, targetPath);
        // Mirrors the program: prepareTarget, then run. failedStage and pendingPath are copied out
        // before the tool is destroyed.
        if (!tool.prepareTarget()) return false;
        const bool ok = tool.run(view);
        failedStage = tool.failedStage();
        pendingPath = tool.pendingPath();
        return ok;
    }

    std::vector<QVariantList> rowsOf(const QString& path, const QString& sql)
    {
        // Each read opens its own attachment and transaction, so no connection stays open on
        // either database between checks.
        fb::Attachment a = fb::Attachment::attach(fx->userParams(path));
        fb::Transaction tr(a);
        auto rows = fb::selectRows(tr, sql);
        tr.commit();
        return rows;
    }

    QString failureMessage() const
    {
        // The same text failureActions shows after a stage fails.
        return QString::fromUtf8(extractor::text::kFailed) + QStringLiteral("\r\n")
            + QString::fromUtf8(extractor::text::kNoTargetLeft).arg(targetPath);
    }

    std::unique_ptr<ToolFixture> fx;
    widgets::ScriptedMessageService messages;
    // Installs the scripted service for the fixture's lifetime; it is declared after messages, so
    // it is built after it and destroyed before it.
    widgets::ScopedMessageService installed{messages};
    QTemporaryDir templateDir;
    QString templatePath, targetPath, pendingPath;
    SilentView view;
    int failedStage = 0;
};

} // namespace

TEST_P(ExtractorTest, CarriesEveryDirectoryAndTheCustomerNameByColumnName)
{
    // The empty database keeps its columns in another order: values must
    // still land in the columns of their name.
    alterTemplate(QStringLiteral("alter table OWNER alter column OWNER_NAME position 1"));
    alterTemplate(QStringLiteral("alter table STREETS alter column NAME position 1"));

    ASSERT_TRUE(runExtractor()) << texts(messages.shown()).join(u'\n').toStdString();
    EXPECT_EQ(texts(messages.shown()),
              QStringList{QStringLiteral("База даних була експортована успішно\r\nв файл ") + targetPath
                          + QStringLiteral(".")});
    EXPECT_EQ(messages.shown().first().caption, QString::fromUtf8(extractor::text::kSuccessCaption));
    // 10 after the checks, 10 for the connection and 10 for each of the eight tables, all filled
    // here, make 100.
    EXPECT_EQ(view.progress, 100);
    // The pending file was renamed onto the target, so nothing is left under its name.
    EXPECT_FALSE(QFile::exists(pendingPath));

    for (const QString& table : extractor::carriedTables()) {
        // Columns named, so the order of the template's columns plays no part.
        const auto columns =
            rowsOf(fx->databasePath(), QStringLiteral("select list(trim(RDB$FIELD_NAME), ', ') from RDB$RELATION_FIELDS "
                                                      "where RDB$RELATION_NAME = '%1'")
                                           .arg(table));
        // Ordering by the first two columns gives both databases the same row order.
        const QString sql = QStringLiteral("select %1 from %2 order by 1, 2").arg(columns.front().at(0).toString(), table);
        const auto expected = rowsOf(fx->databasePath(), sql);
        // Guards against two empty tables passing as equal.
        EXPECT_FALSE(expected.empty()) << table.toStdString();
        EXPECT_EQ(rowsOf(targetPath, sql), expected) << table.toStdString();
    }
    const QString customer = QStringLiteral("select CUSTOMER_NAME from VERSION_INFO");
    EXPECT_EQ(rowsOf(targetPath, customer), rowsOf(fx->databasePath(), customer));
    // No valuation data travels: the target keeps the empty database's objects.
    EXPECT_EQ(rowsOf(targetPath, QStringLiteral("select count(*) from OBJECTS")).front().at(0).toInt(), 0);
}

TEST_P(ExtractorTest, AnEmptyCustomerNameAndEmptyTablesLeaveTheTemplatesValues)
{
    // An empty customer name makes copyCustomerName return early, and an empty OBJ_NAMES is
    // skipped, so the template's name and its empty table remain.
    execute(fx->databasePath(), QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = ''"));
    execute(fx->databasePath(), QStringLiteral("delete from OBJ_NAMES"));
    alterTemplate(QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = 'Шаблон'"));

    ASSERT_TRUE(runExtractor());
    EXPECT_EQ(rowsOf(targetPath, QStringLiteral("select CUSTOMER_NAME from VERSION_INFO")).front().at(0).toString(),
              QStringLiteral("Шаблон"));
    EXPECT_EQ(rowsOf(targetPath, QStringLiteral("select count(*) from OBJ_NAMES")).front().at(0).toInt(), 0);
}

TEST_P(ExtractorTest, ASourceWithoutExecutorsStopsAndLeavesThePreviousFileAlone)
{
    execute(fx->databasePath(), QStringLiteral("delete from EXECUTORS"));
    {
        // A file already at the target path, whose bytes must survive the failed run.
        QFile previous(targetPath);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("an earlier export");
    }
    const QByteArray previousContents = ToolFixture::contents(targetPath);

    EXPECT_FALSE(runExtractor());
    // Stage 3 is the copy stage, where the empty EXECUTORS table stops the run.
    EXPECT_EQ(failedStage, 3);
    EXPECT_EQ(texts(messages.shown()),
              (QStringList{QString::fromUtf8(extractor::text::kNoExecutors), failureMessage()}));
    // The rename never ran, so the earlier file is unchanged.
    EXPECT_EQ(ToolFixture::contents(targetPath), previousContents);
    // failureActions deleted the pending copy.
    EXPECT_FALSE(QFile::exists(pendingPath));
}

TEST_P(ExtractorTest, AUserAttachedToTheWorkDatabaseStopsItAtTheConnectionStage)
{
    {
        // An attachment held through the run counts as another user and is refused at stage 2 by
        // the attachment check.
        fb::Attachment user = fb::Attachment::attach(fx->userParams());
        EXPECT_FALSE(runExtractor());
    }
    EXPECT_EQ(failedStage, 2);
    EXPECT_EQ(texts(messages.shown()),
              (QStringList{QString::fromUtf8(extractor::text::kUsersAttached), failureMessage()}));
    // Neither file exists: nothing was renamed, and the pending copy was deleted.
    EXPECT_FALSE(QFile::exists(targetPath));
    EXPECT_FALSE(QFile::exists(pendingPath));
}

TEST_P(ExtractorTest, TheWorkDatabaseIsNeverTheTarget)
{
    // Pointing the target at the work database itself trips the stage 1 check, before any
    // connection is made.
    targetPath = fx->databasePath();
    const QByteArray before = ToolFixture::contents(targetPath);
    EXPECT_FALSE(runExtractor());
    EXPECT_EQ(failedStage, 1);
    EXPECT_EQ(texts(messages.shown()),
              (QStringList{QString::fromUtf8(extractor::text::kTargetIsWorkDatabase), failureMessage()}));
    EXPECT_EQ(ToolFixture::contents(targetPath), before);
    EXPECT_FALSE(QFile::exists(pendingPath));
}

TEST_P(ExtractorTest, AMissingTemplateEndsBeforeAnyFileIsMade)
{
    ASSERT_TRUE(QFile::remove(templatePath));
    EXPECT_FALSE(runExtractor());
    EXPECT_EQ(texts(messages.shown()), QStringList{QString::fromUtf8(extractor::text::kTemplateMissing)});
    // Hidden files are listed too, so a dot-named pending file would show; only the fixture's
    // Zov_Data.fdb remains in the folder.
    EXPECT_EQ(QDir(fx->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Zov_Data.fdb")});
}

TEST_P(ExtractorTest, AColumnOnlyOneDatabaseHasRefusesTheRunNamingIt)
{
    struct Case {
        bool inSource;
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {true, "STREETS", extractor::text::kColumnOnlyInSource},
        {false, "OBJ_NAMES", extractor::text::kColumnOnlyInTarget},
        {false, "OWNER", extractor::text::kColumnOnlyInTarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Each case starts from fresh databases: the fixture is dropped, and SetUp rebuilds it and
        // the template.
        fx.reset();  // its settings are restored before the next fixture sets its own
        SetUp();
        // The message service lives across cases, so each case checks only the messages shown
        // after this count.
        const qsizetype before = messages.shown().size();
        const QString table = QString::fromLatin1(c.table);
        // The column is added to one side only: the work database when inSource, else the
        // template.
        const QString sql = QStringLiteral("alter table %1 add EXTRA_NOTE varchar(10)").arg(table);
        if (c.inSource)
            execute(fx->databasePath(), sql);
        else
            alterTemplate(sql);

        EXPECT_FALSE(runExtractor());
        EXPECT_EQ(failedStage, 3);
        EXPECT_EQ(texts(messages.shown().mid(before)),
                  (QStringList{QString::fromUtf8(c.message).arg(table, QStringLiteral("EXTRA_NOTE")), failureMessage()}));
        EXPECT_FALSE(QFile::exists(targetPath));
        EXPECT_FALSE(QFile::exists(pendingPath));
    }
}

TEST(ExtractorProgram, RunsUnattendedIntoTheFileGivenAndRefusesWithoutOne)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    // The built program is found under TX_STAGE_DIR.
    const QString program = qEnvironmentVariable("TX_STAGE_DIR") + QStringLiteral("/Utils/extractor");
    const QString target = QDir(fx.folder()).filePath(QStringLiteral("Export.fdb"));

    QProcess p;
    p.start(program, {QStringLiteral("--yes"), QStringLiteral("--output"), target});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The third stage's name on stdout shows that the labels reached the console.
    EXPECT_TRUE(out.contains(QStringLiteral("Перенесення даних користувача в нову базу"))) << out.toStdString();
    fb::ConnectParams params;
    params.database = target;
    // Opened on the embedded engine, since only the database path is set.
    fb::Attachment exported = fb::Attachment::attach(params);
    fb::Transaction tr(exported);
    EXPECT_GT(fb::selectValue(tr, QStringLiteral("select count(*) from EXECUTORS")).toInt(), 0);
    tr.commit();

    // Without --output, --yes is refused with exit code 2 before any work.
    p.start(program, {QStringLiteral("--yes")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
}

TEST(ExtractorColumns, ComparesColumnSetsWhateverTheirOrder)
{
    const QStringList abc{"A", "B", "C"};
    // The same set in another order gives no mismatch.
    EXPECT_TRUE(extractor::compareColumns(abc, {"C", "A", "B"}).empty());
    const auto m = extractor::compareColumns(abc, {"A", "D"});
    EXPECT_EQ(m.onlyInSource, (QStringList{"B", "C"}));
    EXPECT_EQ(m.onlyInTarget, QStringList{"D"});
}

// Gives the two instances readable names in the test output.
INSTANTIATE_TEST_SUITE_P(Engines, ExtractorTest,
                         ::testing::Values(ToolFixture::Mode::Embedded, ToolFixture::Mode::Server),
                         [](const auto& info) {
                             return info.param == ToolFixture::Mode::Server ? "Server" : "Embedded";
                         });
