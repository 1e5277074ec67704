#pragma once
// Writing migrated objects into today's database: one prepared statement per
// table, all rows of an object in one transaction, committed after the object.
// A row the database refuses is reported with the run-log line the migration
// names for that kind of row; an extension may be skipped instead, if the
// caller says so.

#include "migrator/mapping/CurrentRows.h"
#include "platform/fb/Statement.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

namespace migrator {

// What today's database contributes to the mapping.
struct TargetLookups {
    std::unordered_set<std::int64_t> dictionaryCodes;        // ELEMENTS_DICTIONARY.CONSTR_CODE
    std::vector<valuation::DevaluationRow> devaluation;      // DEVALUATION
};
TargetLookups readTargetLookups(fb::Transaction& target);

struct WriteCallbacks {
    std::function<void(const QString& line)> log;
    // An extension was refused: true stops the migration, false skips it.
    std::function<bool(const QString& condition)> stopAfterAdditionalError;
};

class TargetWriter {
public:
    explicit TargetWriter(fb::Attachment& target);
    ~TargetWriter();
    TargetWriter(const TargetWriter&) = delete;
    TargetWriter& operator=(const TargetWriter&) = delete;

    fb::Transaction& transaction() { return tr_; }

    // Writes the object with its letters and its owner, then commits. False
    // (the object rolled back, the run-log line given) when a row is refused;
    // an unexpected error throws fb::Error.
    bool writeObject(const NewObjectRows& rows, const NewOwner& owner, const WriteCallbacks& callbacks);

private:
    struct Statements;
    bool writeLetter(const NewObjectRows& rows, const NewLetter& letter, const WriteCallbacks& callbacks);
    fb::Transaction tr_;
    std::unique_ptr<Statements> st_;
};

} // namespace migrator
