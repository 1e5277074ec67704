#pragma once
// Where the programs write. A folder the program writes into (the acts in
// "Reports/", the working report templates, the tools' run logs) is the
// program folder's own when that is writable (a staged tree, a portable
// copy); otherwise, as under an installation the users cannot write to, the
// same relative place under the user's data folder, seeded on first use
// with the program folder's files.

#include <QString>

namespace sys {

inline constexpr char kUserDataFolderName[] = "tarvex";

// The folder for `relative` (say "Reports"), created if missing; empty when
// neither place can be made. Files of the program folder's copy that the
// user's folder lacks are copied into it when the user's folder is used.
QString writableFolder(const QString& programFolder, const QString& relative);

// The user's data folder of the programs: "tarvex" under the user's data
// location (QStandardPaths::GenericDataLocation), one folder for tarvex and
// every companion and tool whatever its own name; TX_DATA_DIR when set, which
// keeps tests apart.
QString userDataFolder();

} // namespace sys
