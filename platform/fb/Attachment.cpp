/*
 * Opens, creates, queries and closes one database attachment through the engine's provider. attach
 * and create fill a parameter block with XpbBuilder, call the provider, and wrap the returned
 * interface in a shared AttachmentState. Every later call reaches the engine through that state's
 * handle. detach and dropDatabase clear the handle before calling the engine, so the shared state
 * shows the attachment as gone even when the call fails. The destructor and move assignment detach
 * and swallow any failure.
 */
#include "platform/fb/Attachment.h"

#include "platform/fb/AttachmentState.h"
#include "platform/fb/Client.h"

#include <vector>

using namespace Firebird;

namespace fb {
namespace {

// Owns one engine parameter-block builder of the given kind for one scope, and each call makes its
// own Status. The builder is disposed in the destructor, so length() and buffer() must be read
// while it lives, as attach and create do.
struct XpbBuilder {
    explicit XpbBuilder(unsigned kind)
    {
        detail::Status st;
        builder = detail::util()->getXpbBuilder(&st, kind, nullptr, 0);
    }
    ~XpbBuilder() { builder->dispose(); }
    void string(unsigned char tag, const QByteArray& value)
    {
        detail::Status st;
        builder->insertString(&st, tag, value.constData());
    }
    void integer(unsigned char tag, int value)
    {
        detail::Status st;
        builder->insertInt(&st, tag, value);
    }
    unsigned length()
    {
        detail::Status st;
        return builder->getBufferLength(&st);
    }
    const unsigned char* buffer()
    {
        detail::Status st;
        return builder->getBuffer(&st);
    }
    IXpbBuilder* builder;
};

// Adds the identity items used by both attach and create. The charset name is passed through
// charsetFromName and then charsetName before it is sent.
void fillIdentity(XpbBuilder& dpb, const ConnectParams& p)
{
    // User and password go as UTF-8-free bytes of the connection charset.
    dpb.string(isc_dpb_user_name, p.user.toUtf8());
    dpb.string(isc_dpb_password, p.password.toUtf8());
    dpb.string(isc_dpb_lc_ctype, QByteArray(charsetName(charsetFromName(p.charset))));
}

// Keeps the new engine handle together with the parameters it came from. The charset stored here
// is the one executeImmediate encodes statement text with.
std::shared_ptr<detail::AttachmentState> makeState(IAttachment* handle, const ConnectParams& p)
{
    auto state = std::make_shared<detail::AttachmentState>();
    state->handle = handle;
    state->params = p;
    state->charset = charsetFromName(p.charset);
    return state;
}

} // namespace

// A trimmed server name of two or more characters makes a remote name: "srv" with "/data/a.fdb"
// gives "srv:/data/a.fdb", while "x" or an empty name returns the path unchanged.
QString ConnectParams::databaseName(const QString& serverName, const QString& path)
{
    if (serverName.trimmed().size() >= 2)
        return serverName.trimmed() + QLatin1Char(':') + path;
    return path;
}

Attachment::Attachment() = default;
Attachment::Attachment(std::shared_ptr<detail::AttachmentState> state) : state_(std::move(state)) {}
Attachment::Attachment(Attachment&&) noexcept = default;
// Detaches whatever this object held before taking over the other's state. A failed detach is
// ignored so the noexcept promise holds, and self-assignment does nothing.
Attachment& Attachment::operator=(Attachment&& other) noexcept
{
    if (this != &other) {
        try { detach(); } catch (...) {}
        state_ = std::move(other.state_);
    }
    return *this;
}

Attachment::~Attachment()
{
    try {
        detach();
    } catch (...) {
        // Detaching in a destructor must not throw; the server drops the link anyway.
    }
}

// Optional items are added only when asked for. embeddedOnly adds the config item and
// noDatabaseTriggers the no-triggers item. A timeout goes in only when it is positive, so zero or
// a negative value leaves it out.
Attachment Attachment::attach(const ConnectParams& params)
{
    return detail::guarded([&] {
        XpbBuilder dpb(IXpbBuilder::DPB);
        fillIdentity(dpb, params);
        if (params.embeddedOnly)
            dpb.string(isc_dpb_config, QByteArrayLiteral("Providers = Engine12"));
        if (params.connectTimeoutSeconds > 0)
            dpb.integer(isc_dpb_connect_timeout, params.connectTimeoutSeconds);
        if (params.noDatabaseTriggers)
            dpb.integer(isc_dpb_no_db_triggers, 1);
        detail::Status st;
        const QByteArray name = params.database.toLocal8Bit();
        IAttachment* handle = detail::provider()->attachDatabase(&st, name.constData(), dpb.length(), dpb.buffer());
        return Attachment(makeState(handle, params));
    });
}

// Creation always sets dialect 3, the given page size and the default charset, which is sent as
// Latin-1 bytes.
Attachment Attachment::create(const ConnectParams& params, const CreateOptions& options)
{
    return detail::guarded([&] {
        XpbBuilder dpb(IXpbBuilder::DPB);
        fillIdentity(dpb, params);
        dpb.integer(isc_dpb_sql_dialect, 3);
        dpb.integer(isc_dpb_page_size, options.pageSize);
        dpb.string(isc_dpb_set_db_charset, options.defaultCharset.toLatin1());
        detail::Status st;
        const QByteArray name = params.database.toLocal8Bit();
        IAttachment* handle = detail::provider()->createDatabase(&st, name.constData(), dpb.length(), dpb.buffer());
        return Attachment(makeState(handle, params));
    });
}

bool Attachment::isAttached() const
{
    return state_ && state_->handle;
}

// The handle is cleared first, so afterwards isAttached is false for this object and every holder
// of the same state, whether or not the engine call succeeds. On failure the interface is released
// and the error is rethrown through throwTyped.
void Attachment::detach()
{
    if (!isAttached())
        return;
    IAttachment* handle = state_->handle;
    state_->handle = nullptr;
    try {
        detail::Status st;
        handle->detach(&st); // releases the interface on success
    } catch (const FbException& e) {
        handle->release();
        throwTyped(detail::toError(e));
    }
}

// Works like detach but throws when nothing is attached. The handle is cleared before the drop for
// the same reason.
void Attachment::dropDatabase()
{
    if (!isAttached())
        throw Error(QStringLiteral("База не відкрита"));
    IAttachment* handle = state_->handle;
    state_->handle = nullptr;
    try {
        detail::Status st;
        handle->dropDatabase(&st);
    } catch (const FbException& e) {
        handle->release();
        throwTyped(detail::toError(e));
    }
}

// Returns an empty list when not attached, and otherwise asks the engine for the user-names item
// into a 32 KiB buffer.
QStringList Attachment::attachedUserNames()
{
    if (!isAttached())
        return {};
    return detail::guarded([&] {
        const unsigned char items[] = {isc_info_user_names, isc_info_end};
        std::vector<unsigned char> buffer(32 * 1024); // info lengths are 16-bit
        detail::Status st;
        state_->handle->getInfo(&st, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
        QStringList names;
        // Each entry: tag, 2-byte length, then a counted string (1-byte length, bytes).
        for (std::size_t pos = 0; pos + 3 <= buffer.size() && buffer[pos] == isc_info_user_names;) {
            // The entry length is little-endian. Bytes 7 and 0 give 7, so a name length of 6
            // yields six characters and the next entry starts 10 bytes on. The name is cut to len
            // - 1 so it stays inside its entry, and parsing stops at the first byte that is not
            // the user-names tag.
            const unsigned len = buffer[pos + 1] | (buffer[pos + 2] << 8);
            if (len >= 1 && pos + 3 + len <= buffer.size()) {
                const unsigned nameLen = buffer[pos + 3];
                names << QString::fromUtf8(reinterpret_cast<const char*>(&buffer[pos + 4]),
                                           static_cast<qsizetype>(std::min(nameLen, len - 1)));
            }
            pos += 3 + len;
        }
        return names;
    });
}

// An engine exception counts as no answer and gives false; exceptions of other types are not
// caught here.
bool Attachment::ping()
{
    if (!isAttached())
        return false;
    try {
        detail::Status st;
        state_->handle->ping(&st);
        return true;
    } catch (const FbException&) {
        return false;
    }
}

// Uses its own transaction. On any failure it rolls back, releases the transaction only if the
// rollback itself fails, and rethrows the original error.
void Attachment::executeImmediate(const QString& sql)
{
    if (!isAttached())
        throw Error(QStringLiteral("База не відкрита"));
    detail::guarded([&] {
        detail::Status st;
        ITransaction* tr = state_->handle->startTransaction(&st, 0, nullptr);
        try {
            const QByteArray text = encode(sql, state_->charset);
            state_->handle->execute(&st, tr, 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
            tr->commit(&st);
        } catch (...) {
            try {
                detail::Status rs;
                tr->rollback(&rs);
            } catch (const FbException&) {
                tr->release();
            }
            throw;
        }
    });
}

// Without state, the charset falls back to Win1251, params to a static default ConnectParams and
// handle to null. This keeps the accessors usable on an empty or moved-from object.
Charset Attachment::charset() const
{
    return state_ ? state_->charset : Charset::Win1251;
}

const ConnectParams& Attachment::params() const
{
    static const ConnectParams empty;
    return state_ ? state_->params : empty;
}

IAttachment* Attachment::handle() const
{
    return state_ ? state_->handle : nullptr;
}

} // namespace fb
