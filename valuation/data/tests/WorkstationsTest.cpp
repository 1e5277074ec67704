// Several workstations on one database through the test server, each signed
// in with an ordinary login of its own (made by the test, dropped after): the
// object lock, sessions that go silent, refused stale saves and the one
// commit of a save. One administrator case signs in as the server's
// administrator. Skipped without a server.

#include "db/connection/DataZnt.h"
#include "db/testing/TestDatabase.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Statement.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "reference/data/DataNdi.h"
#include "valuation/data/DataObj.h"
#include "valuation/testing/DemoLetters.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

using valuation::testing::ObjectSpec;
using widgets::MessageKind;

constexpr double kObject = 100;
const QString kLockedByOther = QStringLiteral("Запис коригується іншим користувачем");

// One running program: the connection, reference and object modules.
struct Workstation {
    // Fills the connection settings from the test server and the given login before Connect. The
    // executor code is set even when the connection fails, but the reference and object modules
    // are built only on success, so a caller checks connected before touching ndi or obj. The
    // default timeout is 120 s; the silent-holder test passes 2 so that a session left unrefreshed
    // for a little over two seconds counts as gone.
    Workstation(const db::testing::ServerTestDatabase& database, const QString& user, const QString& password,
                int executor, int timeoutSeconds = 120)
    {
        znt.settings().ServerName = database.server().host;
        znt.settings().PathToBase = database.path();
        znt.settings().UserName = user;
        znt.settings().Password = password;
        znt.settings().SessionTimeoutSeconds = timeoutSeconds;
        connected = znt.Connect();
        znt.CurrentExecutorCode = executor;
        if (!connected) return;
        // The reference module is built and its tables prepared before the object module, which
        // then receives it through setReferenceModule.
        ndi = std::make_unique<reference::Tdata_ndi_form>(znt);
        ndi->PrepareTables();
        obj = std::make_unique<valuation::Tdata_obj_form>(znt, settings);
        obj->setReferenceModule(ndi.get());
    }
    // Editing is closed while the connection is still up, then both modules are dropped before
    // Disconnect; obj is null when Connect failed, hence the guard.
    ~Workstation()
    {
        if (obj) obj->CloseEditObj();
        obj.reset();
        ndi.reset();
        znt.Disconnect();
    }
    // What the list decides for the object (may ask).
    bool mayTake(double id)
    {
        // The list is reopened on every call so the row read is current, and && asks ObjectIsFree
        // only when the row is found; a refusal there may show a Stop message, which the tests
        // read through stops().
        obj->list.openList();
        return obj->list.positionOn(id) && obj->ObjectIsFree();
    }
    bool open(double id)
    {
        // OpenObjectForEdit takes its object from LastActiveViewObject, so the id is set first.
        obj->LastActiveViewObject = id;
        return obj->OpenObjectForEdit();
    }
    // Reads through this workstation's own transaction, so it shows what that connection sees and
    // not what the administrator's attachment sees.
    QVariant db(const QString& sql) { return fb::selectValue(znt.transaction(), sql); }

    db::Tdata_znt_form znt;
    sys::DefaultSettings settings;
    std::unique_ptr<reference::Tdata_ndi_form> ndi;
    std::unique_ptr<valuation::Tdata_obj_form> obj;
    // Stays false when Connect fails; ndi and obj are then null.
    bool connected = false;
};

class WorkstationsTest : public ::testing::Test {
protected:
    // The skip comes first, so on a machine without a server database stays null and TearDown does
    // nothing. Object 100 with its two letters is inserted and committed through the
    // administrator's attachment before either ordinary login exists.
    void SetUp() override
    {
        if (!db::testing::ServerTestDatabase::serverAvailable())
            GTEST_SKIP() << "no Firebird server (scripts/test starts one)";
        // Anything that reads TX_SETTINGS_DIR then uses the fixture's temporary directory, which
        // is removed along with the fixture.
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        database = std::make_unique<db::testing::ServerTestDatabase>();
        ObjectSpec object;
        object.id = kObject;
        object.letters = {valuation::testing::demoHouse(), valuation::testing::demoShed()};
        admin = std::make_unique<fb::Attachment>(database->attach());
        fb::ScopedTransaction tr(*admin);
        valuation::testing::insertObject(tr, object);
        tr.commit();
        first = std::make_unique<db::testing::ServerLogin>(*database, QStringLiteral("TXWSA"));
        second = std::make_unique<db::testing::ServerLogin>(*database, QStringLiteral("TXWSB"));
    }
    void TearDown() override
    {
        // A skipped SetUp leaves database null and nothing else made.
        if (!database) return;
        // The workstations go first, so each disconnects while its login still exists; the
        // administrator's attachment and both logins are released after them.
        a.reset();
        b.reset();
        admin.reset();
        first.reset();
        second.reset();
        qunsetenv("TX_SETTINGS_DIR");
    }
    // The two ordinary workstations: executor 1 on A, executor 2 on B.
    void startBoth(int timeoutSeconds = 120)
    {
        a = std::make_unique<Workstation>(*database, first->user(), first->password(), 1, timeoutSeconds);
        b = std::make_unique<Workstation>(*database, second->user(), second->password(), 2, timeoutSeconds);
        // The message joins the failures the scripted message service recorded, so a refused
        // sign-in shows why; being in a helper, the assert returns only from startBoth.
        ASSERT_TRUE(a->connected && b->connected) << messages.failures().join(QLatin1Char('\n')).toStdString();
    }
    // A statement of a third program (the administrator's attachment), committed.
    void elsewhere(const QString& sql)
    {
        // Committed before returning, so the change is already in the database when a workstation
        // next reads or saves.
        fb::ScopedTransaction tr(*admin);
        fb::execute(tr, sql);
        tr.commit();
    }
    QVariant stored(const QString& sql)
    {
        // Each call opens its own transaction on the administrator's attachment.
        fb::ScopedTransaction tr(*admin);
        return fb::selectValue(tr, sql);
    }
    // The session holding object 100's lock; tests compare it with a workstation's
    // sessions().id(), and it reads 0 once the administrator has unlocked.
    qint64 lockSession() { return stored(QStringLiteral("select LOCK_SESSION from OBJ where ID_OBJ = 100")).toLongLong(); }
    QStringList stops()
    {
        QStringList texts;
        // Only Stop messages shown since the last messages.reset() are collected, which is why
        // tests reset before the step they check.
        for (const auto& m : messages.shown(MessageKind::Stop)) texts << m.text;
        return texts;
    }

    QTemporaryDir settingsDir;
    widgets::ScriptedMessageService messages;
    // Declared after messages so it is destroyed first; the scripted service stays installed for
    // the fixture's whole life, workstations included.
    widgets::ScopedMessageService installMessages{messages};
    std::unique_ptr<db::testing::ServerTestDatabase> database;
    std::unique_ptr<fb::Attachment> admin;
    std::unique_ptr<db::testing::ServerLogin> first, second;
    // Declared last, so these are destroyed before the logins and the database even when TearDown
    // is not reached.
    std::unique_ptr<Workstation> a, b;
};

TEST_F(WorkstationsTest, OrdinaryLoginsSeeEachOtherAndHonourTheLock)
{
    a = std::make_unique<Workstation>(*database, first->user(), first->password(), 1);
    ASSERT_TRUE(a->connected);
    // A alone: the administrator's attachment from SetUp is present yet not counted.
    EXPECT_EQ(a->znt.OtherAttachmentsCount(), 0) << "the administrator's bare attachment runs no program";
    b = std::make_unique<Workstation>(*database, second->user(), second->password(), 2);
    ASSERT_TRUE(b->connected);
    // Each now counts exactly the other.
    EXPECT_EQ(a->znt.OtherAttachmentsCount(), 1);
    EXPECT_EQ(b->znt.OtherAttachmentsCount(), 1);

    ASSERT_TRUE(a->mayTake(kObject));
    ASSERT_TRUE(a->open(kObject));
    // The lock row records A's session.
    EXPECT_EQ(lockSession(), a->znt.sessions().id());
    EXPECT_FALSE(b->mayTake(kObject));
    // The refusal names the holder as the list's tooltip does.
    const QString refusal = objectbase::lockedByOtherText(b->znt.objectLock().read(kObject));
    // Exactly one Stop message, the same text the list builds from the lock as B reads it.
    EXPECT_EQ(stops(), QStringList{refusal});
    EXPECT_TRUE(refusal.startsWith(objectbase::kLockedByOther + QStringLiteral("\nВиконавець: ")));
    EXPECT_TRUE(refusal.contains(QStringLiteral("; робоча станція: ") + db::WorkSessions::workstationName() + QStringLiteral("; з ")));
    // B's open is refused by the database, and the lock below still shows A.
    EXPECT_FALSE(b->open(kObject)) << "taking it anyway is refused by the database";
    EXPECT_EQ(lockSession(), a->znt.sessions().id());

    b->znt.Disconnect();
    // The count drops back to 0 without waiting for any timeout.
    EXPECT_EQ(a->znt.OtherAttachmentsCount(), 0) << "a clean exit removes the session";
}

TEST_F(WorkstationsTest, OfTwoTakersExactlyOneGetsTheObject)
{
    startBoth();
    // Both read the object free, as two workstations at the same moment do.
    ASSERT_TRUE(a->mayTake(kObject));
    // Both pass the list check before either opens, so the race is decided only when they open.
    ASSERT_TRUE(b->mayTake(kObject));
    // The messages from the two checks are cleared, so only the loser's refusal is counted.
    messages.reset();
    EXPECT_TRUE(b->open(kObject));
    EXPECT_FALSE(a->open(kObject));
    EXPECT_EQ(stops(), QStringList{objectbase::lockedByOtherText(a->znt.objectLock().read(kObject))})
        << "the loser is told as if it had found the object taken";
    EXPECT_EQ(lockSession(), b->znt.sessions().id());
    // The loser is left with nothing open.
    EXPECT_FALSE(a->obj->isObjectOpen());

    // A taker that meets the other's unfinished save (its row held, not yet
    // committed) loses at once instead of waiting.
    b->obj->CloseEditObj();
    // B takes the lock directly as executor 2 after closing its edit.
    ASSERT_TRUE(b->znt.objectLock().take(kObject, 2));
    {
        dataset::UnitOfWork saving(b->znt.transaction());
        // Inside B's unit of work the lock row is held but not committed; A's take must return
        // false at once and not block on it.
        ASSERT_TRUE(b->znt.objectLock().confirmHeld(kObject));
        EXPECT_FALSE(a->znt.objectLock().take(kObject, 1));
    }
    // After the unit of work ends, B still holds the lock.
    EXPECT_EQ(lockSession(), b->znt.sessions().id());
}

TEST_F(WorkstationsTest, ASilentHoldersLockFreesAfterTheTimeoutAndItsCloseLeavesTheNewHolder)
{
    // A 2-second timeout for both sessions.
    startBoth(2);
    ASSERT_TRUE(a->open(kObject));
    ASSERT_TRUE(a->obj->Obj_Main_DSet.locate(QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("А")));
    EXPECT_FALSE(b->mayTake(kObject));
    messages.reset();

    // A stops refreshing its session (hung, killed, cut off); B keeps its own.
    QThread::msleep(2600);
    // B refreshes so that only A's session lapses.
    ASSERT_TRUE(b->znt.touchSession());
    EXPECT_EQ(b->znt.OtherAttachmentsCount(), 0);
    EXPECT_TRUE(b->mayTake(kObject)) << "a lock whose session is gone counts as free";
    ASSERT_TRUE(b->open(kObject));
    EXPECT_EQ(lockSession(), b->znt.sessions().id());

    // A comes back: its save is refused and its close leaves B's lock alone.
    const int floors = stored(QStringLiteral("select FLOORS_FACT from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'")).toInt();
    // A refreshes its session, so the refusal that follows comes from the lost lock and not from a
    // lapsed session.
    ASSERT_TRUE(a->znt.touchSession());
    a->obj->Obj_Main_DSet.edit();
    a->obj->Obj_Main_DSet.field(QStringLiteral("FLOORS_FACT")).setValue(floors + 2);
    a->obj->Obj_Main_DSet.post();
    // SaveObjectChanges still returns true; the refusal shows only as the lost-lock message and
    // the rows left pending.
    EXPECT_TRUE(a->obj->SaveObjectChanges());
    EXPECT_EQ(stops(), QStringList{valuation::lockLostText(kObject)});
    EXPECT_TRUE(a->obj->hasPendingChanges());
    EXPECT_EQ(stored(QStringLiteral("select FLOORS_FACT from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'")).toInt(), floors);
    a->obj->CancelObjectChanges();
    a->obj->CloseEditObj();
    // A's close leaves USAGE_FLAG at 1 and the lock with B.
    EXPECT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 100")).toInt(), 1);
    EXPECT_EQ(lockSession(), b->znt.sessions().id());
    b->obj->CloseEditObj();
    // Only the holder's close clears the flag.
    EXPECT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 100")).toInt(), 0);
}

TEST_F(WorkstationsTest, AStaleRowIsRefusedWithItsMessageAndNothingWritten)
{
    startBoth();
    ASSERT_TRUE(a->open(kObject));
    // Another program (say a maintenance tool) rewrote the letter meanwhile.
    elsewhere(QStringLiteral("update OBJECTS set VOLUME = 333 where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'"));
    dataset::Dataset& letters = a->obj->Obj_Main_DSet;
    ASSERT_TRUE(letters.locate(QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("А")));
    letters.edit();
    letters.field(QStringLiteral("FLOORS_FACT")).setValue(2);
    letters.post();
    // As above, the refused save still returns true.
    EXPECT_TRUE(a->obj->SaveObjectChanges());
    EXPECT_EQ(stops(), QStringList{QStringLiteral("Об'єкт 100, літера А: запис змінено на іншій робочій станції після того, "
                                                  "як його було прочитано. Зміни не записано.")});
    EXPECT_TRUE(a->obj->hasPendingChanges()) << "the rows stay pending";
    EXPECT_EQ(stored(QStringLiteral("select VOLUME from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'")).toDouble(), 333.0);
    EXPECT_NE(stored(QStringLiteral("select FLOORS_FACT from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'")).toInt(), 2);
}

// A save whose letters or object another program changed writes nothing,
// not even the element rows that come first.
TEST_F(WorkstationsTest, ARefusedSaveLeavesNoElementRowWritten)
{
    struct Case {
        const char* where;
        const char* change; // what the other program commits meanwhile
    };
    const Case cases[] = {
        {"letters", "update OBJECTS set PERIMETER = 41 where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'"},
        {"object", "update OBJ set INVENT_CODE = 'І-99' where ID_OBJ = 100"},
    };
    startBoth();
    // Each case opens afresh and ends with cancel and close, so the next case starts from a closed
    // object.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        messages.reset();
        ASSERT_TRUE(a->open(kObject));
        ASSERT_TRUE(a->obj->Obj_Main_DSet.locate(QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("А")));
        dataset::Dataset& walls = *a->obj->groups[1];
        ASSERT_FALSE(walls.isEmpty());
        // The sum over all of object 100's element rows; a written wear change of +7 would move
        // it.
        const QString elementWear = QStringLiteral("select sum(WEAR_PERCENTAGE) from OBJECT_ELEMENTS where ID_OBJ = 100");
        const double wearBefore = stored(elementWear).toDouble();
        walls.first();
        walls.edit();
        walls.field(QStringLiteral("WEAR_PERCENTAGE")).setValue(walls.field(QStringLiteral("WEAR_PERCENTAGE")).asDouble() + 7);
        walls.post();
        a->obj->Obj_Main_DSet.edit();
        a->obj->Obj_Main_DSet.field(QStringLiteral("FLOORS_FACT")).setValue(3);
        a->obj->Obj_Main_DSet.post();
        a->obj->Obj_Base_DSet.edit();
        a->obj->Obj_Base_DSet.field(QStringLiteral("REESTR_CODE")).setValue(QStringLiteral("R-1"));
        a->obj->Obj_Base_DSet.post();
        // Element, letter and object rows are all pending before the other program commits.
        ASSERT_TRUE(walls.hasPendingChanges());

        elsewhere(QString::fromUtf8(c.change));
        EXPECT_TRUE(a->obj->SaveObjectChanges());
        // Exactly one refusal per case.
        ASSERT_EQ(stops().size(), 1);
        EXPECT_EQ(stored(elementWear).toDouble(), wearBefore) << "no element row was written";
        EXPECT_TRUE(walls.hasPendingChanges());
        EXPECT_EQ(stored(QStringLiteral("select REESTR_CODE from OBJ where ID_OBJ = 100")).toString(), QStringLiteral("Р-1"));
        // Cancelling drops the pending rows, so the next open reads the committed state.
        a->obj->CancelObjectChanges();
        a->obj->CloseEditObj();
    }
}

TEST_F(WorkstationsTest, ASaveIsOneCommitThatTheOtherWorkstationSeesWhole)
{
    startBoth();
    ASSERT_TRUE(a->open(kObject));
    dataset::Dataset& walls = *a->obj->groups[1];
    ASSERT_TRUE(a->obj->Obj_Main_DSet.locate(QStringLiteral("OBJ_SUB_CODE"), QStringLiteral("А")));
    walls.first();
    const double wear = walls.field(QStringLiteral("WEAR_PERCENTAGE")).asDouble() + 5;
    walls.edit();
    walls.field(QStringLiteral("WEAR_PERCENTAGE")).setValue(wear);
    walls.post();
    // The save succeeds: no Stop message and nothing left pending.
    ASSERT_TRUE(a->obj->SaveObjectChanges());
    EXPECT_TRUE(stops().isEmpty()) << stops().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(a->obj->hasPendingChanges());
    // B reads what A's one commit wrote: the element and the totals it moved.
    const double letterInvent = a->obj->Obj_Main_DSet.value(QStringLiteral("INVENT_PRICE")).toDouble();
    EXPECT_EQ(b->db(QStringLiteral("select INVENT_PRICE from OBJECTS where ID_OBJ = 100 and OBJ_SUB_CODE = 'А'")).toDouble(),
              letterInvent);
    EXPECT_EQ(b->db(QStringLiteral("select INVENT_PRICE_ALL from OBJ where ID_OBJ = 100")).toDouble(),
              a->obj->Obj_Base_DSet.value(QStringLiteral("INVENT_PRICE_ALL")).toDouble());
    // A second change saves again from the re-read rows.
    walls.edit();
    // The second edit starts from the rows re-read after the first save, so a save that left them
    // stale would be refused here.
    walls.field(QStringLiteral("WEAR_PERCENTAGE")).setValue(wear + 1);
    walls.post();
    ASSERT_TRUE(a->obj->SaveObjectChanges());
    EXPECT_TRUE(stops().isEmpty()) << stops().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(a->obj->hasPendingChanges());
}

TEST_F(WorkstationsTest, TheAdministratorReleasesALiveLock)
{
    startBoth();
    ASSERT_TRUE(a->open(kObject));
    // The administrator's workstation signs in as the server's administrator.
    Workstation boss(*database, database->server().user, database->server().password, 1);
    ASSERT_TRUE(boss.connected);
    boss.obj->list.openList();
    ASSERT_TRUE(boss.obj->list.positionOn(kObject));
    // The list's current row carries the holder text, starting with the 11 characters of the
    // executor label.
    EXPECT_EQ(objectbase::lockHolderText(boss.obj->Obj_View_Base_DSet.currentRow()).left(11), QStringLiteral("Виконавець:"));
    EXPECT_TRUE(objectbase::lockHolderText(boss.obj->Obj_View_Base_DSet.currentRow()).contains(QStringLiteral("робоча станція: ")));
    // The queued Yes answers the unlock confirmation; pendingAnswers() reaching 0 below proves the
    // question was asked.
    messages.answerNext(widgets::Answer::Yes, QStringLiteral("Ви впевнені що хочете розблокувати запис?"));
    boss.obj->list.unlockCurrent();
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 100")).toInt(), 0);
    // Unlocking clears both the flag and the session, and the list row's holder text becomes
    // empty.
    EXPECT_EQ(lockSession(), 0);
    EXPECT_TRUE(objectbase::lockHolderText(boss.obj->Obj_View_Base_DSet.currentRow()).isEmpty());
    // B may take it now; A's next save learns that it lost the object.
    EXPECT_TRUE(b->open(kObject));
    a->obj->Obj_Base_DSet.edit();
    a->obj->Obj_Base_DSet.field(QStringLiteral("REESTR_CODE")).setValue(QStringLiteral("R-2"));
    a->obj->Obj_Base_DSet.post();
    EXPECT_TRUE(a->obj->SaveObjectChanges());
    // A's next save learns of the loss only by being refused.
    EXPECT_EQ(stops(), QStringList{valuation::lockLostText(kObject)});
    EXPECT_EQ(stored(QStringLiteral("select REESTR_CODE from OBJ where ID_OBJ = 100")).toString(), QStringLiteral("Р-1"));
    a->obj->CancelObjectChanges();
}

} // namespace
