#pragma once
// One attachment to a database: a local path goes through the embedded
// engine, "server:path" through a server. Move-only; detaches on destruction.

#include "platform/fb/Encoding.h"
#include "platform/fb/Error.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace Firebird { class IAttachment; }

namespace fb {

struct ConnectParams {
    QString database;            // path, or server:path
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("WIN1251");
    // For files from outside (a transfer file): the embedded engine of this
    // process only, never a server, and the file's database triggers stay
    // off, so that merely opening it runs none of its code.
    bool embeddedOnly = false;
    bool noDatabaseTriggers = false;
    // How long an attach to a server may wait for the server to answer;
    // 0 leaves the client library's own limit (minutes).
    int connectTimeoutSeconds = 0;

    // Builds the database name the way the program's settings describe it:
    // a server name of at least two characters means a remote server.
    static QString databaseName(const QString& serverName, const QString& path);
};

struct CreateOptions {
    int pageSize = 8192;
    QString defaultCharset = QStringLiteral("WIN1251");
};

namespace detail { struct AttachmentState; }

class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(Attachment&&) noexcept;
    Attachment& operator=(Attachment&&) noexcept;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    static Attachment attach(const ConnectParams& params);
    static Attachment create(const ConnectParams& params, const CreateOptions& options = {});

    bool isAttached() const;
    void detach();
    // Drops the database file; the attachment ends.
    void dropDatabase();

    // User names of every attachment the server reports (one entry per attachment).
    QStringList attachedUserNames();
    // Answers whether the server answers a database-information request.
    bool ping();

    // Runs one statement outside any caller transaction and commits it (DDL).
    void executeImmediate(const QString& sql);

    Charset charset() const;
    const ConnectParams& params() const;
    Firebird::IAttachment* handle() const;
    std::shared_ptr<detail::AttachmentState> state() const { return state_; }

private:
    explicit Attachment(std::shared_ptr<detail::AttachmentState> state);
    std::shared_ptr<detail::AttachmentState> state_;
};

} // namespace fb
