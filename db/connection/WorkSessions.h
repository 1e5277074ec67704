#pragma once
// Who is at work: one row of WORK_SESSIONS per running program. The server
// tells an ordinary login only about its own attachment, so the programs
// keep this table themselves: a row is written at connect, its LAST_SEEN
// refreshed on a timer, and the row deleted when the database closes. A row
// not refreshed for the timeout belongs to a program that is gone (crashed,
// killed, cut off), and counts as absent.
//
// Every statement runs in a short transaction of its own on the program's
// attachment, so a refresh never commits or waits on the program's work.
// All times are the server's.

#include "platform/fb/Attachment.h"

#include <QString>
#include <optional>

namespace db {

inline constexpr int kDefaultSessionTimeoutSeconds = 120;

class WorkSessions {
public:
    // Registers this attachment (replacing a row left under its number) and
    // sweeps rows gone for longer than the timeout. Throws fb::Error.
    void open(fb::Attachment& attachment, const QString& workstation, int timeoutSeconds);
    // Refreshes LAST_SEEN and the signed-in executor; a row someone swept is
    // written again. Throws fb::Error.
    void touch(int executorCode);
    // Deletes this program's row. Throws fb::Error.
    void close();
    bool isOpen() const { return attachment_ != nullptr; }

    // This program's session (the attachment number), 0 while closed.
    qint64 id() const { return id_; }
    int timeoutSeconds() const { return timeout_; }
    // Sessions of other programs that are still alive.
    int othersAlive();

    // The condition "session S is alive" for the SQL of other modules: a
    // row of WORK_SESSIONS with that id seen within the timeout, the timeout
    // given as the parameter :TIMEOUT_S.
    static QString aliveCondition(const QString& sessionColumn);

    // The name this computer shows to the others.
    static QString workstationName();

private:
    fb::Attachment* attachment_ = nullptr;
    qint64 id_ = 0;
    int timeout_ = kDefaultSessionTimeoutSeconds;
    int executor_ = 0;
    QString workstation_;
};

} // namespace db
