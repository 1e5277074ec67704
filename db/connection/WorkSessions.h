#pragma once
// Who is at work: one row of WORK_SESSIONS per running program. The server
// tells an ordinary login only about its own attachment, so the programs
// keep this table themselves: a row is written at connect, its LAST_SEEN
// refreshed on a timer, and the row deleted when the database closes.
//
// Whether another session is alive is asked of the server itself: each
// program keeps its rows of WORK_SESSION_HOLDS locked (SessionHolds), and
// the server frees them the moment the program's attachment ends. probe()
// tries them with no wait: held means alive; free means the program is
// gone, and its rows are deleted there and then, so its object locks pass
// to the next workstation that asks. The timeout stays for what the rows
// cannot tell: a session without rows to test, and a program whose
// attachment the server still keeps but which has stopped refreshing its
// row (a hung program, a workstation cut off without the server noticing)
// counts as gone once LAST_SEEN is older than the timeout.
//
// Every statement runs in a short transaction of its own on the program's
// attachment, so a refresh never commits or waits on the program's work.
// All times are the server's.

#include "db/connection/SessionHolds.h"
#include "platform/fb/Attachment.h"

#include <QString>

namespace db {

inline constexpr int kDefaultSessionTimeoutSeconds = 120;

// What a test of another session's rows found.
enum class Liveness {
    Alive,    // its rows are held: the program runs
    Gone,     // its rows were free: the program has ended, its rows are deleted now
    Untested, // it has no rows to test: LAST_SEEN alone decides
};

class WorkSessions {
public:
    // Registers this attachment (replacing a row left under its number) and
    // sweeps rows gone for longer than the timeout. Throws fb::Error.
    void open(fb::Attachment& attachment, const QString& workstation, int timeoutSeconds);
    // Renews the holds, refreshes LAST_SEEN and the signed-in executor; a
    // row someone swept is written again. Throws fb::Error.
    void touch(int executorCode);
    // Deletes this program's rows. Throws fb::Error.
    void close();
    // Lets go of the session without a word to the database (its
    // attachment is gone); the others see the rows free.
    void abandon() noexcept;
    bool isOpen() const { return attachment_ != nullptr; }

    // This program's session (the attachment number), 0 while closed.
    qint64 id() const { return id_; }
    int timeoutSeconds() const { return timeout_; }
    // Sessions of other programs that are still alive (each one tested).
    int othersAlive();
    // Tests another session's rows with no wait; a gone session's rows
    // are deleted. Throws fb::Error.
    Liveness probe(qint64 session);
    // Rows of this program held now (0 or 1 means a renewal is due).
    int holdsHeld() const { return holds_.held(); }

    // The condition "session S is alive" for the SQL of other modules: a
    // row of WORK_SESSIONS with that id seen within the timeout, the timeout
    // given as the parameter :TIMEOUT_S. A session probe() found gone has no
    // row left, so the condition follows the test at once.
    static QString aliveCondition(const QString& sessionColumn);

    // The name this computer shows to the others.
    static QString workstationName();

private:
    void sweepLongGone();
    void deleteRows(fb::Transaction& tr, qint64 session);

    fb::Attachment* attachment_ = nullptr;
    qint64 id_ = 0;
    int timeout_ = kDefaultSessionTimeoutSeconds;
    int executor_ = 0;
    QString workstation_;
    bool withHolds_ = false;
    SessionHolds holds_;
};

} // namespace db
