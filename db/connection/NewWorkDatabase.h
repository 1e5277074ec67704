#pragma once
// A new, empty work database for a workstation that has none yet: a copy of
// the empty database shipped in the program folder, placed in the user's data
// folder (the program folder of an installation is read-only), with a first
// administrator so that somebody can sign in and add the other executors.

#include <QString>

namespace db {

struct NewDatabasePlace {
    QString emptyDatabase; // the shipped empty database, read only
    QString target;        // the new work database
};

// The shipped empty database of the program folder and
// <user's data folder>/Zov_Data.fdb.
NewDatabasePlace defaultNewDatabasePlace();

struct FirstAdministrator {
    QString name;
    QString password;
};

// Why the administrator cannot be taken, or an empty text when he can.
QString administratorProblem(const FirstAdministrator& admin, const QString& repeatedPassword);

enum class NewDatabaseResult { Created, TargetExists, NoEmptyDatabase, Failed };

struct NewDatabaseOutcome {
    NewDatabaseResult result = NewDatabaseResult::Failed;
    QString detail; // the engine's or the file system's words on a failure
};

// Creates `place.target` with the administrator as executor 1 (password kept
// as its hash, rights 1). An existing target is never touched; a failure
// leaves no file behind. The new file is readable by its owner only.
NewDatabaseOutcome createWorkDatabase(const NewDatabasePlace& place, const FirstAdministrator& admin);

// The Ukrainian message for a failed outcome.
QString newDatabaseFailureText(const NewDatabasePlace& place, const NewDatabaseOutcome& outcome);

} // namespace db
