#include "db/connection/WorkSessions.h"

#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QSysInfo>

namespace db {
namespace {

// LAST_SEEN within the timeout, on the server's clock.
const QString kSeenRecently =
    QStringLiteral("LAST_SEEN >= dateadd(second, 0 - cast(:TIMEOUT_S as integer), current_timestamp)");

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

QString WorkSessions::aliveCondition(const QString& sessionColumn)
{
    return QStringLiteral("exists (select 1 from WORK_SESSIONS W where W.SESSION_ID = %1 and W.") .arg(sessionColumn)
        + kSeenRecently + QLatin1Char(')');
}

QString WorkSessions::workstationName()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("?") : host.left(64);
}

void WorkSessions::open(fb::Attachment& attachment, const QString& workstation, int timeoutSeconds)
{
    attachment_ = &attachment;
    timeout_ = timeoutSeconds > 0 ? timeoutSeconds : kDefaultSessionTimeoutSeconds;
    workstation_ = workstation.left(64);
    executor_ = 0;
    try {
        id_ = inOwnTransaction(attachment, [&](fb::Transaction& tr) {
            const qint64 own = fb::selectValue(tr, QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE")).toLongLong();
            // Gone for long: nobody needs their rows any more.
            fb::execute(tr, QStringLiteral("delete from WORK_SESSIONS where LAST_SEEN < "
                                           "dateadd(second, 0 - 2 * cast(:TIMEOUT_S as integer), current_timestamp)"),
                        {{QStringLiteral("TIMEOUT_S"), timeout_}});
            fb::execute(tr, QStringLiteral("update or insert into WORK_SESSIONS (SESSION_ID, EXECUTER_CODE, WORKSTATION, "
                                           "STARTED_AT, LAST_SEEN) values (:ID, null, :WS, current_timestamp, "
                                           "current_timestamp) matching (SESSION_ID)"),
                        {{QStringLiteral("ID"), own}, {QStringLiteral("WS"), workstation_}});
            return own;
        });
    } catch (...) {
        attachment_ = nullptr;
        id_ = 0;
        throw;
    }
}

void WorkSessions::touch(int executorCode)
{
    if (!attachment_) return;
    executor_ = executorCode;
    inOwnTransaction(*attachment_, [&](fb::Transaction& tr) {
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
    attachment_ = nullptr;
    const qint64 id = id_;
    id_ = 0;
    inOwnTransaction(attachment, [&](fb::Transaction& tr) {
        fb::execute(tr, QStringLiteral("delete from WORK_SESSIONS where SESSION_ID = :ID"), {{QStringLiteral("ID"), id}});
    });
}

int WorkSessions::othersAlive()
{
    if (!attachment_) return 0;
    return inOwnTransaction(*attachment_, [&](fb::Transaction& tr) {
        return fb::selectValue(tr, QStringLiteral("select count(*) from WORK_SESSIONS where SESSION_ID <> :ID and ")
                                       + kSeenRecently,
                               {{QStringLiteral("ID"), id_}, {QStringLiteral("TIMEOUT_S"), timeout_}})
            .toInt();
    });
}

} // namespace db
