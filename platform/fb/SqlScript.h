#pragma once
// Splits an SQL script into statements the way an interactive SQL tool reads
// it: statements end with the current terminator, "SET TERM x ;" changes it,
// and COMMIT is reported as its own step. Comments and quoted text are kept
// intact and never split.

#include <QString>
#include <vector>

namespace fb {

class Attachment;

struct ScriptStep {
    enum class Kind { Statement, Commit };
    Kind kind = Kind::Statement;
    QString sql;
    int line = 0; // first line of the statement in the script
};

std::vector<ScriptStep> splitScript(const QString& script);

// Runs every statement of a script, each in its own committed transaction
// (DDL must be committed before later statements can use it). Errors name
// the script and line.
void runScript(Attachment& attachment, const QString& script, const QString& scriptName = {});

} // namespace fb
