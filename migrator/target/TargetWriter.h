#pragma once
// Writing migrated objects into today's database: one prepared statement per
// table, reused for every row. Objects go in batches, one transaction for
// each batch: every object is written under a savepoint of its own, so a
// refused row rolls back that object only, and the transaction is committed
// after every batch of objects (a commit per object would cost more than the
// object's rows; batches keep the transaction's undo log, and so the memory,
// the same whatever the number of objects). A row the database refuses is
// reported with the run-log line the migration names for that kind of row;
// an extension may be skipped instead, if the caller says so.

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
    static constexpr int kObjectsPerCommit = 200;

    explicit TargetWriter(fb::Attachment& target, int objectsPerCommit = kObjectsPerCommit);
    ~TargetWriter();
    TargetWriter(const TargetWriter&) = delete;
    TargetWriter& operator=(const TargetWriter&) = delete;

    fb::Transaction& transaction() { return tr_; }

    // Writes the object with its letters and its owner into the current
    // batch, committing the batch when it is full. False (the object rolled
    // back to its savepoint, the objects before it kept, the run-log line
    // given) when a row is refused; an unexpected error throws fb::Error.
    bool writeObject(const NewObjectRows& rows, const NewOwner& owner, const WriteCallbacks& callbacks);
    // Commits the objects written since the last batch. Objects not
    // committed when the writer goes are rolled back.
    void commit();

private:
    struct Statements;
    bool writeObjectRows(const NewObjectRows& rows, const NewOwner& owner, const WriteCallbacks& callbacks);
    bool writeLetter(const NewObjectRows& rows, const NewLetter& letter, const WriteCallbacks& callbacks);
    fb::Transaction tr_;
    std::unique_ptr<Statements> st_;
    int objectsPerCommit_;
    int objectsInBatch_ = 0;
};

} // namespace migrator
