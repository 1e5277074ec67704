// Whether an object may be taken for editing or deleted: a lock counts only
// while the program holding it is at work (its row in the session table is
// fresh). The cases with another program run against the Firebird server of
// the test run (skipped without one); the other program is its session row.

#include "ObjectBaseFixture.h"

namespace {

using widgets::Answer;
using widgets::MessageKind;

struct LockCase {
    const char* what;
    int usage;       // OBJ.USAGE_FLAG
    int holder;      // OBJ.EXECUTER_CODE
    bool otherAttachment;
    std::optional<Answer> answer; // the question about one's own lock, when it is asked
    bool free;
    bool refusedAsForeign;
};

const LockCase kCases[] = {
    {"free, others attached", 0, 2, true, {}, true, false},
    {"own lock, alone", 1, 1, false, {}, true, false},
    {"foreign lock, alone", 1, 2, false, {}, true, false},
    {"own lock, others attached, Yes", 1, 1, true, Answer::Yes, true, false},
    {"own lock, others attached, No", 1, 1, true, Answer::No, false, false},
    {"own lock, others attached, Cancel", 1, 1, true, Answer::Cancel, false, false},
    {"foreign lock, others attached", 1, 2, true, {}, false, true},
};

// Runs one case on a signed-in object base whose list shows object 7.
void check(const LockCase& c, valuation::Tdata_obj_form& objects, widgets::ScriptedMessageService& messages)
{
    SCOPED_TRACE(c.what);
    messages.reset();
    if (c.answer)
        messages.answerNext(*c.answer, QStringLiteral("Ви впевнені що хочете розблокувати запис?"));
    objects.list.openList();
    ASSERT_TRUE(objects.list.positionOn(7));
    EXPECT_EQ(objects.ObjectIsFree(), c.free);
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_TRUE(messages.failures().isEmpty());
    const auto stops = messages.shown(MessageKind::Stop);
    if (c.refusedAsForeign) {
        ASSERT_EQ(stops.size(), 1);
        // Followed by the holder as the status column's tooltip shows it.
        const QString holder = objectbase::lockHolderText(objects.list.Obj_View_Base_DSet.currentRow());
        EXPECT_TRUE(holder.contains(QStringLiteral("робоча станція: other"))) << holder.toStdString();
        EXPECT_EQ(stops[0].text, QStringLiteral("Запис коригується іншим користувачем\n") + holder);
    } else {
        EXPECT_TRUE(stops.isEmpty());
    }
    if (c.answer) {
        const auto asked = messages.shown(MessageKind::Confirmation);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, QStringLiteral("Запис може коригуватися іншим користувачем."));
        EXPECT_EQ(asked[0].description, QStringLiteral("У випадку розблокуваання такого запису може порушитися цілісність бази даних."));
    }
}

TEST_F(ObjectBaseTest, ALockLeftBehindWhileNobodyElseWorksIsIgnored)
{
    insertObject(7);
    ASSERT_EQ(znt.OtherAttachmentsCount(), 0);
    for (const LockCase& c : kCases) {
        if (c.otherAttachment)
            continue;
        exec(QStringLiteral("update OBJ set USAGE_FLAG = :U, EXECUTER_CODE = :E where ID_OBJ = 7"),
             {{"U", c.usage}, {"E", c.holder}});
        check(c, objects, messages);
    }
}

// The same stack on the server; another program shows as a fresh row of the
// session table, as a running workstation keeps it.
class ServerLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db::testing::ServerTestDatabase::serverAvailable())
            GTEST_SKIP() << "no Firebird server (scripts/test starts one)";
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        database = std::make_unique<db::testing::ServerTestDatabase>();
        znt.settings().ServerName = database->server().host;
        znt.settings().PathToBase = database->path();
        znt.settings().UserName = database->server().user;
        znt.settings().Password = database->server().password;
        ASSERT_TRUE(znt.Connect());
        ASSERT_TRUE(addressModule.OpenExecutors());
        ASSERT_TRUE(addressModule.SignIn(db::testing::kDemoAdministrator.name, db::testing::kDemoAdministrator.password));
        fb::execute(znt.transaction(), QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, DISTRICT_CODE, CITY_CODE, "
                                                      "STREET_CODE, NUMBER, EXECUTER_CODE) values (7, 1, 1, 1, 1, '1', 1)"));
        znt.commit();
    }
    void TearDown() override
    {
        objects.CloseViewObj();
        znt.Disconnect();
        qunsetenv("TX_SETTINGS_DIR");
    }
    static constexpr qint64 kOtherSession = 987654321;
    // The other program's session: fresh (at work) or gone.
    void otherProgram(bool atWork)
    {
        if (atWork)
            fb::execute(znt.transaction(), QStringLiteral("update or insert into WORK_SESSIONS (SESSION_ID, WORKSTATION, "
                                                          "STARTED_AT, LAST_SEEN) values (:S, 'other', current_timestamp, "
                                                          "current_timestamp) matching (SESSION_ID)"),
                        {{"S", kOtherSession}});
        else
            fb::execute(znt.transaction(), QStringLiteral("delete from WORK_SESSIONS where SESSION_ID = :S"), {{"S", kOtherSession}});
        znt.commit();
    }
    // A lock as the other program writes it (or a free object).
    void setLock(int usage, int holder)
    {
        fb::execute(znt.transaction(), QStringLiteral("update OBJ set USAGE_FLAG = :U, EXECUTER_CODE = :E, LOCK_SESSION = "
                                                      "iif(:U = 1, :S, null) where ID_OBJ = 7"),
                    {{"U", usage}, {"E", holder}, {"S", kOtherSession}});
        znt.commit();
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<db::testing::ServerTestDatabase> database;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    db::Tdata_znt_form znt;
    sys::DefaultSettings settings;
    addresses::Tdata_module_address_obj_form addressModule{znt, settings};
    valuation::Tdata_obj_form objects{znt, settings};
};

TEST_F(ServerLockTest, ALockCountsWhileAnotherProgramIsAttached)
{
    for (const LockCase& c : kCases) {
        otherProgram(c.otherAttachment);
        ASSERT_EQ(znt.OtherAttachmentsCount(), c.otherAttachment ? 1 : 0) << c.what;
        setLock(c.usage, c.holder);
        check(c, objects, messages);
    }
}

TEST_F(ServerLockTest, AnObjectLockedByAnotherExecutorIsNotDeleted)
{
    fb::Attachment other = database->attach();
    otherProgram(true);
    setLock(1, 2);
    objects.list.openList();
    ASSERT_TRUE(objects.list.positionOn(7));
    EXPECT_FALSE(objects.list.deleteCurrent());
    EXPECT_TRUE(messages.last()->text.startsWith(QStringLiteral("Запис коригується іншим користувачем\nВиконавець: ")));
    EXPECT_EQ(fb::selectValue(znt.transaction(), QStringLiteral("select count(*) from OBJ where ID_OBJ = 7")).toInt(), 1);
    EXPECT_EQ(objects.list.currentId(), 7.0); // the row stays
    // The other workstation sees the lock this one writes when it opens the object.
    setLock(0, 2);
    objects.LastActiveViewObject = 7;
    ASSERT_TRUE(objects.OpenObjectForEdit());
    fb::Transaction tr(other);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 7")).toInt(), 1);
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select EXECUTER_CODE from OBJ where ID_OBJ = 7")).toInt(), 1);
    tr.commit();
    objects.CloseEditObj();
    fb::Transaction after(other);
    EXPECT_EQ(fb::selectValue(after, QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 7")).toInt(), 0);
}

// The other program ended without closing (killed, cut off): its session row
// is still fresh, but nothing holds its rows of WORK_SESSION_HOLDS any more.
// The lock passes at once, and the user is told whose it was.
TEST_F(ServerLockTest, ALockWhoseHolderHasJustGoneIsFreeAndSaysWhose)
{
    otherProgram(true);
    for (int slot : {1, 2})
        fb::execute(znt.transaction(), QStringLiteral("insert into WORK_SESSION_HOLDS (SESSION_ID, SLOT) values (:S, :N)"),
                    {{"S", kOtherSession}, {"N", slot}});
    fb::execute(znt.transaction(), QStringLiteral("update OBJ set USAGE_FLAG = 1, EXECUTER_CODE = 1, LOCK_SESSION = :S, "
                                                  "LOCK_TAKEN = timestamp '2026-12-13 09:15:00' where ID_OBJ = 7"),
                {{"S", kOtherSession}});
    znt.commit();
    objects.list.openList();
    ASSERT_TRUE(objects.list.positionOn(7));
    const QString tooltip = objectbase::lockHolderText(objects.list.Obj_View_Base_DSet.currentRow());
    EXPECT_EQ(tooltip, QStringLiteral("Виконавець: %1; робоча станція: other; з 13.12.2026 09:15")
                           .arg(objects.list.Obj_View_Base_DSet.value(QStringLiteral("EXECUTOR_NAME")).toString()));

    EXPECT_TRUE(objects.ObjectIsFree()) << "no question: the holder is gone";
    const auto told = messages.shown(MessageKind::Information);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].text, QStringLiteral("Програма, яка коригувала запис, завершила роботу (") + tooltip
                                + QStringLiteral("). Запис вільний."));
    EXPECT_TRUE(messages.shown(MessageKind::Stop).isEmpty());
    EXPECT_TRUE(messages.shown(MessageKind::Confirmation).isEmpty());
    EXPECT_EQ(fb::selectValue(znt.transaction(), QStringLiteral("select count(*) from WORK_SESSIONS where SESSION_ID = :S"),
                              {{"S", kOtherSession}}).toInt(), 0);
    objects.LastActiveViewObject = 7;
    ASSERT_TRUE(objects.OpenObjectForEdit());
    EXPECT_EQ(fb::selectValue(znt.transaction(), QStringLiteral("select LOCK_SESSION from OBJ where ID_OBJ = 7")).toLongLong(),
              znt.sessions().id());
    objects.CloseEditObj();
}

// The refusal and the "holder gone" note name what is known of the holder.
TEST(LockTexts, NameTheHolderAsFarAsItIsKnown)
{
    struct Case {
        const char* what;
        const char* executor;
        const char* workstation;
        QDateTime since;
        const char* refusal;
        const char* gone;
    };
    const QDateTime at(QDate(2026, 12, 13), QTime(9, 15));
    const Case cases[] = {
        {"all known", "Петренко", "WS-3", at,
         "Запис коригується іншим користувачем\nВиконавець: Петренко; робоча станція: WS-3; з 13.12.2026 09:15",
         "Програма, яка коригувала запис, завершила роботу (Виконавець: Петренко; робоча станція: WS-3; з 13.12.2026 "
         "09:15). Запис вільний."},
        {"no session row", "Петренко", "", at,
         "Запис коригується іншим користувачем\nВиконавець: Петренко; з 13.12.2026 09:15",
         "Програма, яка коригувала запис, завершила роботу (Виконавець: Петренко; з 13.12.2026 09:15). Запис вільний."},
        {"nothing known", "", "", QDateTime(), "Запис коригується іншим користувачем",
         "Програма, яка коригувала запис, завершила роботу. Запис вільний."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::LockState lock;
        lock.exists = true;
        lock.usage = 1;
        lock.executorName = QString::fromUtf8(c.executor);
        lock.workstation = QString::fromUtf8(c.workstation);
        lock.since = c.since;
        EXPECT_EQ(objectbase::lockedByOtherText(lock), QString::fromUtf8(c.refusal));
        EXPECT_EQ(objectbase::holderGoneText(lock), QString::fromUtf8(c.gone));
    }
}

} // namespace
