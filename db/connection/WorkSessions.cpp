/*
 * Keeps this program's row in WORK_SESSIONS and tells whether other programs still run. open takes
 * the attachment number as the session id, sweeps long-gone rows, takes the holds and writes the
 * row. touch renews the holds and refreshes the row; close or abandon ends the session. probe
 * tries another session's WORK_SESSION_HOLDS rows with a no-wait lock and deletes a gone session's
 * rows, so aliveCondition turns false for it at once.
 */
#include "db/connection/WorkSessions.h"

#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QSysInfo>

namespace db {
namespace {

// LAST_SEEN within the timeout, on the server's clock.
const QString kSeenRecently =
    QStringLiteral("LAST_SEEN >= dateadd(second, 0 - cast(:TIMEOUT_S as integer), current_timestamp)");
// Not seen for twice the timeout.
const QString kLongGone =
    QStringLiteral("LAST_SEEN < dateadd(second, 0 - 2 * cast(:TIMEOUT_S as integer), current_timestamp)");

// Commits only after work returns, so a throw skips the commit; if constexpr lets one helper serve
// work that returns nothing and work whose value is passed back.
template <typename Work>
auto inOwnTransaction(fb::Attachment& attachment, Work work)
{
    fb::ScopedTransaction tr(attachment);
    if constexpr (std::is_void_v<decltype(work(tr.get()))>) {
        work(tr.get());
        tr.commit();
    } else {
        auto result = work(tr.get());
        tr.commit();
        return result;
    }
}

} // namespace

// For column O.LOCK_SESSION: a WORK_SESSIONS row with that SESSION_ID whose LAST_SEEN is within
// :TIMEOUT_S seconds of the server's time, e.g. 120 seconds by default.
QString WorkSessions::aliveCondition(const QString& sessionColumn)
{
    return QStringLiteral("exists (select 1 from WORK_SESSIONS W where W.SESSION_ID = %1 and W.") .arg(sessionColumn)
        + kSeenRecently + QLatin1Char(')');
}

QString WorkSessions::workstationName()
{
    const QString host = QSysInfo::machineHostName();
    // An empty host name becomes "?"; long names are cut to 64 characters, as open cuts the
    // workstation.
    return host.isEmpty() ? QStringLiteral("?") : host.left(64);
}

void WorkSessions::open(fb::Attachment& attachment, const QString& workstation, int timeoutSeconds)
{
    attachment_ = &attachment;
    // A timeout of zero or below falls back to the default of 120 seconds.
    timeout_ = timeoutSeconds > 0 ? timeoutSeconds : kDefaultSessionTimeoutSeconds;
    workstation_ = workstation.left(64);
    executor_ = 0;
    try {
        // The id is the server's CURRENT_CONNECTION, so a row already under that number is
        // overwritten by the update or insert below.
        id_ = inOwnTransaction(attachment, [&](fb::Transaction& tr) {
            // A database made before the holds existed keeps the timeout alone.
            withHolds_ = fb::exists(tr, QStringLiteral("select 1 from RDB$RELATIONS "
                                                       "where RDB$RELATION_NAME = 'WORK_SESSION_HOLDS'"));
            return fb::selectValue(tr, QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE")).toLongLong();
        });
        // A long-gone row under this same id is swept here, before take writes the hold rows
        // again.
        sweepLongGone();
        // The holds first: a session row the others can see is always one
        // they can test.
        if (withHolds_)
            holds_.take(attachment, id_);
        inOwnTransaction(attachment, [&](fb::Transaction& tr) {
            fb::execute(tr, QStringLiteral("update or insert into WORK_SESSIONS (SESSION_ID, EXECUTER_CODE, WORKSTATION, "
                                           "STARTED_AT, LAST_SEEN) values (:ID, null, :WS, current_timestamp, "
                                           "current_timestamp) matching (SESSION_ID)"),
                        {{QStringLiteral("ID"), id_}, {QStringLiteral("WS"), workstation_}});
        });
    } catch (...) {
        // Any failure undoes the partial registration, so isOpen reads false before the error is
        // passed on.
        holds_.release();
        attachment_ = nullptr;
        id_ = 0;
        throw;
    }
}

void WorkSessions::sweepLongGone()
{
    // Gone for long: nobody needs their rows any more. A program the server
    // still keeps but which stopped refreshing its row holds its rows; the
    // sweep then leaves them for a later one.
    try {
        // Hold rows go first because their subquery finds the sessions through the WORK_SESSIONS
        // rows the second statement removes. With a timeout of 120, rows last seen over 240
        // seconds ago go.
        inOwnTransaction(*attachment_, [&](fb::Transaction& tr) {
            const fb::Params timeout{{QStringLiteral("TIMEOUT_S"), timeout_}};
            if (withHolds_)
                fb::execute(tr, QStringLiteral("delete from WORK_SESSION_HOLDS where SESSION_ID in (select SESSION_ID "
                                               "from WORK_SESSIONS where ") + kLongGone + QLatin1Char(')'), timeout);
            fb::execute(tr, QStringLiteral("delete from WORK_SESSIONS where ") + kLongGone, timeout);
        });
    } catch (const fb::Error& e) {
        // A conflict means some of those rows are locked right now; the sweep is skipped, not
        // failed.
        if (!e.isConflict())
            throw;
    }
}

void WorkSessions::touch(int executorCode)
{
    if (!attachment_) return;
    executor_ = executorCode;
    if (withHolds_)
        holds_.renew();
    inOwnTransaction(*attachment_, [&](fb::Transaction& tr) {
        // An executor code of 0 or less is written as NULL; a swept row is inserted again instead
        // of the update missing it.
        fb::execute(tr, QStringLiteral("update or insert into WORK_SESSIONS (SESSION_ID, EXECUTER_CODE, WORKSTATION, "
                                       "STARTED_AT, LAST_SEEN) values (:ID, :E, :WS, current_timestamp, current_timestamp) "
                                       "matching (SESSION_ID)"),
                    {{QStringLiteral("ID"), id_},
                     {QStringLiteral("E"), executor_ > 0 ? QVariant(executor_) : QVariant()},
                     {QStringLiteral("WS"), workstation_}});
    });
}

void WorkSessions::close()
{
    if (!attachment_) return;
    fb::Attachment& attachment = *attachment_;
    // State is cleared before the delete, so even a failing delete leaves this object closed; the
    // holds end first, so their transactions no longer lock the rows being deleted.
    attachment_ = nullptr;
    const qint64 id = id_;
    id_ = 0;
    holds_.release();
    inOwnTransaction(attachment, [&](fb::Transaction& tr) {
        deleteRows(tr, id);
    });
}

void WorkSessions::abandon() noexcept
{
    holds_.release();
    attachment_ = nullptr;
    id_ = 0;
}

int WorkSessions::othersAlive()
{
    if (!attachment_) return 0;
    const auto others = inOwnTransaction(*attachment_, [&](fb::Transaction& tr) {
        // Only rows seen within the timeout are candidates; each is probed, and Alive and Untested
        // both count. Of three recent rows with one found gone, the answer is 2.
        return fb::selectRows(tr, QStringLiteral("select SESSION_ID from WORK_SESSIONS where SESSION_ID <> :ID and ")
                                      + kSeenRecently,
                              {{QStringLiteral("ID"), id_}, {QStringLiteral("TIMEOUT_S"), timeout_}});
    });
    int alive = 0;
    for (const QVariantList& row : others)
        if (probe(row[0].toLongLong()) != Liveness::Gone) ++alive;
    return alive;
}

Liveness WorkSessions::probe(qint64 session)
{
    // Its own session, session 0, a closed object or a database without the holds table cannot be
    // tested.
    if (!attachment_ || !withHolds_ || session == 0 || session == id_) return Liveness::Untested;
    fb::ScopedTransaction tr(*attachment_, fb::TransactionOptions::program()); // no wait
    try {
        const auto rows = fb::selectRows(tr, QStringLiteral("select SLOT from WORK_SESSION_HOLDS where SESSION_ID = :S with lock"),
                                         {{QStringLiteral("S"), session}});
        // No hold rows for that session: LAST_SEEN alone decides.
        if (rows.empty()) return Liveness::Untested;
        // Nobody holds them: the server has ended that program's attachment.
        // Its rows go now, in the transaction that holds them, so the next
        // statement of anyone finds its locks free.
        deleteRows(tr, session);
        tr.commit();
        return Liveness::Gone;
    } catch (const fb::Error& e) {
        // Any error other than a conflict is passed up.
        if (e.isConflict()) return Liveness::Alive; // held (or being tested by another workstation right now)
        throw;
    }
}

void WorkSessions::deleteRows(fb::Transaction& tr, qint64 session)
{
    const fb::Params id{{QStringLiteral("ID"), session}};
    fb::execute(tr, QStringLiteral("delete from WORK_SESSIONS where SESSION_ID = :ID"), id);
    if (withHolds_)
        fb::execute(tr, QStringLiteral("delete from WORK_SESSION_HOLDS where SESSION_ID = :ID"), id);
}

} // namespace db
