/*
 * Decides whether the work database is reached through a server on this machine or through the
 * embedded engine, and builds the services-manager and attachment parameters for either. The kind
 * comes from the settings, or for any other engine setting from one probe of the server that is
 * cached in kind_. connectParams and checkNoAttachments call kind(), so the first of them may
 * contact the server. The free functions wrap the checks with the tools' stop messages, and
 * ConnectDatabase opens an attachment with a started transaction.
 */
#include "tools/common/DatabaseEngine.h"

#include "tools/common/ToolDialogs.h"

#include <QFileInfo>

namespace tools {

DatabaseEngine::DatabaseEngine(const ToolSettings& settings) : settings_(settings)
{
    // Any other engine mode leaves kind_ empty, so kind() probes the server on first use.
    if (settings_.engine == EngineMode::Server) kind_ = Kind::Server;
    if (settings_.engine == EngineMode::Embedded) kind_ = Kind::Embedded;
}

bool DatabaseEngine::serverAnswers()
{
    try {
        // Listing the attached databases serves as the probe; any fb::Error counts as no server.
        serverServices().attachedDatabases();
        return true;
    } catch (const fb::Error&) {
        return false;
    }
}

DatabaseEngine::Kind DatabaseEngine::kind()
{
    // The probe happens once; a server that starts later is not noticed by this engine.
    if (!kind_) kind_ = serverAnswers() ? Kind::Server : Kind::Embedded;
    return *kind_;
}

fb::ServiceManager DatabaseEngine::serverServices() const
{
    fb::ServiceParams p;
    // A one-character host would mean the embedded engine to the layer below.
    p.server = settings_.serverHost.size() >= 2 ? settings_.serverHost : QStringLiteral("localhost");
    p.user = settings_.user();
    p.password = settings_.password();
    return fb::ServiceManager(p);
}

fb::ServiceManager DatabaseEngine::localServices() const
{
    fb::ServiceParams p;
    // An empty server gives the local, embedded services manager; SYSDBA is used when no user is
    // configured.
    p.server.clear();
    p.user = settings_.user().isEmpty() ? QStringLiteral("SYSDBA") : settings_.user();
    p.password = settings_.password();
    return fb::ServiceManager(p);
}

fb::ConnectParams DatabaseEngine::connectParams(const QString& path)
{
    fb::ConnectParams p = localParams(path);
    if (kind() == Kind::Server) {
        // For a server the database string combines the configured host with the path; the user
        // and password stay those from localParams.
        p.database = fb::ConnectParams::databaseName(settings_.serverHost, path);
    }
    return p;
}

fb::ConnectParams DatabaseEngine::localParams(const QString& path) const
{
    fb::ConnectParams p;
    p.database = path;
    p.user = settings_.user().isEmpty() ? QStringLiteral("SYSDBA") : settings_.user();
    p.password = settings_.password();
    return p;
}

bool samePath(const QString& a, const QString& b)
{
    // Case is ignored, so /DB/Work.fdb and /db/work.fdb count as one file.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

AttachmentCheck DatabaseEngine::checkNoAttachments(const QString& path)
{
    if (kind() == Kind::Server) {
        QStringList attached;
        try {
            attached = serverServices().attachedDatabases();
        } catch (const fb::Error&) {
            return AttachmentCheck::ServerDown;
        }
        for (const QString& name : attached)
            if (samePath(name, path)) return AttachmentCheck::UsersAttached;
        // A path missing from the server's list counts as nobody attached.
        return AttachmentCheck::NobodyAttached;
    }
    // Embedded: the engine of another process holds the file locked, so an
    // attachment of ours fails exactly when somebody else has it open.
    if (!QFileInfo::exists(path)) return AttachmentCheck::NobodyAttached;
    try {
        fb::Attachment mine = fb::Attachment::attach(localParams(path));
        // The user list includes this attachment, so a single entry means the tool is alone.
        const bool alone = mine.attachedUserNames().size() <= 1;
        return alone ? AttachmentCheck::NobodyAttached : AttachmentCheck::UsersAttached;
    } catch (const fb::Error&) {
        // Any attach error is taken as the lock of another process.
        return AttachmentCheck::UsersAttached;
    }
}

bool CheckNoAttachments(DatabaseEngine& engine, const QString& path, ToolDialogs& dialogs, bool serverDownIsFailure,
                        const QString& usersMessage)
{
    switch (engine.checkNoAttachments(path)) {
    case AttachmentCheck::NobodyAttached:
        return true;
    case AttachmentCheck::UsersAttached:
        dialogs.stop(usersMessage);
        return false;
    case AttachmentCheck::ServerDown:
        // With serverDownIsFailure false, an unreachable server lets the tool go on as if nobody
        // were attached.
        if (!serverDownIsFailure) return true;
        dialogs.stop(QString::fromUtf8(kServerDownMessage));
        return false;
    }
    // Not reached for the three listed values; it keeps every path of the function returning a
    // value.
    return false;
}

bool CheckNoAttachments(fb::Attachment& attachment, ToolDialogs& dialogs, const QString& usersMessage)
{
    // Exactly one name, the tool's own attachment, passes; any other count stops with
    // usersMessage.
    if (attachment.attachedUserNames().size() == 1) return true;
    dialogs.stop(usersMessage);
    return false;
}

std::optional<DatabaseConnection> ConnectDatabase(const fb::ConnectParams& params, ToolDialogs& dialogs, bool silent)
{
    try {
        DatabaseConnection c;
        // An fb::Error from attaching, creating the transaction or starting it lands in the catch,
        // and the partly built connection is destroyed there.
        c.attachment = std::make_unique<fb::Attachment>(fb::Attachment::attach(params));
        c.transaction = std::make_unique<fb::Transaction>(*c.attachment);
        c.transaction->start();
        return c;
    } catch (const fb::Error&) {
        if (!silent) dialogs.stop(QString::fromUtf8(kConnectFailedMessage));
        return std::nullopt;
    }
}

} // namespace tools
