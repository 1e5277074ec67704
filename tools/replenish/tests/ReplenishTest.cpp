// The replenish tool on a fresh work database of its own, with small
// workbooks written by the tests.

#include "platform/fb/Statement.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "platform/xlsx/Workbook.h"
#include "tools/common/DatabaseHold.h"
#include "tools/common/ToolDialogs.h"
#include "tools/common/testing/ToolFixture.h"
#include "tools/replenish/Replenish.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tools::testing::ToolFixture;
using Rows = QList<QVariantList>;

namespace {

// Ignores everything but the last progress value, so a test can check that the run ended at 100.
struct SilentView : tools::StageView {
    void showStages(const QStringList&) override {}
    void stageStarted(int) override {}
    void stageFinished(int) override {}
    void setProgress(int p) override { progress = p; }
    void setOperation(const QString&) override {}
    void setBusy(bool) override {}
    int progress = -1;
};

// A workbook of those rows on its first sheet: doubles become numbers,
// everything else text; an invalid QVariant leaves the cell empty.
void writeWorkbook(const QString& path, const Rows& rows)
{
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& sheet = book.sheetAt(0);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& v = rows[r][c];
            if (!v.isValid()) continue;
            // Ints are written as numbers, like doubles; rows and columns are 0-based in the list
            // and 1-based in the sheet.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                sheet.setNumber(r + 1, c + 1, v.toDouble());
            else
                sheet.setText(r + 1, c + 1, v.toString());
        }
    book.saveAs(path);
}

// A work database with a district and a settlement, and the run's workbooks.
class ReplenishRun : public ::testing::Test {
protected:
    // Each test gets a fresh fixture with district 7 and its settlement 1, so emptying DISTRICTS
    // or CITIES has rows to remove.
    void open(ToolFixture::Mode mode)
    {
        fx = std::make_unique<ToolFixture>(mode);
        execute(QStringLiteral("INSERT INTO DISTRICTS (CODE, NAME) VALUES (7, 'Старий район')"));
        execute(QStringLiteral("INSERT INTO CITIES (DISTRICT_CODE, CODE, NAME) VALUES (7, 1, 'Старе місто')"));
    }

    // A workbook for `table` in the run's folder; the run will be given it.
    void give(const QString& table, const Rows& rows)
    {
        // Each workbook is named after its table; giving a table again replaces its path in
        // chosen.
        const QString path = books.filePath(table + QStringLiteral(".xlsx"));
        writeWorkbook(path, rows);
        chosen[table] = path;
    }

    // Answers "Заповнити таблицю …?" Yes for the tables given a workbook.
    bool runReplenish()
    {
        // Queues one scripted answer per table in addressTables order, which is the order
        // fillTables asks in. The chooser then returns chosen's path, or an empty text for a table
        // not given.
        for (const replenish::AddressTable& t : replenish::addressTables())
            messages.answerNext(chosen.contains(t.table) ? widgets::Answer::Yes : widgets::Answer::No,
                                QStringLiteral("Заповнити таблицю ") + t.caption);
        // New dialogs and a new tool on every call, so a test can run twice. The failed stage and
        // the log lines are copied out before the tool goes away.
        tools::ToolDialogs dialogs(QString::fromUtf8(replenish::text::kCaption), false);
        replenish::Replenish r(dialogs, logDir.path(),
                               [this](const replenish::AddressTable& t) { return chosen.value(t.table); });
        const bool ok = r.run(view);
        failedStage = r.failedStage();
        log = r.log().lines();
        return ok;
    }

    // Runs on its own attachment, outside the tool, to seed rows or create objects before a run.
    void execute(const QString& sql)
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        a.executeImmediate(sql);
    }

    // Ordered by the first two columns, so comparisons do not depend on insert order.
    Rows tableRows(const QString& table)
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        fb::Transaction tr(a);
        tr.start();
        Rows out;
        for (const QVariantList& row : fb::selectRows(tr, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table)))
            out << row;
        return out;
    }

    QStringList shownTexts(widgets::MessageKind kind) const
    {
        QStringList t;
        for (const auto& m : messages.shown(kind)) t << m.text;
        return t;
    }

    // The file that failureActions writes when stage 3 fails with a chosen workbook.
    QString logFile() const { return logDir.filePath(QStringLiteral("ERROR_IMP.LOG")); }

    std::unique_ptr<ToolFixture> fx;
    widgets::ScriptedMessageService messages;
    // Declared after messages, so it is built after the service it installs and destroyed before
    // it.
    widgets::ScopedMessageService installed{messages};
    QTemporaryDir logDir, books;
    QMap<QString, QString> chosen;
    SilentView view;
    int failedStage = 0;
    QStringList log;
};

class ReplenishTest : public ReplenishRun, public ::testing::WithParamInterface<ToolFixture::Mode> {
protected:
    // The server case is skipped where no server is configured; the embedded case always runs.
    void SetUp() override
    {
        if (GetParam() == ToolFixture::Mode::Server && !ToolFixture::serverAvailable())
            GTEST_SKIP() << "no Firebird server configured";
        open(GetParam());
    }
};

// Turns a brace list into a row; in writeWorkbook, doubles become numbers and strings become text.
QVariantList row(std::initializer_list<QVariant> values) { return QVariantList(values); }

// Every row of the four address directories, to show a run changed nothing.
QMap<QString, Rows> addressRows(const ToolFixture& fx)
{
    // Reads all four tables in one transaction, keyed by table name, so a test can compare whole
    // snapshots before and after a run.
    fb::Attachment a = fb::Attachment::attach(fx.userParams());
    fb::Transaction tr(a);
    tr.start();
    QMap<QString, Rows> out;
    for (const replenish::AddressTable& t : replenish::addressTables())
        for (const QVariantList& r : fb::selectRows(tr, QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(t.table)))
            out[t.table] << r;
    return out;
}

} // namespace

TEST_P(ReplenishTest, EachChosenTableIsReplacedByTheWorkbookRowsAndTheOthersStay)
{
    // 12.0 is the whole number 12; columns past the table's are not read; a
    // name written as a number is stored as its text.
    give(QStringLiteral("DISTRICTS"), {row({12.0, QStringLiteral("Броварський"), QStringLiteral("зайве")}),
                                       row({3.0, 2024.0})});
    give(QStringLiteral("STREETS"), {row({12.0, 1.0, 5.0, QStringLiteral("вул. Шевченка")})});
    const Rows citiesBefore = tableRows(QStringLiteral("CITIES"));

    // DISTRICTS is given a third column it does not have and the name 2024.0. Ordered by code, the
    // stored rows are (3, "2024") and (12, "Броварський"), and district 7 is gone because the
    // table is emptied first. CITIES was not given, so it is declined and stays as it was.
    ASSERT_TRUE(runReplenish()) << log.join(u'\n').toStdString();
    EXPECT_EQ(tableRows(QStringLiteral("DISTRICTS")),
              (Rows{row({3, QStringLiteral("2024")}), row({12, QStringLiteral("Броварський")})}));
    EXPECT_EQ(tableRows(QStringLiteral("STREETS")), (Rows{row({12, 1, 5, QStringLiteral("вул. Шевченка")})}));
    EXPECT_EQ(tableRows(QStringLiteral("CITIES")), citiesBefore);
    EXPECT_EQ(shownTexts(widgets::MessageKind::Information),
              QStringList{QStringLiteral("База даних була поповнена успішно.")});
    // Set by the last stage's afterStage hook.
    EXPECT_EQ(view.progress, 100);
    EXPECT_FALSE(QFile::exists(logFile()));
    // After a success only the work database file is left in the fixture folder.
    EXPECT_EQ(QDir(fx->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Zov_Data.fdb")});
    EXPECT_TRUE(messages.failures().isEmpty());
}

// An open attachment makes stage 2 fail before fillTables asks anything; the attachment closes at
// the end of the block, after the run.
TEST_P(ReplenishTest, AUserAttachedToTheWorkDatabaseStopsTheRunBeforeAnyTableIsAsked)
{
    give(QStringLiteral("DISTRICTS"), {row({1.0, QStringLiteral("Новий")})});
    const Rows before = tableRows(QStringLiteral("DISTRICTS"));
    {
        fb::Attachment user = fb::Attachment::attach(fx->userParams());
        EXPECT_FALSE(runReplenish());
    }
    EXPECT_EQ(failedStage, 2);
    EXPECT_EQ(shownTexts(widgets::MessageKind::Stop),
              QStringList{QStringLiteral("До бази даних зараз підключені користувачі! Повторіть спробу пізніше.")});
    EXPECT_TRUE(shownTexts(widgets::MessageKind::Information).isEmpty());
    EXPECT_EQ(log.last(), QStringLiteral("Поповнення перервано!"));
    // No log file, because failureActions writes it only for stage 3.
    EXPECT_FALSE(QFile::exists(logFile()));
    EXPECT_EQ(tableRows(QStringLiteral("DISTRICTS")), before);
    // No marker file of the hold is left beside the database after the failed run.
    EXPECT_FALSE(QFile::exists(tools::DatabaseHold::markerPath(fx->databasePath())));
}

// The trigger refuses to delete settlements of district 7, so the DELETE on CITIES raises
// E_CITY_IN_USE after DISTRICTS was already refilled on the copy. The rollback and the dropped
// copy leave all four tables of the work database as they were.
TEST_P(ReplenishTest, ADeletionTheDatabaseRefusesFailsTheRunAndTheWorkDatabaseStays)
{
    // A settlement still in use may not go.
    execute(QStringLiteral("CREATE EXCEPTION E_CITY_IN_USE 'settlement in use'"));
    execute(QStringLiteral("CREATE TRIGGER CITIES_IN_USE FOR CITIES BEFORE DELETE AS "
                           "BEGIN IF (OLD.DISTRICT_CODE = 7) THEN EXCEPTION E_CITY_IN_USE; END"));
    give(QStringLiteral("DISTRICTS"), {row({1.0, QStringLiteral("Новий район")})});
    give(QStringLiteral("CITIES"), {row({1.0, 1.0, QStringLiteral("Нове місто")})});
    const QMap<QString, Rows> before = addressRows(*fx);

    EXPECT_FALSE(runReplenish());
    EXPECT_EQ(failedStage, 3);
    EXPECT_EQ(shownTexts(widgets::MessageKind::Stop), QStringList{QStringLiteral("Помилка при поповненні бази даних!")});
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("E_CITY_IN_USE")));
    EXPECT_EQ(addressRows(*fx), before);
    ASSERT_TRUE(QFile::exists(logFile()));
    const QStringList info = shownTexts(widgets::MessageKind::Information);
    ASSERT_EQ(info.size(), 1);
    // The information message carries the log's path, which is checked on the next line.
    EXPECT_TRUE(info.first().startsWith(QStringLiteral("База даних не була поповнена.\r\n")));
    EXPECT_TRUE(info.first().contains(logFile()));
}

// Every ReplenishTest runs on both engines, and the test names end in Embedded or Server.
INSTANTIATE_TEST_SUITE_P(Engines, ReplenishTest,
                         ::testing::Values(ToolFixture::Mode::Embedded, ToolFixture::Mode::Server),
                         [](const auto& info) {
                             return info.param == ToolFixture::Mode::Server ? "Server" : "Embedded";
                         });

// Bad workbooks, each stopping the run at the table it was given for.
struct BadWorkbook {
    const char* name;
    const char* table;
    // Written by writeWorkbook; an invalid QVariant leaves the cell empty.
    Rows rows;
    // Expected both as the stop message and in ERROR_IMP.LOG.
    const char* message;
    const char* logged; // what the run log must say about where
};

class ReplenishBadWorkbook : public ReplenishRun, public ::testing::WithParamInterface<BadWorkbook> {
protected:
    // Runs on the embedded engine only.
    void SetUp() override { open(ToolFixture::Mode::Embedded); }
};

TEST_P(ReplenishBadWorkbook, GetsItsMessageChangesNothingAndWritesTheRunLog)
{
    const BadWorkbook& bad = GetParam();
    // A good workbook before the bad one: its table is lost with the copy.
    give(QStringLiteral("DISTRICTS"), {row({1.0, QStringLiteral("Новий район")})});
    give(QString::fromUtf8(bad.table), bad.rows);
    const QMap<QString, Rows> before = addressRows(*fx);

    EXPECT_FALSE(runReplenish());
    EXPECT_EQ(failedStage, 3);
    EXPECT_EQ(shownTexts(widgets::MessageKind::Stop), QStringList{QString::fromUtf8(bad.message)});
    // DISTRICTS was refilled on the copy before the bad table, yet the work database still matches
    // the snapshot.
    EXPECT_EQ(addressRows(*fx), before);
    ASSERT_TRUE(QFile::exists(logFile()));
    QFile file(logFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(QString::fromUtf8(bad.message))) << written.toStdString();
    EXPECT_TRUE(written.contains(QString::fromUtf8(bad.logged))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Поповнення перервано!")));
    EXPECT_EQ(QDir(fx->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Zov_Data.fdb")});
}

// EmptyFirstCell gets NoRows at row 1, column 1. In EmptyCellInsideARow, CITIES has three columns,
// so the empty third cell of row 2 stops it and "x" is never read. The code cases fail in readCode
// (a text, then 12.5 in row 2), and the name case fails the WIN1251 round trip in readName.
// DuplicateCodes passes reading, and its second insert violates PK_REGIONS.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplenishBadWorkbook,
    ::testing::Values(
        BadWorkbook{"EmptyFirstCell", "REGIONS", {row({QVariant(), QStringLiteral("Київська")})},
                    "Таблиця порожня або невірний формат.", "Рядок 1, стовпець 1"},
        BadWorkbook{"EmptyCellInsideARow", "CITIES",
                    {row({1.0, 1.0, QStringLiteral("м. Бровари")}), row({1.0, 2.0, QVariant(), QStringLiteral("x")})},
                    "Невірний формат таблиці - порожнє поле.", "Рядок 2, стовпець 3"},
        BadWorkbook{"TextInACodeColumn", "STREETS", {row({1.0, QStringLiteral("один"), 1.0, QStringLiteral("вул. Лісова")})},
                    "Невірний формат таблиці.", "Рядок 1, стовпець 2"},
        BadWorkbook{"FractionInACodeColumn", "REGIONS", {row({1.0, QStringLiteral("a")}), row({12.5, QStringLiteral("b")})},
                    "Невірний формат таблиці.", "Рядок 2, стовпець 1"},
        BadWorkbook{"NameOutsideTheCodePage", "REGIONS", {row({1.0, QStringLiteral("Область 東")})},
                    "Невірний формат таблиці.", "Рядок 1, стовпець 2"},
        BadWorkbook{"DuplicateCodes", "REGIONS", {row({1.0, QStringLiteral("a")}), row({1.0, QStringLiteral("b")})},
                    "Помилка при поповненні бази даних!", "PK_REGIONS"}),
    [](const auto& info) { return std::string(info.param.name); });

// With four No answers, the chooser is never called and stage 3 fails with no workbook chosen.
// kNothingChosen is the last message, every queued answer is used, and no log file is written.
TEST(ReplenishChoices, DecliningEveryTableEndsTheRunWithNothingChanged)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    const QMap<QString, Rows> before = addressRows(fx);
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    for (int i = 0; i < 4; ++i) messages.answerNext(widgets::Answer::No, QStringLiteral("Заповнити таблицю "));
    QTemporaryDir logDir;
    tools::ToolDialogs dialogs(QString::fromUtf8(replenish::text::kCaption), false);
    bool asked = false;
    replenish::Replenish r(dialogs, logDir.path(), [&](const replenish::AddressTable&) {
        asked = true;
        return QString();
    });
    SilentView view;
    EXPECT_FALSE(r.run(view));
    EXPECT_EQ(r.failedStage(), 3);
    EXPECT_FALSE(asked);
    EXPECT_EQ(messages.pendingAnswers(), 0);
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Жодна з таблиць не була поповнена."));
    EXPECT_FALSE(QFile::exists(logDir.filePath(QStringLiteral("ERROR_IMP.LOG"))));
    EXPECT_EQ(addressRows(fx), before);
}

// Runs the built program from TX_STAGE_DIR as a separate, unattended process.
TEST(ReplenishProgram, UnattendedRunFillsExactlyTheTablesGiven)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    {
        fb::Attachment a = fb::Attachment::attach(fx.userParams());
        a.executeImmediate(QStringLiteral("INSERT INTO REGIONS (CODE, NAME) VALUES (9, 'Стара область')"));
    }
    QTemporaryDir books;
    const QString districts = books.filePath(QStringLiteral("districts.xlsx"));
    writeWorkbook(districts, {row({4.0, QStringLiteral("Новий район")})});
    const QMap<QString, Rows> before = addressRows(fx);
    const QString program = QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR")) + QStringLiteral("/Utils/replenish");
    QProcess p;
    // Only --districts is given, so DISTRICTS becomes the one workbook row, REGIONS keeps its
    // seeded row 9 and the other tables are untouched.
    p.start(program, {QStringLiteral("--yes"), QStringLiteral("--districts"), districts});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    {
        fb::Attachment a = fb::Attachment::attach(fx.userParams());
        fb::Transaction tr(a);
        tr.start();
        EXPECT_EQ(fb::selectValue(tr, QStringLiteral("SELECT LIST(CODE || ':' || NAME) FROM DISTRICTS")).toString(),
                  QStringLiteral("4:Новий район"));
    }
    // take removes DISTRICTS, so the remaining tables can be compared with the snapshot without
    // it.
    QMap<QString, Rows> after = addressRows(fx);
    EXPECT_EQ(after.take(QStringLiteral("DISTRICTS")), (Rows{row({4, QStringLiteral("Новий район")})}));
    QMap<QString, Rows> others = before;
    others.remove(QStringLiteral("DISTRICTS"));
    EXPECT_EQ(after, others);
    EXPECT_TRUE(others.value(QStringLiteral("REGIONS")).contains(row({9, QStringLiteral("Стара область")})));

    // With --yes alone every table is skipped, so stage 3 fails with exit code 1 and
    // kNothingChosen on standard error.
    p.start(program, {QStringLiteral("--yes")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("Жодна з таблиць не була поповнена.")));

    // An option without its file and an option that no table has are both expected to end with 2,
    // apart from the 0 and 1 of a run.
    p.start(program, {QStringLiteral("--yes"), QStringLiteral("--streets")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    p.start(program, {QStringLiteral("--yes"), QStringLiteral("--towns"), districts});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
}

// The old binary format, written by the office suite from a workbook the
// test made (skipped where the suite is not installed).
class ReplenishBinaryWorkbook : public ReplenishRun {
protected:
    // Skipped when soffice is not on the path.
    void SetUp() override
    {
        office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty()) GTEST_SKIP() << "no office suite to write .xls files";
        open(ToolFixture::Mode::Embedded);
    }

    void giveBinary(const QString& table, const Rows& rows)
    {
        const QString xlsx = books.filePath(table + QStringLiteral(".xlsx"));
        writeWorkbook(xlsx, rows);
        QProcess p;
        // Converts headlessly, with the profile folder inside books, and writes the .xls next to
        // the .xlsx under the same base name.
        p.start(office, {QStringLiteral("--headless"),
                         QStringLiteral("-env:UserInstallation=file://") + books.filePath(QStringLiteral("profile")),
                         QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), books.path(),
                         xlsx});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString xls = books.filePath(table + QStringLiteral(".xls"));
        ASSERT_TRUE(QFile::exists(xls)) << p.readAllStandardError().toStdString();
        chosen[table] = xls;
    }

    QString office;
};

TEST_F(ReplenishBinaryWorkbook, FillsTheTableAndRefusesATextCode)
{
    // The name 150.0 comes back from FreeXL as a number and is stored as "150".
    giveBinary(QStringLiteral("CITIES"), {row({3.0, 1.0, QStringLiteral("м. Ірпінь")}), row({3.0, 2.0, 150.0})});
    ASSERT_TRUE(runReplenish()) << log.join(u'\n').toStdString();
    EXPECT_EQ(tableRows(QStringLiteral("CITIES")),
              (Rows{row({3, 1, QStringLiteral("м. Ірпінь")}), row({3, 2, QStringLiteral("150")})}));

    // Clears the shown messages and the choices so the second run is judged on its own; that run
    // gives only REGIONS, with a text in its code column.
    messages.reset();
    chosen.clear();
    giveBinary(QStringLiteral("REGIONS"), {row({QStringLiteral("перша"), QStringLiteral("Київська")})});
    const QMap<QString, Rows> before = addressRows(*fx);
    EXPECT_FALSE(runReplenish());
    EXPECT_EQ(shownTexts(widgets::MessageKind::Stop), QStringList{QStringLiteral("Невірний формат таблиці.")});
    EXPECT_EQ(addressRows(*fx), before);
}

// The same bytes are written under both extensions, so each reader is tried; each fails when
// opening, and the run stops with kFillFailed and changes nothing.
TEST_F(ReplenishRun, AFileThatIsNoWorkbookStopsTheRun)
{
    open(ToolFixture::Mode::Embedded);
    const QMap<QString, Rows> before = addressRows(*fx);
    for (const QString& name : {QStringLiteral("broken.xls"), QStringLiteral("broken.xlsx")}) {
        QFile file(books.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 not really a workbook");
        file.close();
        // Only STREETS is given, and each pass replaces its path; the other tables are declined.
        chosen[QStringLiteral("STREETS")] = file.fileName();
        messages.reset();
        EXPECT_FALSE(runReplenish());
        EXPECT_EQ(shownTexts(widgets::MessageKind::Stop), QStringList{QStringLiteral("Помилка при поповненні бази даних!")})
            << name.toStdString();
        EXPECT_EQ(addressRows(*fx), before);
    }
}
