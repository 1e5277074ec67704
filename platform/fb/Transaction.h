#pragma once
// A transaction with explicit parameters. It can be started again after a
// commit or rollback, so one object can serve a whole program run. A
// transaction still active when the object dies is rolled back.

#include "platform/fb/Attachment.h"

namespace Firebird { class ITransaction; }

namespace fb {

struct TransactionOptions {
    enum class Isolation { ReadCommittedRecordVersion, ReadCommittedNoRecordVersion, Snapshot, Consistency };
    Isolation isolation = Isolation::ReadCommittedRecordVersion;
    bool wait = false;
    int lockTimeoutSeconds = 0; // only with wait; 0 = wait forever
    bool readOnly = false;

    // The program's own transaction: read-committed, record version, no wait.
    static TransactionOptions program() { return {}; }
    static TransactionOptions snapshot() { return {Isolation::Snapshot, true, 0, false}; }
    static TransactionOptions readOnlyCommitted() { return {Isolation::ReadCommittedRecordVersion, false, 0, true}; }
};

class Transaction {
public:
    explicit Transaction(Attachment& attachment, TransactionOptions options = TransactionOptions::program());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    bool isActive() const { return handle_ != nullptr; }
    void ensureActive() { if (!isActive()) start(); }
    void commit();
    void commitRetaining();
    void rollback();

    Attachment& attachment() { return attachment_; }
    Firebird::ITransaction* handle() const { return handle_; }
    const TransactionOptions& options() const { return options_; }

private:
    Attachment& attachment_;
    TransactionOptions options_;
    Firebird::ITransaction* handle_ = nullptr;
};

// Starts a transaction and commits it only when told; rolls back otherwise.
class ScopedTransaction {
public:
    explicit ScopedTransaction(Attachment& attachment, TransactionOptions options = TransactionOptions::program())
        : tr_(attachment, options) { tr_.start(); }
    Transaction& get() { return tr_; }
    operator Transaction&() { return tr_; }
    void commit() { tr_.commit(); }
private:
    Transaction tr_;
};

} // namespace fb
