#include "db/connection/SessionHolds.h"

#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

namespace db {

SessionHolds::SessionHolds()
{
    slots_[0].number = 1;
    slots_[1].number = 2;
}

SessionHolds::~SessionHolds()
{
    release();
}

void SessionHolds::writeRows()
{
    fb::ScopedTransaction tr(*attachment_);
    for (const Slot& slot : slots_)
        fb::execute(tr, QStringLiteral("update or insert into WORK_SESSION_HOLDS (SESSION_ID, SLOT) values (:S, :N) "
                                       "matching (SESSION_ID, SLOT)"),
                    {{QStringLiteral("S"), session_}, {QStringLiteral("N"), slot.number}});
    tr.commit();
}

void SessionHolds::take(fb::Attachment& attachment, qint64 session)
{
    release();
    attachment_ = &attachment;
    session_ = session;
    writeRows();
    for (Slot& slot : slots_)
        lock(slot);
    if (held() == 0)
        throw fb::Error(QStringLiteral("The session rows of WORK_SESSION_HOLDS cannot be locked"));
}

bool SessionHolds::lock(Slot& slot)
{
    // The program's own isolation: read committed, no wait. A row another
    // workstation is testing at this very moment is left for the next renew.
    slot.transaction = std::make_unique<fb::Transaction>(*attachment_, fb::TransactionOptions::program());
    try {
        slot.transaction->start();
        const fb::Params params{{QStringLiteral("S"), session_}, {QStringLiteral("N"), slot.number}};
        const QString sql = QStringLiteral("select SLOT from WORK_SESSION_HOLDS where SESSION_ID = :S and SLOT = :N with lock");
        if (fb::selectRows(*slot.transaction, sql, params).empty()) {
            // Another workstation swept the rows while neither was held
            // (this program stood still too long): they are written again.
            slot.transaction->rollback();
            writeRows();
            slot.transaction->start();
            if (fb::selectRows(*slot.transaction, sql, params).empty())
                throw fb::Error(QStringLiteral("WORK_SESSION_HOLDS row vanished"));
        }
        return true;
    } catch (const fb::Error&) {
        // Not held now; the other row still speaks for the session, and the
        // timer tries again.
        try { slot.transaction->rollback(); } catch (const fb::Error&) {}
        slot.transaction.reset();
        return false;
    }
}

int SessionHolds::renew()
{
    if (!attachment_)
        return 0;
    for (Slot& slot : slots_) {
        if (!slot.transaction) {
            lock(slot);
            return held();
        }
    }
    Slot& older = slots_[older_];
    older_ = 1 - older_;
    try {
        older.transaction->rollback();
    } catch (const fb::Error&) {
        // The attachment is failing; lock() below says whether it still works.
    }
    lock(older);
    return held();
}

void SessionHolds::release() noexcept
{
    for (Slot& slot : slots_) {
        if (!slot.transaction)
            continue;
        try {
            slot.transaction->rollback();
        } catch (...) {
            // An attachment that is gone has ended the transaction itself.
        }
        slot.transaction.reset();
    }
    attachment_ = nullptr;
}

int SessionHolds::held() const
{
    int n = 0;
    for (const Slot& slot : slots_)
        if (slot.transaction && slot.transaction->isActive())
            ++n;
    return n;
}

} // namespace db
