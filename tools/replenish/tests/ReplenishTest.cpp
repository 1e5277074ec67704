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
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tools::testing::ToolFixture;
using Rows = QList<QVariantList>;

namespace {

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
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                sheet.setNumber(r + 1, c + 1, v.toDouble());
            else
                sheet.setText(r + 1, c + 1, v.toString());
        }
    book.saveAs(path);
}

class ReplenishTest : public ::testing::TestWithParam<ToolFixture::Mode> {
protected:
    void SetUp() override
    {
        if (GetParam() == ToolFixture::Mode::Server && !ToolFixture::serverAvailable())
            GTEST_SKIP() << "no Firebird server configured";
        fx = std::make_unique<ToolFixture>(GetParam());
        execute(QStringLiteral("INSERT INTO DISTRICTS (CODE, NAME) VALUES (7, 'Старий район')"));
        execute(QStringLiteral("INSERT INTO CITIES (DISTRICT_CODE, CODE, NAME) VALUES (7, 1, 'Старе місто')"));
    }

    // A workbook for `table` in the run's folder; the run will be given it.
    void give(const QString& table, const Rows& rows)
    {
        const QString path = books.filePath(table + QStringLiteral(".xlsx"));
        writeWorkbook(path, rows);
        chosen[table] = path;
    }

    // Answers "Заповнити таблицю …?" Yes for the tables given a workbook.
    bool runReplenish()
    {
        for (const replenish::AddressTable& t : replenish::addressTables())
            messages.answerNext(chosen.contains(t.table) ? widgets::Answer::Yes : widgets::Answer::No,
                                QStringLiteral("Заповнити таблицю ") + t.caption);
        tools::ToolDialogs dialogs(QString::fromUtf8(replenish::text::kCaption), false);
        replenish::Replenish r(dialogs, logDir.path(),
                               [this](const replenish::AddressTable& t) { return chosen.value(t.table); });
        const bool ok = r.run(view);
        failedStage = r.failedStage();
        log = r.log().lines();
        return ok;
    }

    void execute(const QString& sql)
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        a.executeImmediate(sql);
    }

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

    QString logFile() const { return logDir.filePath(QStringLiteral("ERROR_IMP.LOG")); }

    std::unique_ptr<ToolFixture> fx;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    QTemporaryDir logDir, books;
    QMap<QString, QString> chosen;
    SilentView view;
    int failedStage = 0;
    QStringList log;
};

QVariantList row(std::initializer_list<QVariant> values) { return QVariantList(values); }

} // namespace

TEST_P(ReplenishTest, EachChosenTableIsReplacedByTheWorkbookRowsAndTheOthersStay)
{
    // 12.0 is the whole number 12; columns past the table's are not read; a
    // name written as a number is stored as its text.
    give(QStringLiteral("DISTRICTS"), {row({12.0, QStringLiteral("Броварський"), QStringLiteral("зайве")}),
                                       row({3.0, 2024.0})});
    give(QStringLiteral("STREETS"), {row({12.0, 1.0, 5.0, QStringLiteral("вул. Шевченка")})});
    const Rows citiesBefore = tableRows(QStringLiteral("CITIES"));

    ASSERT_TRUE(runReplenish()) << log.join(u'\n').toStdString();
    EXPECT_EQ(tableRows(QStringLiteral("DISTRICTS")),
              (Rows{row({3, QStringLiteral("2024")}), row({12, QStringLiteral("Броварський")})}));
    EXPECT_EQ(tableRows(QStringLiteral("STREETS")), (Rows{row({12, 1, 5, QStringLiteral("вул. Шевченка")})}));
    EXPECT_EQ(tableRows(QStringLiteral("CITIES")), citiesBefore);
    EXPECT_EQ(shownTexts(widgets::MessageKind::Information),
              QStringList{QStringLiteral("База даних була поповнена успішно.")});
    EXPECT_EQ(view.progress, 100);
    EXPECT_FALSE(QFile::exists(logFile()));
    EXPECT_EQ(QDir(fx->folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Zov_Data.fdb")});
    EXPECT_TRUE(messages.failures().isEmpty());
}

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
    EXPECT_FALSE(QFile::exists(logFile()));
    EXPECT_EQ(tableRows(QStringLiteral("DISTRICTS")), before);
    EXPECT_FALSE(QFile::exists(tools::DatabaseHold::markerPath(fx->databasePath())));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReplenishTest,
                         ::testing::Values(ToolFixture::Mode::Embedded, ToolFixture::Mode::Server),
                         [](const auto& info) {
                             return info.param == ToolFixture::Mode::Server ? "Server" : "Embedded";
                         });
