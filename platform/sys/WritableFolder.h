#pragma once
// Where the program writes: the program folder's own place when it is
// writable (the staged tree, a portable copy); otherwise the same relative
// place under the user's data folder, seeded on first use with the files of
// the program folder's copy. Read-only things are always read from the
// program folder and never go through here.

#include <QString>

namespace sys {

// The folder for `relativeFolder` (written with backslashes or slashes) of
// the program folder `programFolder`; created when missing. userDataFolder
// empty: the platform's application data folder.
QString writableFolder(const QString& programFolder, const QString& relativeFolder,
                       const QString& userDataFolder = {});

} // namespace sys
