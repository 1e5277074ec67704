// The archive manager on a work database of its own.

#include "platform/fb/Statement.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "db/testing/TestDatabase.h"
#include "tools/common/ZipArchive.h"
#include "tools/common/testing/ToolFixture.h"
#include "tools/vault/ArchiveNaming.h"
#include "tools/vault/Vault.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using tools::testing::ToolFixture;
using widgets::Answer;
using widgets::MessageKind;

namespace {

// Each test gets its own embedded database fixture. The scripted message service is installed for
// the test's lifetime. The Vault's clock returns the today field, which starts at 2024-03-05.
class VaultTest : public ::testing::Test {
protected:
    void SetUp() override { fx = std::make_unique<ToolFixture>(ToolFixture::Mode::Embedded); }

    std::unique_ptr<vault::Vault> makeVault()
    {
        // The clock lambda reads today on each call, so a test can move the date between packs.
        auto v = std::make_unique<vault::Vault>(dialogs, [this] { return today; });
        EXPECT_TRUE(v->start());
        return v;
    }

    // Opens a fresh attachment each time, so the count sees committed rows only, including those
    // brought back by a restore.
    int markRows()
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        fb::Transaction tr(a);
        return fb::selectValue(tr, QStringLiteral("select count(*) from MARK")).toInt();
    }
    void addMark()
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        fb::Transaction tr(a);
        fb::execute(tr, QStringLiteral("insert into MARK values (1)"));
        // The commit is needed for the row to go into the next pack and to be seen by markRows.
        tr.commit();
    }
    QString archiveFolder() const { return fx->folder() + QStringLiteral("/ARCHIVE_ZNT"); }

    std::unique_ptr<ToolFixture> fx;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    tools::ToolDialogs dialogs{QString::fromUtf8(vault::text::kCaption), false};
    QDate today{2024, 3, 5};
};

} // namespace

TEST_F(VaultTest, PacksTodaysArchiveThatOtherArchiversAcceptAndListsIt)
{
    auto v = makeVault();
    EXPECT_TRUE(v->archives().isEmpty());
    // A file whose name isn't an archive name must stay out of archives() both before and after
    // the pack.
    QFile(archiveFolder() + QStringLiteral("/abc123db.zip")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(v->pack());
    EXPECT_EQ(v->archives(), QStringList{"240305db.zip"});
    const QString archive = archiveFolder() + QStringLiteral("/240305db.zip");
    EXPECT_EQ(tools::zipMemberNames(archive), QStringList{"240305db.gdb"});
    // Checks the archive with the external unzip tool, which must be on PATH for this line to
    // pass.
    EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0);
    EXPECT_EQ(messages.last()->text, QStringLiteral("БД Vavezeruv була успішно архівована"));
    // Counting hidden files too, exactly the stray file and the new archive remain, so no
    // temporary files are left behind.
    EXPECT_EQ(QDir(archiveFolder()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no leftovers
}

// The MARK table is created between the packs so the replaced archive's bytes must differ from the
// first one.
TEST_F(VaultTest, PackingTwiceADayAsksAndNoKeepsTheFirstArchive)
{
    auto v = makeVault();
    ASSERT_TRUE(v->pack());
    const QByteArray first = ToolFixture::contents(archiveFolder() + QStringLiteral("/240305db.zip"));
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        a.executeImmediate(QStringLiteral("create table MARK (ID integer)"));
    }
    // Scripts a No for the next question, which carries the replace-today text. pack then returns
    // false and the first archive's bytes must be unchanged.
    messages.answerNext(Answer::No, QString::fromUtf8(vault::text::kReplaceToday));
    EXPECT_FALSE(v->pack());
    EXPECT_EQ(ToolFixture::contents(archiveFolder() + QStringLiteral("/240305db.zip")), first);
    messages.answerNext(Answer::Yes, QString::fromUtf8(vault::text::kReplaceToday));
    EXPECT_TRUE(v->pack());
    EXPECT_NE(ToolFixture::contents(archiveFolder() + QStringLiteral("/240305db.zip")), first);
    EXPECT_TRUE(messages.failures().isEmpty());
}

// The three states are 240305 with 0 MARK rows, 240306 with 1 row, and the live database with 2
// rows. Each restore must bring back exactly its own archive's count.
TEST_F(VaultTest, RestoringAnOlderArchiveNamesTheNewerOneAndBringsItsRowsBack)
{
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        a.executeImmediate(QStringLiteral("create table MARK (ID integer)"));
    }
    auto v = makeVault();
    ASSERT_TRUE(v->pack());  // 240305: no mark rows
    addMark();
    // Moving the clock makes the next pack write 240306db.zip as a second archive instead of
    // asking to replace today's.
    today = QDate(2024, 3, 6);
    ASSERT_TRUE(v->pack());  // 240306: one
    addMark();
    ASSERT_EQ(markRows(), 2);

    // Restoring the older archive is expected to ask a question that names the newer archive.
    messages.answerNext(Answer::Yes, QStringLiteral("(Знайдено новіший архів: 240306db.zip)"));
    ASSERT_TRUE(v->restore(QStringLiteral("240305db.zip")));
    EXPECT_EQ(markRows(), 0);
    EXPECT_EQ(messages.last()->text, QStringLiteral("БД Vavezeruv була успішно відновлена"));
    messages.answerNext(Answer::Yes, QStringLiteral("з архіву цього дня"));
    ASSERT_TRUE(v->restore(QStringLiteral("240306db.zip")));
    EXPECT_EQ(markRows(), 1);
    EXPECT_TRUE(messages.failures().isEmpty());
}

TEST_F(VaultTest, ADamagedArchiveIsRefusedAndTheDatabaseStaysAsItWas)
{
    auto v = makeVault();
    ASSERT_TRUE(v->pack());
    const QString archive = archiveFolder() + QStringLiteral("/240305db.zip");
    {
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 3);
        // Overwrites 64 bytes a third of the way into the archive so that reading it fails.
        f.write(QByteArray(64, '\x5a'));
    }
    {
        fb::Attachment a = fb::Attachment::attach(fx->userParams());
        a.executeImmediate(QStringLiteral("create table MARK (ID integer)"));
    }
    messages.answerNext(Answer::Yes);
    EXPECT_FALSE(v->restore(QStringLiteral("240305db.zip")));
    EXPECT_EQ(messages.last()->text, QString::fromUtf8(vault::text::kArchiveFailed));
    // markRows runs without error, so the MARK table created after the pack still exists and the
    // database was not replaced.
    EXPECT_EQ(markRows(), 0);  // the table made after the pack is still there
}

TEST_F(VaultTest, TheArchivePartTravelsWithTheDatabaseAndAnArchiveWithoutItLeavesItAlone)
{
    auto v = makeVault();
    // The first archive is made before the arc part exists, so it holds only the database member.
    ASSERT_TRUE(v->pack());  // no archive part yet
    QDir().mkpath(fx->folder() + QStringLiteral("/arc"));
    const QString part = fx->folder() + QStringLiteral("/arc/tarvex_arc.gdb");
    ASSERT_TRUE(QFile::copy(db::testing::templatePath(db::DatabaseKind::Empty), part));
    // Makes the copied part writable by its owner.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    today = QDate(2024, 3, 6);
    ASSERT_TRUE(v->pack());
    // Once the part exists, the pack adds it under the day's "ar" member name after the database
    // member.
    EXPECT_EQ(tools::zipMemberNames(archiveFolder() + QStringLiteral("/240306db.zip")),
              (QStringList{"240306db.gdb", "240306ar.gdb"}));

    const QByteArray partBefore = ToolFixture::contents(part);
    messages.answerNext(Answer::Yes);
    ASSERT_TRUE(v->restore(QStringLiteral("240305db.zip")));
    // Restoring an archive without a part member must leave the existing part's bytes untouched.
    EXPECT_EQ(ToolFixture::contents(part), partBefore);
}

TEST_F(VaultTest, DeletingTheLastArchiveEmptiesTheList)
{
    auto v = makeVault();
    ASSERT_TRUE(v->pack());
    // The confirmation question names the archive together with its date.
    messages.answerNext(Answer::Yes, QStringLiteral("Ви впевнені, що хочете видалити архів:\r\n240305db.zip від 05.03.2024 ?"));
    ASSERT_TRUE(v->remove(QStringLiteral("240305db.zip")));
    EXPECT_TRUE(v->archives().isEmpty());
    // lastArchive also turns empty once the only archive is gone.
    EXPECT_TRUE(v->lastArchive().isEmpty());
    EXPECT_EQ(messages.last()->text, QStringLiteral("Архів видалено"));
}

// The cases are a path without the database file name, an empty path, and a non-empty server name.
// Each must make start fail with its own message.
TEST_F(VaultTest, StartStopsOnAPathWithoutTheDatabaseNameAndOnAnotherMachine)
{
    const struct { const char* server; const char* path; const char* message; } cases[] = {
        {"", "/srv/znt/work.fdb", "Помилка при створенні каталогу"},
        {"", "", "Файл БД не знайдений"},
        {"DB", "/srv/znt/Zov_Data.fdb", "Архівація можлива лише на сервері"},
    };
    for (const auto& c : cases) {
        fx->setConnectionValue(QStringLiteral("ServerName"), QString::fromUtf8(c.server));
        fx->setConnectionValue(QStringLiteral("PathToBase"), QString::fromUtf8(c.path));
        // A fresh Vault is made for each case, so start reads the connection values just set.
        vault::Vault v(dialogs);
        EXPECT_FALSE(v.start()) << c.message;
        EXPECT_EQ(messages.last()->text, QString::fromUtf8(c.message));
    }
}

// Needs a configured Firebird server and is skipped without one. The extra user attachment must
// make pack fail without leaving files.
TEST(VaultServer, AnAttachedUserStopsThePackAndNoArchiveAppears)
{
    if (!ToolFixture::serverAvailable()) GTEST_SKIP() << "no Firebird server configured";
    ToolFixture fx(ToolFixture::Mode::Server);
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installed{messages};
    tools::ToolDialogs dialogs{QString::fromUtf8(vault::text::kCaption), false};
    vault::Vault v(dialogs);
    ASSERT_TRUE(v.start());
    fb::Attachment user = fb::Attachment::attach(fx.userParams());
    EXPECT_FALSE(v.pack());
    QStringList shown;
    // Only Stop messages are collected. Both the users-attached message and the file-access
    // message must appear, in that order.
    for (const auto& m : messages.shown(MessageKind::Stop)) shown << m.text;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("До бази даних зараз підключені користувачі! Повторіть спробу пізніше."),
                                  QStringLiteral("Помилка доступу до файла БД")}));
    EXPECT_TRUE(QDir(fx.folder() + QStringLiteral("/ARCHIVE_ZNT")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    fb::Transaction tr(user);
    // The user's attachment must still work after the refused pack.
    EXPECT_NO_THROW(fb::selectValue(tr, QStringLiteral("select count(*) from RDB$DATABASE")));
}

TEST(VaultProgram, ListsOnlyArchivesAndRefusesBadArguments)
{
    ToolFixture fx(ToolFixture::Mode::Embedded);
    // Runs the built program from the stage directory given by TX_STAGE_DIR, so this test needs a
    // staged build.
    const QString program = QString::fromLocal8Bit(qgetenv("TX_STAGE_DIR")) + QStringLiteral("/Utils/vault");
    QProcess p;
    p.start(program, {QStringLiteral("--yes"), QStringLiteral("--pack")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile(fx.folder() + QStringLiteral("/ARCHIVE_ZNT/abc123db.zip")).open(QIODevice::WriteOnly);

    p.start(program, {QStringLiteral("--yes"), QStringLiteral("--list")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    // The program uses the real date, not the fixture's, so the expected line is built from
    // QDate::currentDate().
    EXPECT_EQ(lines.first(), vault::archiveFileName(QDate::currentDate()) + u'\t'
                                 + vault::archiveDateText(vault::archiveFileName(QDate::currentDate())));

    // Exit code 2 is expected both for argument errors and for deleting a name that is not listed
    // as an archive.
    const QList<QStringList> bad{{"--yes"}, {"--pack"}, {"--yes", "--restore"}, {"--yes", "--pack", "--list"},
                                 {"--yes", "--delete", "abc123db.zip"}};
    for (const QStringList& args : bad) {
        p.start(program, args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(u' ').toStdString();
    }
}
