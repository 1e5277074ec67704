#pragma once
// The proof that this program is still running, in a form the server keeps
// honest: the two rows of WORK_SESSION_HOLDS under this session, each locked
// by an open transaction of this program's attachment. When the attachment
// dies (the program is killed, the network or the server drops it) the
// server ends those transactions and the rows are free at once, which any
// other workstation can test with a no-wait lock (WorkSessions::probe).
//
// Two rows, because a transaction that stays open all day would hold back
// the server's garbage collection: renew() ends and restarts one of them at
// a time, so one row is always held while the other changes hands.

#include "platform/fb/Attachment.h"
#include "platform/fb/Transaction.h"

#include <QtGlobal>
#include <array>
#include <memory>

namespace db {

class SessionHolds {
public:
    SessionHolds();
    ~SessionHolds();
    SessionHolds(const SessionHolds&) = delete;
    SessionHolds& operator=(const SessionHolds&) = delete;

    // Writes the session's two rows (committed) and locks both. Throws
    // fb::Error when the rows cannot be written or neither can be locked.
    void take(fb::Attachment& attachment, qint64 session);
    // Locks a row that is not held, or else restarts the older of the two
    // holds; the last held row is never let go. Answers how many are held.
    int renew();
    // Ends both holds; the rows are free for the next test.
    void release() noexcept;
    int held() const;

private:
    struct Slot {
        int number = 0;
        std::unique_ptr<fb::Transaction> transaction;
    };
    bool lock(Slot& slot);
    void writeRows();

    fb::Attachment* attachment_ = nullptr;
    qint64 session_ = 0;
    std::array<Slot, 2> slots_;
    std::size_t older_ = 0; // the slot renew() restarts next
};

} // namespace db
