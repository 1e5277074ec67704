#pragma once
// The lock of an object of valuation: OBJ.USAGE_FLAG = 1 with the session
// that holds it (OBJ.LOCK_SESSION) and since when (OBJ.LOCK_TAKEN).
//
// Taking is one update that succeeds only while the object is free, held
// by this very session, or held by a session that is gone (see
// WorkSessions: the holder is tested first, so a killed program's lock
// passes at once); the number of rows it changed decides, so of two
// workstations that try at the same moment exactly one gets the object.
// Releasing clears only this session's own lock. An administrator's release
// clears any lock. Each step is a unit of work of its own in the program's
// transaction, committed at once so the others see it.

#include "db/connection/WorkSessions.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {

// What the database says about one object's lock.
struct LockState {
    bool exists = false;      // the object is there
    int usage = 0;            // USAGE_FLAG (NULL reads as 0)
    int executor = 0;         // EXECUTER_CODE: who opened it last
    qint64 session = 0;       // LOCK_SESSION, 0 when none
    bool sessionAlive = false;
    QDateTime since;          // LOCK_TAKEN
    QString workstation;      // the holder session's workstation
    QString executorName;     // the name of EXECUTER_CODE
    // The holder's program was found ended by this very read: the lock,
    // still written, is free now.
    bool holderJustGone = false;

    // Held by a live session other than `own`.
    bool heldByOther(qint64 own) const { return usage == 1 && session != own && sessionAlive; }
};

class ObjectLock {
public:
    ObjectLock(fb::Transaction& transaction, WorkSessions& sessions) : tr_(transaction), sessions_(sessions) {}

    // The lock as the database has it; a holder whose row says it is alive
    // is tested (WorkSessions::probe), and one found gone is cleared away.
    LockState read(double id);
    // True when this session now holds the object. `yieldingSession` names
    // a live session whose lock the user agreed to take over (the same
    // executor's lock from another workstation); 0 for none.
    bool take(double id, int executorCode, qint64 yieldingSession = 0);
    // Clears the lock when this session holds it; false when it did not.
    bool release(double id);
    // Whether this session still holds the object; inside a unit of work
    // this also keeps anyone else from taking it until the unit ends.
    bool confirmHeld(double id);
    // The administrator's release: whatever holds the lock.
    void forceRelease(double id);
    // Deletes the object with everything below it, unless a live session
    // other than this one (or the yielding one) holds it; false then.
    bool deleteIfFree(double id, qint64 yieldingSession = 0);

private:
    LockState readRow(double id);
    // "OBJ may be taken by this session", with :OWN, :YIELDING, :TIMEOUT_S.
    static QString takableCondition();
    fb::Params takableParams(double id, qint64 yieldingSession) const;

    fb::Transaction& tr_;
    WorkSessions& sessions_;
};

} // namespace db
