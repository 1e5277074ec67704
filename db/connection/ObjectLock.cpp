/*
 * Reads, takes, releases and deletes object locks kept in OBJ, deciding liveness through
 * WorkSessions. take and deleteIfFree first call read, so a holder whose program has ended is
 * probed and its session rows deleted. Then one guarded statement runs, built from
 * takableCondition and takableParams. The count of rows changed decides the answer, and take,
 * deleteIfFree and confirmHeld commit only when that count is nonzero.
 */
#include "db/connection/ObjectLock.h"

#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

namespace db {

LockState ObjectLock::read(double id)
{
    LockState s = readRow(id);
    // Only a lock that looks alive and belongs to another session is probed. probe deletes a gone
    // holder's session rows, so USAGE_FLAG stays 1 but aliveCondition no longer matches it.
    if (s.usage == 1 && s.sessionAlive && s.session != 0 && s.session != sessions_.id()
        && sessions_.probe(s.session) == Liveness::Gone) {
        s.sessionAlive = false;
        s.holderJustGone = true;
    }
    return s;
}

LockState ObjectLock::readRow(double id)
{
    LockState s;
    // Left joins keep the row when the session or executor is missing, giving nulls; the column
    // order fixes the indices read below.
    const auto rows = fb::selectRows(
        tr_,
        QStringLiteral("select O.USAGE_FLAG, O.EXECUTER_CODE, O.LOCK_SESSION, O.LOCK_TAKEN, W.WORKSTATION, "
                       "iif(") + WorkSessions::aliveCondition(QStringLiteral("O.LOCK_SESSION"))
            + QStringLiteral(", 1, 0), E.NAME from OBJ O left join WORK_SESSIONS W on W.SESSION_ID = O.LOCK_SESSION "
                             "left join EXECUTORS E on E.CODE = O.EXECUTER_CODE where O.ID_OBJ = :I_OBJ"),
        {{QStringLiteral("I_OBJ"), id}, {QStringLiteral("TIMEOUT_S"), sessions_.timeoutSeconds()}});
    if (rows.empty()) return s;
    const QVariantList& r = rows.front();
    s.exists = true;
    s.usage = r[0].toInt();
    s.executor = r[1].toInt();
    s.session = r[2].toLongLong();
    s.since = r[3].toDateTime();
    s.workstation = r[4].toString();
    s.sessionAlive = r[5].toInt() == 1;
    s.executorName = r[6].toString();
    return s;
}

// Takable means USAGE_FLAG not 1 (NULL included), no session, this session, the yielding one, or a
// session without a recent WORK_SESSIONS row.
QString ObjectLock::takableCondition()
{
    // A lock without a session was not written by a running program.
    return QStringLiteral("(USAGE_FLAG is distinct from 1 or LOCK_SESSION is null or LOCK_SESSION = :OWN "
                          "or LOCK_SESSION = :YIELDING or not ")
        + WorkSessions::aliveCondition(QStringLiteral("OBJ.LOCK_SESSION")) + QLatin1Char(')');
}

fb::Params ObjectLock::takableParams(double id, qint64 yieldingSession) const
{
    // With no yielding session :YIELDING is NULL, and LOCK_SESSION = NULL is never true in SQL, so
    // that branch drops out.
    return {{QStringLiteral("OWN"), sessions_.id()},
            {QStringLiteral("YIELDING"), yieldingSession > 0 ? QVariant(yieldingSession) : QVariant()},
            {QStringLiteral("I_OBJ"), id},
            {QStringLiteral("TIMEOUT_S"), sessions_.timeoutSeconds()}};
}

bool ObjectLock::take(double id, int executorCode, qint64 yieldingSession)
{
    read(id); // a holder that has ended is cleared away first
    dataset::UnitOfWork work(tr_);
    unsigned taken = 0;
    try {
        fb::Params params = takableParams(id, yieldingSession);
        params.named.insert(QStringLiteral("E"), executorCode);
        taken = work.execute(QStringLiteral("update OBJ set USAGE_FLAG = 1, EXECUTER_CODE = :E, LOCK_SESSION = :OWN, "
                                            "LOCK_TAKEN = current_timestamp where ID_OBJ = :I_OBJ and ")
                                 + takableCondition(),
                             params);
    } catch (const fb::Error& e) {
        // Another workstation is taking or saving it at this very moment.
        if (e.isConflict()) return false;
        throw;
    }
    // No row changed: the object is missing or a live other session holds it; the unit is left
    // uncommitted.
    if (taken == 0) return false;
    work.commit();
    return true;
}

bool ObjectLock::release(double id)
{
    dataset::UnitOfWork work(tr_);
    // EXECUTER_CODE is kept. The unit commits even when nothing matched; the answer is whether a
    // row did.
    const unsigned released =
        work.execute(QStringLiteral("update OBJ set USAGE_FLAG = 0, LOCK_SESSION = null, LOCK_TAKEN = null "
                                    "where ID_OBJ = :I_OBJ and USAGE_FLAG = 1 and LOCK_SESSION = :OWN"),
                     {{QStringLiteral("I_OBJ"), id}, {QStringLiteral("OWN"), sessions_.id()}});
    work.commit();
    return released > 0;
}

bool ObjectLock::confirmHeld(double id)
{
    dataset::UnitOfWork work(tr_);
    // Writes USAGE_FLAG onto itself: nothing changes, but the update takes the row's write lock,
    // and it matches only while this session holds it.
    const unsigned held = work.execute(QStringLiteral("update OBJ set USAGE_FLAG = 1 where ID_OBJ = :I_OBJ "
                                                      "and USAGE_FLAG = 1 and LOCK_SESSION = :OWN"),
                                       {{QStringLiteral("I_OBJ"), id}, {QStringLiteral("OWN"), sessions_.id()}});
    if (held == 0) return false;
    work.commit(); // inside an outer unit: joins it, the row stays locked until it ends
    return true;
}

bool ObjectLock::deleteIfFree(double id, qint64 yieldingSession)
{
    read(id);
    dataset::UnitOfWork work(tr_);
    unsigned deleted = 0;
    try {
        deleted = work.execute(QStringLiteral("delete from OBJ where ID_OBJ = :I_OBJ and ") + takableCondition(),
                               takableParams(id, yieldingSession));
    } catch (const fb::Error& e) {
        if (e.isConflict()) return false;
        throw;
    }
    if (deleted == 0) return false;
    work.commit();
    return true;
}

void ObjectLock::forceRelease(double id)
{
    dataset::UnitOfWork work(tr_);
    // No session condition: the flag goes to 0 whoever holds it.
    work.execute(QStringLiteral("update OBJ set USAGE_FLAG = :N_FLAG, LOCK_SESSION = null, LOCK_TAKEN = null "
                                "where ID_OBJ = :I_OBJ"),
                 {{QStringLiteral("N_FLAG"), 0}, {QStringLiteral("I_OBJ"), id}});
    work.commit();
}

} // namespace db
