/*
 * Turns an SQL script into steps and runs them on an attachment. splitScript scans character by
 * character and copies quoted text and comments whole, so a terminator inside them never ends a
 * statement. At each terminator it flushes the collected text into a step, into a change of
 * terminator, or into nothing. runScript keeps one snapshot transaction for ordinary statements,
 * commits it at COMMIT steps and before each DDL statement (which runs through executeImmediate),
 * and commits it once more at the end.
 */
#include "platform/fb/SqlScript.h"

#include "platform/fb/Attachment.h"
#include "platform/fb/Error.h"
#include "platform/fb/Client.h"
#include "platform/fb/Transaction.h"

#include <QRegularExpression>

using namespace Firebird;

namespace fb {
namespace {

// The word must be followed by the end of the text or by a character that is neither letter nor
// digit: "CREATE TABLE" and "CREATE(" match CREATE, but "CREATED" does not.
bool startsWithWord(const QString& text, const char* word)
{
    return text.startsWith(QLatin1String(word), Qt::CaseInsensitive)
        && (text.size() == static_cast<qsizetype>(qstrlen(word)) || !text[qstrlen(word)].isLetterOrNumber());
}

// Statements that change metadata run and commit on their own.
bool isDdl(const QString& sql)
{
    static const char* words[] = {"CREATE", "ALTER", "DROP", "RECREATE", "DECLARE", "GRANT", "REVOKE", "COMMENT"};
    for (const char* w : words)
        if (startsWithWord(sql, w)) return true;
    return false;
}

QString stripLeadingComments(const QString& s)
{
    qsizetype i = 0;
    for (;;) {
        while (i < s.size() && s[i].isSpace()) ++i;
        if (s.mid(i, 2) == QLatin1String("--")) {
            const qsizetype j = s.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? s.size() : j + 1;
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? s.size() : j + 2;
        } else {
            break;
        }
    }
    return s.mid(i);
}

} // namespace

std::vector<ScriptStep> splitScript(const QString& script)
{
    std::vector<ScriptStep> steps;
    QString term = QStringLiteral(";");
    QString current;
    int line = 1;
    int startLine = 1;
    const qsizetype n = script.size();
    // Matches a whole flushed statement such as "SET TERM ^", whose own terminator, the old one,
    // has already been cut off.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);

    // Runs at each terminator and once at the end. Empty text yields no step, SET TERM changes
    // term, COMMIT and COMMIT WORK become Commit steps, and other SET commands are dropped.
    // Example: "SET TERM ^ ;" makes ^ the terminator, so a procedure body with ; inside stays one
    // statement up to the ^.
    auto flush = [&] {
        const QString sql = stripLeadingComments(current).trimmed();
        current.clear();
        if (sql.isEmpty()) return;
        if (auto m = setTerm.match(sql); m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        if (sql.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0
            || sql.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0) {
            steps.push_back({ScriptStep::Kind::Commit, sql, startLine});
            return;
        }
        if (startsWithWord(sql, "SET")) return; // client settings of interactive tools
        steps.push_back({ScriptStep::Kind::Statement, sql, startLine});
    };

    for (qsizetype i = 0; i < n;) {
        // The first line is taken when the first non-blank text arrives, so blank lines and
        // dropped leading comments before a statement do not count as its start.
        if (current.trimmed().isEmpty()) startLine = line;
        const QChar c = script[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            // A doubled quote inside quoted text is skipped as a pair; an unclosed quote runs to
            // the end of the script.
            while (j < n && !(script[j] == c && !(j + 1 < n && script[j + 1] == c))) {
                if (script[j] == c) ++j; // doubled quote
                ++j;
            }
            const QString piece = script.mid(i, j - i + 1);
            line += piece.count(QLatin1Char('\n'));
            current += piece;
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            qsizetype j = script.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            // A line comment stops before its newline, which the last branch then counts; a
            // comment that comes before any statement text is dropped.
            if (!current.trimmed().isEmpty()) current += script.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            qsizetype j = script.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            const QString piece = script.mid(i, j - i);
            line += piece.count(QLatin1Char('\n'));
            if (!current.trimmed().isEmpty()) current += piece; // a leading comment is not part of the statement
            i = j;
        } else if (script.mid(i, term.size()) == term) {
            flush();
            i += term.size();
        } else {
            if (c == QLatin1Char('\n')) ++line;
            current += c;
            ++i;
        }
    }
    flush();
    return steps;
}

void runScript(Attachment& attachment, const QString& script, const QString& scriptName)
{
    // One snapshot transaction carries the ordinary statements between commits.
    Transaction dml(attachment, TransactionOptions::snapshot());
    for (const ScriptStep& step : splitScript(script)) {
        try {
            if (step.kind == ScriptStep::Kind::Commit) {
                dml.commit();
            } else if (isDdl(step.sql)) {
                // Pending DML is committed before the DDL statement runs through the attachment.
                dml.commit();
                attachment.executeImmediate(step.sql);
            } else {
                // Called before each statement because an earlier step may have committed dml.
                dml.ensureActive();
                detail::guarded([&] {
                    detail::Status st;
                    // The statement text is sent in the attachment's character set and without
                    // parameters.
                    const QByteArray text = encode(step.sql, attachment.charset());
                    attachment.handle()->execute(&st, dml.handle(), 0, text.constData(), SQL_DIALECT_V6,
                                                 nullptr, nullptr, nullptr, nullptr);
                });
            }
        } catch (const Error& e) {
            // Any database error, the typed subclasses included, is rethrown as a plain Error
            // prefixed with the script name and the statement's first line, as in "init.sql:12:
            // ..."; its codes and SQL state are kept.
            throw Error(QStringLiteral("%1:%2: %3").arg(scriptName).arg(step.line).arg(e.message()), e.codes(), e.sqlState());
        }
    }
    dml.commit();
}

} // namespace fb
