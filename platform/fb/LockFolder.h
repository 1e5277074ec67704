#pragma once
// Where the embedded engine keeps its lock files. By default every engine on
// the machine shares /tmp/firebird, which the first process to need it
// creates for its own user and group only (mode 0770): the server's user, or
// the first person who worked on that computer. Any other user's embedded
// engine then fails with "operating system directive access failed" and no
// local database opens. Such a process takes a lock folder of its own in the
// user's runtime folder. Sharing nothing is safe: the engine opens a
// database file exclusively, so two engines never work on one file.

#include <QString>

namespace fb {

// Sets FIREBIRD_LOCK for this process before the engine is first loaded,
// unless the environment names a folder already or `sharedFolder` is a
// folder this user may use. Answers the folder chosen, or an empty text
// when the engine's default stays.
QString chooseLockFolder(const QString& sharedFolder = QStringLiteral("/tmp/firebird"));

} // namespace fb
