#pragma once
// One unit of work: everything a user action writes goes into the program's
// transaction under one savepoint and reaches the database with one commit.
//
//   dataset::UnitOfWork work(connection.transaction());
//   work.apply(elements);   // statements run, the changes stay pending
//   work.apply(letters);
//   work.commit();          // one commit; only now the changes count as applied
//
// A unit that ends without commit() (a refused row, an exception, a return)
// rolls back to where it began: the database is as it was before the unit
// and every dataset it applied keeps its pending changes, so the user can
// correct them and save again. A failed commit is thrown to the caller (the
// transaction is then rolled back and the changes stay pending as well).
//
// Units nest: a unit started while another one is open on the same
// transaction joins it. Its commit() only hands its datasets to the outer
// unit; the outer one commits them all, or rolls them all back.

#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <vector>

namespace dataset {

class Dataset;

class UnitOfWork {
public:
    explicit UnitOfWork(fb::Transaction& transaction);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    fb::Transaction& transaction() { return tr_; }
    bool isNested() const { return outer_ != nullptr; }

    // Sends a dataset's pending changes; throws fb::Error (RowChangedError
    // for a row changed elsewhere) after undoing this dataset's statements.
    void apply(Dataset& ds);
    // A statement of the unit; answers the rows it touched.
    unsigned execute(const QString& sql, const fb::Params& params = {});

    // Commits the transaction (an outer unit) and marks the applied changes
    // done. Throws fb::Error when the commit fails.
    void commit();
    // Ends the unit undone (also what the destructor does without commit).
    void rollback();

private:
    void undo() noexcept;

    fb::Transaction& tr_;
    UnitOfWork* outer_ = nullptr;
    QString savepoint_;
    std::vector<Dataset*> applied_;
    bool open_ = true;
};

} // namespace dataset
