// Several workstations at once through a Firebird server, without windows.
//
//   workstations --database server:path --workstations N --seconds S
//
// The driver prepares a shared set of objects of valuation in the given
// database (a scratch copy of the demo database: it adds its own objects and
// log tables), makes one database login and one executor per workstation,
// and starts N worker processes. Each worker signs in with its own login and
// runs the program's own data modules: it picks a random object of the set,
// asks the list whether it may take it, opens it for editing (the lock),
// changes a letter's wear, saves, closes, and starts again. At random moments the
// driver kills a worker outright (SIGKILL: no clean exit, its lock and
// session left behind) and starts another in its place.
//
// At the end it checks three things and prints the counts:
// - no object was held by two live sessions at once: a trigger of the
//   driver's logs every change of OBJ's lock in the transaction that makes
//   it, and a lock may pass from one session to another only after the
//   first was killed;
// - no applied change was lost: each save records the letter's new
//   inventory value in the same unit of work as the save, and the value
//   stored at the end is the one the last recorded save wrote;
// - every stored letter's figures fit its stored inputs: each letter is
//   recalculated by the data module and compared with what is stored.
// It exits non-zero on any violation.
//
// It also prints the longest wait for a killed holder's lock: from the kill
// to the next successful take of that object by another workstation.
//
// The server's administrator credentials come from TX_TEST_FB_USER and
// TX_TEST_FB_PASSWORD (scripts/fb-server env), else ISC_USER and
// ISC_PASSWORD. Workers run with a session timeout of 8 seconds (--timeout;
// the workstations' own is 120): a killed worker's lock passes as soon as
// its session's rows are found free, the timeout is only the fallback.

#include "db/connection/DataZnt.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Attachment.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/sys/DefaultSettings.h"
#include "platform/widgets/MessageService.h"
#include "reference/data/DataNdi.h"
#include "valuation/data/DataObj.h"
#include "valuation/testing/DemoLetters.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kFirstObject = 910001;
const QStringList kLetters{QStringLiteral("А"), QStringLiteral("Б")};

struct Options {
    QString database; // server:path
    int workstations = 8;
    int seconds = 300;
    bool worker = false;
    QString user, password;
    int executor = 0;
    int objects = 0;
    int timeout = 8;
    quint32 seed = 1;
    QString statsFile;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: workstations --database server:path --workstations N --seconds S\n");
    std::exit(2);
}

Options parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&] {
            if (i + 1 >= args.size()) usage();
            return args[++i];
        };
        if (a == QLatin1String("--database")) o.database = next();
        else if (a == QLatin1String("--workstations")) o.workstations = next().toInt();
        else if (a == QLatin1String("--seconds")) o.seconds = next().toInt();
        else if (a == QLatin1String("--worker")) o.worker = true;
        else if (a == QLatin1String("--user")) o.user = next();
        else if (a == QLatin1String("--password")) o.password = next();
        else if (a == QLatin1String("--executor")) o.executor = next().toInt();
        else if (a == QLatin1String("--objects")) o.objects = next().toInt();
        else if (a == QLatin1String("--timeout")) o.timeout = next().toInt();
        else if (a == QLatin1String("--seed")) o.seed = next().toUInt();
        else if (a == QLatin1String("--stats")) o.statsFile = next();
        else usage();
    }
    const int colon = o.database.indexOf(QLatin1Char(':'));
    if (colon < 2 || o.workstations < 1 || o.seconds < 1) usage();
    return o;
}

fb::ConnectParams paramsFor(const QString& database, const QString& user, const QString& password)
{
    fb::ConnectParams p;
    p.database = database;
    p.user = user;
    p.password = password;
    p.charset = QStringLiteral("WIN1251");
    return p;
}

// Messages of a program without windows: stop messages are counted (a
// refused lock, a refused save); questions are answered No.
class CountingMessages : public widgets::MessageService {
public:
    widgets::Answer show(const widgets::Message& m) override
    {
        if (m.kind == widgets::MessageKind::Stop) {
            ++stops;
            last = m.text;
        }
        return m.kind == widgets::MessageKind::Confirmation ? widgets::Answer::No : widgets::Answer::Ok;
    }
    void beep() override {}
    int stops = 0;
    QString last;
};

// ------------------------------------------------------------------ worker

// The driver asks a worker to end by creating its stop file (a signal would
// interrupt the client library in the middle of a call).
bool stopRequested(const QString& statsFile) { return QFile::exists(statsFile + QStringLiteral(".stop")); }

struct WorkerCounts {
    int operations = 0, takes = 0, refusals = 0, saves = 0, refusedSaves = 0;
};

void writeStats(const QString& file, qint64 session, const WorkerCounts& c)
{
    // Rewritten after every operation, so a killed worker's counts survive.
    QFile out(file + QStringLiteral(".tmp"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream(&out) << session << ' ' << c.operations << ' ' << c.takes << ' ' << c.refusals << ' ' << c.saves << ' '
                      << c.refusedSaves << '\n';
    out.close();
    QFile::remove(file);
    QFile::rename(file + QStringLiteral(".tmp"), file);
}

int runWorker(const Options& o)
{
    CountingMessages messages;
    widgets::ScopedMessageService installed{messages};

    db::Tdata_znt_form znt;
    const int colon = o.database.indexOf(QLatin1Char(':'));
    znt.settings().ServerName = o.database.left(colon);
    znt.settings().PathToBase = o.database.mid(colon + 1);
    znt.settings().UserName = o.user;
    znt.settings().Password = o.password;
    znt.settings().SessionTimeoutSeconds = o.timeout;
    if (!znt.Connect()) {
        std::fprintf(stderr, "worker %s: cannot connect: %s\n", qPrintable(o.user), qPrintable(messages.last));
        return 3;
    }
    znt.CurrentExecutorCode = o.executor;
    sys::DefaultSettings settings;
    reference::Tdata_ndi_form ndi(znt);
    ndi.PrepareTables();
    valuation::Tdata_obj_form obj(znt, settings);
    obj.setReferenceModule(&ndi);

    std::mt19937 random(o.seed);
    WorkerCounts counts;
    const qint64 session = znt.sessions().id();
    writeStats(o.statsFile, session, counts);
    while (!stopRequested(o.statsFile)) {
        znt.touchSession();
        ++counts.operations;
        const double id = kFirstObject + static_cast<int>(random() % static_cast<unsigned>(o.objects));
        obj.list.openList();
        const int stopsBefore = messages.stops;
        if (!obj.list.positionOn(id) || !obj.ObjectIsFree()) {
            ++counts.refusals;
            writeStats(o.statsFile, session, counts);
            QThread::msleep(20 + random() % 80); // an appraiser tries another object a moment later
            continue;
        }
        obj.LastActiveViewObject = id;
        if (!obj.OpenObjectForEdit()) {
            if (messages.stops > stopsBefore && messages.last.startsWith(objectbase::kLockedByOther)) ++counts.refusals;
            writeStats(o.statsFile, session, counts);
            QThread::msleep(20 + random() % 80);
            continue;
        }
        ++counts.takes;
        dataset::Dataset& letters = obj.Obj_Main_DSet;
        const QString letter = kLetters[static_cast<int>(random() % kLetters.size())];
        if (letters.locate(QStringLiteral("OBJ_SUB_CODE"), letter)) {
            // The letter's wear goes to every element row of the letter and
            // moves the letter's and the object's figures: a save touches
            // all three levels.
            const double wear = 5.0 + static_cast<double>(random() % 130) / 2.0;
            try {
                letters.edit();
                letters.field(QStringLiteral("WEAR_PERCENTAGE")).setValue(wear);
                letters.post();
                const double invent = letters.value(QStringLiteral("INVENT_PRICE")).toDouble();
                // The save and its record in one unit: the record commits
                // exactly when the save does.
                const int stopsBeforeSave = messages.stops;
                dataset::UnitOfWork outer(znt.transaction());
                outer.execute(QStringLiteral("insert into BENCH_SAVES (SAVE_NO, ID_OBJ, OBJ_SUB_CODE, INVENT_PRICE, SESSION_ID) "
                                             "values (gen_id(BENCH_SAVE_SEQ, 1), :ID, :L, :V, :S)"),
                              {{QStringLiteral("ID"), id},
                               {QStringLiteral("L"), letter},
                               {QStringLiteral("V"), invent},
                               {QStringLiteral("S"), session}});
                // Now and then the holder works a while before saving.
                if (random() % 4 == 0) QThread::msleep(random() % 300);
                obj.SaveObjectChanges();
                if (messages.stops == stopsBeforeSave) {
                    outer.commit();
                    obj.refreshSavedObject();
                    ++counts.saves;
                } else {
                    outer.rollback();
                    ++counts.refusedSaves;
                    obj.CancelObjectChanges();
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "worker %s: %s\n", qPrintable(o.user), e.what());
                ++counts.refusedSaves;
                if (letters.isEditing()) letters.cancel();
            }
        }
        obj.CloseEditObj();
        writeStats(o.statsFile, session, counts);
    }
    obj.CloseEditObj();
    znt.Disconnect();
    return 0;
}

// ------------------------------------------------------------------ driver

struct Slot {
    QString user, password;
    int executor = 0;
    pid_t pid = 0;
    int generation = 0;
};

struct Totals {
    WorkerCounts counts;
    int kills = 0, starts = 0;
    std::map<qint64, qint64> killedAt; // session → when it was killed (ms since epoch, server clock)
};

void exec(fb::Transaction& tr, const QString& sql, const fb::Params& p = {}) { fb::execute(tr, sql, p); }

void dropIfExists(fb::Attachment& att, const QString& kind, const QString& name, const QString& table)
{
    fb::ScopedTransaction tr(att);
    if (fb::exists(tr, QStringLiteral("select 1 from %1 where %2 = '%3'").arg(table, kind, name))) {
        exec(tr, QStringLiteral("drop %1 %2").arg(kind == QLatin1String("RDB$TRIGGER_NAME") ? QStringLiteral("trigger")
                                                  : kind == QLatin1String("RDB$GENERATOR_NAME") ? QStringLiteral("sequence")
                                                                                                : QStringLiteral("table"),
                                                  name));
    }
    tr.commit();
}

// The driver's own tables, the lock log trigger and the shared objects.
void prepareDatabase(fb::Attachment& admin, int objects, const QString& adminUser)
{
    dropIfExists(admin, QStringLiteral("RDB$TRIGGER_NAME"), QStringLiteral("BENCH_OBJ_LOCK_AU"), QStringLiteral("RDB$TRIGGERS"));
    for (const char* t : {"BENCH_LOCK_LOG", "BENCH_SAVES"})
        dropIfExists(admin, QStringLiteral("RDB$RELATION_NAME"), QString::fromLatin1(t), QStringLiteral("RDB$RELATIONS"));
    for (const char* g : {"BENCH_LOCK_SEQ", "BENCH_SAVE_SEQ"})
        dropIfExists(admin, QStringLiteral("RDB$GENERATOR_NAME"), QString::fromLatin1(g), QStringLiteral("RDB$GENERATORS"));
    {
        fb::ScopedTransaction tr(admin);
        exec(tr, QStringLiteral("create sequence BENCH_LOCK_SEQ"));
        exec(tr, QStringLiteral("create sequence BENCH_SAVE_SEQ"));
        exec(tr, QStringLiteral("create table BENCH_LOCK_LOG (LOG_NO bigint not null primary key, ID_OBJ double precision, "
                                "OLD_FLAG integer, OLD_SESSION bigint, NEW_FLAG integer, NEW_SESSION bigint, "
                                "BY_SESSION bigint, AT_TIME timestamp)"));
        exec(tr, QStringLiteral("create table BENCH_SAVES (SAVE_NO bigint not null primary key, ID_OBJ double precision, "
                                "OBJ_SUB_CODE varchar(30), INVENT_PRICE double precision, SESSION_ID bigint)"));
        exec(tr, QStringLiteral("create trigger BENCH_OBJ_LOCK_AU for OBJ active after update position 90 as begin "
                                "if (old.USAGE_FLAG is distinct from new.USAGE_FLAG or old.LOCK_SESSION is distinct from "
                                "new.LOCK_SESSION) then insert into BENCH_LOCK_LOG values (gen_id(BENCH_LOCK_SEQ, 1), "
                                "new.ID_OBJ, old.USAGE_FLAG, old.LOCK_SESSION, new.USAGE_FLAG, new.LOCK_SESSION, "
                                "current_connection, current_timestamp); end"));
        tr.commit();
    }
    {
        fb::ScopedTransaction tr(admin);
        for (const char* t : {"BENCH_LOCK_LOG", "BENCH_SAVES"})
            exec(tr, QStringLiteral("grant all on %1 to public").arg(QString::fromLatin1(t)));
        exec(tr, QStringLiteral("grant usage on sequence BENCH_LOCK_SEQ to public"));
        exec(tr, QStringLiteral("grant usage on sequence BENCH_SAVE_SEQ to public"));
        exec(tr, QStringLiteral("delete from OBJ where ID_OBJ >= :F and ID_OBJ < :L"),
             {{QStringLiteral("F"), kFirstObject}, {QStringLiteral("L"), kFirstObject + 1000}});
        for (int i = 0; i < objects; ++i) {
            valuation::testing::ObjectSpec spec;
            spec.id = kFirstObject + i;
            spec.letters = {valuation::testing::demoHouse(kLetters[0]), valuation::testing::demoShed(kLetters[1])};
            valuation::testing::insertObject(tr, spec);
        }
        tr.commit();
    }
    Q_UNUSED(adminUser);
}

struct LetterFigures {
    double rebuild = 0, wear = 0, invent = 0;
};

// Opens every shared object in a data module signed in as the administrator
// and recalculates each letter: `store` true saves the figures (the
// starting point), false compares them with what is stored.
int recalculateObjects(const QString& database, const QString& user, const QString& password, int objects, int timeout,
                       bool store, QStringList& problems)
{
    CountingMessages messages;
    widgets::ScopedMessageService installed{messages};
    db::Tdata_znt_form znt;
    const int colon = database.indexOf(QLatin1Char(':'));
    znt.settings().ServerName = database.left(colon);
    znt.settings().PathToBase = database.mid(colon + 1);
    znt.settings().UserName = user;
    znt.settings().Password = password;
    znt.settings().SessionTimeoutSeconds = timeout; // as the workers count it
    if (!znt.Connect()) {
        problems << QStringLiteral("cannot connect as the administrator");
        return 0;
    }
    znt.CurrentExecutorCode = 1;
    sys::DefaultSettings settings;
    reference::Tdata_ndi_form ndi(znt);
    ndi.PrepareTables();
    valuation::Tdata_obj_form obj(znt, settings);
    obj.setReferenceModule(&ndi);
    int letters = 0;
    for (int i = 0; i < objects; ++i) {
        const double id = kFirstObject + i;
        obj.LastActiveViewObject = id;
        if (!obj.OpenObjectForEdit()) {
            problems << QStringLiteral("object %1 cannot be opened: %2").arg(id, 0, 'f', 0).arg(messages.last);
            continue;
        }
        dataset::Dataset& l = obj.Obj_Main_DSet;
        for (int r = 0; r < l.recordCount(); ++r) {
            l.moveTo(r);
            const LetterFigures before{l.value(QStringLiteral("REBUILD_PRICE")).toDouble(),
                                       l.value(QStringLiteral("WEAR_PERCENTAGE")).toDouble(),
                                       l.value(QStringLiteral("INVENT_PRICE")).toDouble()};
            obj.RecalculateLetter();
            const LetterFigures after{l.value(QStringLiteral("REBUILD_PRICE")).toDouble(),
                                      l.value(QStringLiteral("WEAR_PERCENTAGE")).toDouble(),
                                      l.value(QStringLiteral("INVENT_PRICE")).toDouble()};
            ++letters;
            if (!store && (before.rebuild != after.rebuild || before.wear != after.wear || before.invent != after.invent))
                problems << QStringLiteral("object %1 letter %2: stored %3/%4/%5, recalculated %6/%7/%8")
                                .arg(id, 0, 'f', 0)
                                .arg(l.value(QStringLiteral("OBJ_SUB_CODE")).toString())
                                .arg(before.rebuild).arg(before.wear).arg(before.invent)
                                .arg(after.rebuild).arg(after.wear).arg(after.invent);
        }
        if (store) {
            const int stops = messages.stops;
            obj.SaveObjectChanges();
            if (messages.stops != stops) problems << QStringLiteral("object %1 not saved: %2").arg(id, 0, 'f', 0).arg(messages.last);
        } else {
            // Nothing of the check is written.
            for (dataset::Dataset* ds : obj.groups) ds->cancelUpdates();
            l.cancelUpdates();
            obj.Obj_Base_DSet.cancelUpdates();
        }
        obj.CloseEditObj();
    }
    znt.Disconnect();
    return letters;
}

pid_t startWorker(const Options& o, const Slot& slot, int objects, const QString& statsFile, quint32 seed)
{
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    QList<QByteArray> args{self,
                           "--worker",
                           "--database", o.database.toLocal8Bit(),
                           "--user", slot.user.toLocal8Bit(),
                           "--password", slot.password.toLocal8Bit(),
                           "--executor", QByteArray::number(slot.executor),
                           "--objects", QByteArray::number(objects),
                           "--timeout", QByteArray::number(o.timeout),
                           "--seed", QByteArray::number(seed),
                           "--stats", statsFile.toLocal8Bit()};
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Adds a finished worker's counts (from its stats file) to the totals.
qint64 collect(const QString& statsFile, Totals& totals)
{
    QFile in(statsFile);
    if (!in.open(QIODevice::ReadOnly)) return 0;
    QTextStream s(&in);
    qint64 session = 0;
    WorkerCounts c;
    s >> session >> c.operations >> c.takes >> c.refusals >> c.saves >> c.refusedSaves;
    totals.counts.operations += c.operations;
    totals.counts.takes += c.takes;
    totals.counts.refusals += c.refusals;
    totals.counts.saves += c.saves;
    totals.counts.refusedSaves += c.refusedSaves;
    return session;
}

QString statsPath(const QTemporaryDir& dir, int slot, int generation)
{
    return dir.filePath(QStringLiteral("w%1_%2.stats").arg(slot).arg(generation));
}

// A lock passed from one session to another while the first was alive, or
// released by a session that did not hold it.
QStringList lockViolations(fb::Attachment& admin, const Totals& totals)
{
    QStringList problems;
    fb::ScopedTransaction tr(admin);
    const auto rows = fb::selectRows(tr, QStringLiteral("select ID_OBJ, OLD_FLAG, OLD_SESSION, NEW_FLAG, NEW_SESSION, "
                                                        "BY_SESSION, datediff(millisecond from timestamp '1970-01-01 00:00' "
                                                        "to AT_TIME) from BENCH_LOCK_LOG order by LOG_NO"));
    for (const QVariantList& r : rows) {
        const int oldFlag = r[1].toInt(), newFlag = r[3].toInt();
        const qint64 oldSession = r[2].toLongLong(), newSession = r[4].toLongLong(), by = r[5].toLongLong();
        const qint64 at = r[6].toLongLong();
        if (oldFlag != 1 || oldSession == 0 || oldSession == newSession) continue;
        const auto killed = totals.killedAt.find(oldSession);
        const bool holderGone = killed != totals.killedAt.end() && killed->second <= at;
        if (newFlag == 1 && !holderGone)
            problems << QStringLiteral("object %1 passed from live session %2 to %3").arg(r[0].toDouble(), 0, 'f', 0)
                            .arg(oldSession).arg(newSession);
        if (newFlag != 1 && by != oldSession && !holderGone)
            problems << QStringLiteral("object %1 released by session %2 while %3 held it").arg(r[0].toDouble(), 0, 'f', 0)
                            .arg(by).arg(oldSession);
    }
    return problems;
}

// How long a killed worker's locks stayed out of reach: from each kill to
// the next take, by another workstation, of each object the killed worker
// held at that moment (the server's clock on both ends). Takes after the
// workers were stopped do not count; an object nobody took before then is
// counted apart.
struct KilledLockWaits {
    int measured = 0, notTakenAgain = 0;
    qint64 longestMs = -1;
};

KilledLockWaits killedLockWaits(fb::Attachment& admin, const Totals& totals, qint64 workersStoppedMs)
{
    struct Change {
        double object;
        int newFlag;
        qint64 newSession, at;
    };
    std::vector<Change> log;
    {
        fb::ScopedTransaction tr(admin);
        for (const QVariantList& r : fb::selectRows(tr, QStringLiteral("select ID_OBJ, NEW_FLAG, NEW_SESSION, datediff("
                                                                       "millisecond from timestamp '1970-01-01 00:00' to "
                                                                       "AT_TIME) from BENCH_LOCK_LOG order by LOG_NO")))
            log.push_back({r[0].toDouble(), r[1].toInt(), r[2].toLongLong(), r[3].toLongLong()});
    }
    KilledLockWaits waits;
    for (const auto& [session, killedAt] : totals.killedAt) {
        std::map<double, qint64> holder; // object → session holding it at the kill
        for (const Change& c : log)
            if (c.at <= killedAt) holder[c.object] = c.newFlag == 1 ? c.newSession : 0;
        for (const auto& [object, held] : holder) {
            if (held != session) continue;
            const auto next = std::find_if(log.begin(), log.end(), [&, object = object](const Change& c) {
                return c.object == object && c.at >= killedAt && c.newFlag == 1 && c.newSession != session;
            });
            if (next == log.end() || next->at > workersStoppedMs) {
                ++waits.notTakenAgain;
                continue;
            }
            ++waits.measured;
            waits.longestMs = std::max(waits.longestMs, next->at - killedAt);
        }
    }
    return waits;
}

QStringList lostUpdates(fb::Attachment& admin, int& checked)
{
    QStringList problems;
    fb::ScopedTransaction tr(admin);
    const auto rows = fb::selectRows(
        tr, QStringLiteral("select s.ID_OBJ, s.OBJ_SUB_CODE, s.INVENT_PRICE, o.INVENT_PRICE from BENCH_SAVES s "
                           "join OBJECTS o on o.ID_OBJ = s.ID_OBJ and o.OBJ_SUB_CODE = s.OBJ_SUB_CODE "
                           "where s.SAVE_NO = (select max(l.SAVE_NO) from BENCH_SAVES l where l.ID_OBJ = s.ID_OBJ "
                           "and l.OBJ_SUB_CODE = s.OBJ_SUB_CODE)"));
    for (const QVariantList& r : rows) {
        ++checked;
        if (r[2].toDouble() != r[3].toDouble())
            problems << QStringLiteral("object %1 letter %2: last save wrote %3, stored %4").arg(r[0].toDouble(), 0, 'f', 0)
                            .arg(r[1].toString()).arg(r[2].toDouble()).arg(r[3].toDouble());
    }
    return problems;
}

qint64 serverNowMs(fb::Attachment& admin)
{
    fb::ScopedTransaction tr(admin);
    return fb::selectValue(tr, QStringLiteral("select datediff(millisecond from timestamp '1970-01-01 00:00' to "
                                              "current_timestamp) from RDB$DATABASE")).toLongLong();
}

int runDriver(const Options& o)
{
    QString adminUser = qEnvironmentVariable("TX_TEST_FB_USER", qEnvironmentVariable("ISC_USER"));
    QString adminPassword = qEnvironmentVariable("TX_TEST_FB_PASSWORD", qEnvironmentVariable("ISC_PASSWORD"));
    if (adminUser.isEmpty()) {
        std::fprintf(stderr, "set TX_TEST_FB_USER and TX_TEST_FB_PASSWORD (scripts/fb-server env)\n");
        return 2;
    }
    const int objects = std::max(2, o.workstations / 2 + 1); // fewer objects than workstations: they meet
    fb::Attachment admin = fb::Attachment::attach(paramsFor(o.database, adminUser, adminPassword));
    prepareDatabase(admin, objects, adminUser);

    QStringList problems;
    recalculateObjects(o.database, adminUser, adminPassword, objects, o.timeout, true, problems);
    if (!problems.isEmpty()) {
        for (const QString& p : problems) std::fprintf(stderr, "%s\n", qPrintable(p));
        return 1;
    }

    // One login and one executor per workstation.
    std::vector<Slot> stations(static_cast<std::size_t>(o.workstations));
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(6).toUpper();
    {
        fb::ScopedTransaction tr(admin);
        const int firstCode = fb::selectValue(tr, QStringLiteral("select coalesce(max(CODE), 0) + 1 from EXECUTORS")).toInt();
        for (int i = 0; i < o.workstations; ++i) {
            Slot& s = stations[static_cast<std::size_t>(i)];
            s.user = QStringLiteral("TXWS%1_%2").arg(tag).arg(i + 1);
            s.password = QUuid::createUuid().toString(QUuid::Id128).left(8);
            s.executor = firstCode + i;
            // Names and passwords are made here from letters and digits only.
            exec(tr, QStringLiteral("create user %1 password '%2'").arg(s.user, s.password));
            exec(tr, QStringLiteral("insert into EXECUTORS (CODE, NAME, RIGHTS_FLAG) values (:C, :N, 0)"),
                 {{QStringLiteral("C"), s.executor}, {QStringLiteral("N"), QStringLiteral("Робоча станція %1").arg(i + 1)}});
        }
        tr.commit();
    }

    QTemporaryDir statsDir;
    Totals totals;
    std::mt19937 random(20261213);
    quint32 seed = 1;
    for (int i = 0; i < o.workstations; ++i) {
        Slot& s = stations[static_cast<std::size_t>(i)];
        s.pid = startWorker(o, s, objects, statsPath(statsDir, i, s.generation), seed++);
        ++totals.starts;
    }

    const qint64 end = QDateTime::currentMSecsSinceEpoch() + qint64(o.seconds) * 1000;
    qint64 nextKill = QDateTime::currentMSecsSinceEpoch() + 2000 + random() % 4000;
    while (QDateTime::currentMSecsSinceEpoch() < end) {
        QThread::msleep(100);
        // A worker that ended by itself is a fault of its own: report it.
        for (std::size_t i = 0; i < stations.size(); ++i) {
            int status = 0;
            if (stations[i].pid > 0 && waitpid(stations[i].pid, &status, WNOHANG) == stations[i].pid) {
                problems << QStringLiteral("worker %1 ended by itself (status %2)").arg(stations[i].user).arg(status);
                collect(statsPath(statsDir, static_cast<int>(i), stations[i].generation), totals);
                ++stations[i].generation;
                stations[i].pid = startWorker(o, stations[i], objects, statsPath(statsDir, static_cast<int>(i), stations[i].generation), seed++);
                ++totals.starts;
            }
        }
        if (QDateTime::currentMSecsSinceEpoch() < nextKill) continue;
        // Kill one at a random moment, start another in its place.
        Slot& victim = stations[random() % stations.size()];
        const int index = static_cast<int>(&victim - stations.data());
        kill(victim.pid, SIGKILL);
        waitpid(victim.pid, nullptr, 0);
        const qint64 session = collect(statsPath(statsDir, index, victim.generation), totals);
        if (session > 0) totals.killedAt[session] = serverNowMs(admin);
        ++totals.kills;
        ++victim.generation;
        victim.pid = startWorker(o, victim, objects, statsPath(statsDir, index, victim.generation), seed++);
        ++totals.starts;
        nextKill = QDateTime::currentMSecsSinceEpoch() + 2000 + random() % 6000;
    }

    // A clean end for the rest.
    const qint64 workersStopped = serverNowMs(admin);
    for (std::size_t i = 0; i < stations.size(); ++i) {
        QFile stop(statsPath(statsDir, static_cast<int>(i), stations[i].generation) + QStringLiteral(".stop"));
        stop.open(QIODevice::WriteOnly);
    }
    for (std::size_t i = 0; i < stations.size(); ++i) {
        int status = 0;
        waitpid(stations[i].pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            problems << QStringLiteral("worker %1 did not end cleanly (status %2)").arg(stations[i].user).arg(status);
        collect(statsPath(statsDir, static_cast<int>(i), stations[i].generation), totals);
    }

    const QStringList lockProblems = lockViolations(admin, totals);
    const KilledLockWaits waits = killedLockWaits(admin, totals, workersStopped);
    int savesChecked = 0;
    const QStringList lost = lostUpdates(admin, savesChecked);
    QStringList figures;
    const int letters = recalculateObjects(o.database, adminUser, adminPassword, objects, o.timeout, false, figures);
    problems << lockProblems << lost << figures;

    {
        fb::ScopedTransaction tr(admin);
        const int transitions = fb::selectValue(tr, QStringLiteral("select count(*) from BENCH_LOCK_LOG")).toInt();
        const int takeovers = fb::selectValue(tr, QStringLiteral("select count(*) from BENCH_LOCK_LOG where OLD_FLAG = 1 "
                                                                 "and NEW_FLAG = 1 and OLD_SESSION <> NEW_SESSION")).toInt();
        std::printf("workstations %d, seconds %d, shared objects %d\n", o.workstations, o.seconds, objects);
        std::printf("operations %d, takes %d, lock refusals %d, saves %d, refused saves %d\n", totals.counts.operations,
                    totals.counts.takes, totals.counts.refusals, totals.counts.saves, totals.counts.refusedSaves);
        std::printf("kills %d, workers started %d, lock changes logged %d, locks passed from one session to another %d\n",
                    totals.kills, totals.starts, transitions, takeovers);
        std::printf("letters whose last save was checked %d, letters recalculated %d\n", savesChecked, letters);
        // Kill to the next successful take by another workstation.
        std::printf("longest wait for a killed holder's lock: %.1f s (locks of killed holders taken again %d, "
                    "not taken again before the end %d)\n",
                    waits.longestMs < 0 ? 0.0 : static_cast<double>(waits.longestMs) / 1000.0, waits.measured,
                    waits.notTakenAgain);
        std::printf("violations %lld (two holders %lld, lost updates %lld, figures that do not fit %lld, other %lld)\n",
                    static_cast<long long>(problems.size()), static_cast<long long>(lockProblems.size()),
                    static_cast<long long>(lost.size()), static_cast<long long>(figures.size()),
                    static_cast<long long>(problems.size() - lockProblems.size() - lost.size() - figures.size()));
        tr.commit();
    }
    for (const QString& p : problems) std::printf("  %s\n", qPrintable(p));

    // The logins go; the executors stay beside the objects they edited.
    {
        fb::ScopedTransaction tr(admin);
        for (const Slot& s : stations) exec(tr, QStringLiteral("drop user %1").arg(s.user));
        tr.commit();
    }
    return problems.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(QCoreApplication::arguments());
    try {
        return o.worker ? runWorker(o) : runDriver(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
