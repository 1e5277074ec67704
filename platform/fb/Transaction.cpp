/*
 * Starts, commits and rolls back a Firebird transaction on an attachment, encoding
 * TransactionOptions into a transaction parameter block. The handle stays null until start(), and
 * commit() and rollback() clear it, so once the transaction has ended each call returns early. The
 * destructor rolls back whatever is still open and swallows any error from that rollback.
 */
#include "platform/fb/Transaction.h"

#include "platform/fb/Client.h"

#include <vector>

using namespace Firebird;

namespace fb {
namespace {

// Bytes go in this order: version, access mode, isolation, wait mode, then the optional lock
// timeout.
std::vector<unsigned char> buildTpb(const TransactionOptions& o)
{
    std::vector<unsigned char> tpb{isc_tpb_version3};
    tpb.push_back(o.readOnly ? isc_tpb_read : isc_tpb_write);
    switch (o.isolation) {
    case TransactionOptions::Isolation::ReadCommittedRecordVersion:
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_rec_version);
        break;
    case TransactionOptions::Isolation::ReadCommittedNoRecordVersion:
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_no_rec_version);
        break;
    case TransactionOptions::Isolation::Snapshot:
        tpb.push_back(isc_tpb_concurrency);
        break;
    case TransactionOptions::Isolation::Consistency:
        tpb.push_back(isc_tpb_consistency);
        break;
    }
    tpb.push_back(o.wait ? isc_tpb_wait : isc_tpb_nowait);
    // The timeout is written only when waiting, as a length byte of 4 and then four little-endian
    // bytes; 10 seconds gives 4, 10, 0, 0, 0.
    if (o.wait && o.lockTimeoutSeconds > 0) {
        tpb.push_back(isc_tpb_lock_timeout);
        tpb.push_back(4);
        for (int i = 0; i < 4; ++i)
            tpb.push_back(static_cast<unsigned char>((o.lockTimeoutSeconds >> (8 * i)) & 0xFF));
    }
    return tpb;
}

} // namespace

Transaction::Transaction(Attachment& attachment, TransactionOptions options)
    : attachment_(attachment), options_(options)
{
}

Transaction::~Transaction()
{
    if (!handle_)
        return;
    try {
        rollback();
    } catch (...) {
        // The attachment may be gone already; nothing more to undo.
    }
}

void Transaction::start()
{
    // Calling start() a second time keeps the transaction already open.
    if (handle_)
        return;
    if (!attachment_.isAttached())
        throw Error(QStringLiteral("База не відкрита"));
    const auto tpb = buildTpb(options_);
    handle_ = detail::guarded([&] {
        detail::Status st;
        return attachment_.handle()->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
    });
}

void Transaction::commit()
{
    if (!handle_)
        return;
    detail::guarded([&] {
        detail::Status st;
        handle_->commit(&st); // releases the interface on success
        // If commit throws, this line is skipped, so the destructor still rolls back.
        handle_ = nullptr;
    });
}

void Transaction::commitRetaining()
{
    if (!handle_)
        return;
    detail::guarded([&] {
        detail::Status st;
        // The handle is kept, so the same transaction stays usable afterwards.
        handle_->commitRetaining(&st);
    });
}

void Transaction::rollback()
{
    if (!handle_)
        return;
    // The handle is cleared before the call, so a failed rollback is not retried by the
    // destructor; on failure the interface is released and the error is rethrown as a typed Error.
    ITransaction* h = handle_;
    handle_ = nullptr;
    try {
        detail::Status st;
        h->rollback(&st);
    } catch (const FbException& e) {
        h->release();
        throwTyped(detail::toError(e));
    }
}

} // namespace fb
