#include "db/connection/DataZnt.h"

#include "db/connection/ConnectionClients.h"
#include "db/errors/ErrorTranslator.h"
#include "platform/dataset/UnitOfWork.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/LoggedMessages.h"
#include "platform/widgets/MessageService.h"

namespace db {
namespace {

const QString kConnectError = QStringLiteral("Помилка підключення до сервера БД");
// What the program does after a lost connection, outside the object editor.
const QString kClosedAfterLoss =
    QStringLiteral("Програма закрила базу даних: відкрийте її знову («Відкрити БД»), коли зв'язок відновиться.");

bool isConnectionLoss(const std::exception& error)
{
    const errors::Kind kind = errors::kindOf(error);
    return kind == errors::Kind::ConnectionLost || kind == errors::Kind::DatabaseShutdown;
}

} // namespace

Tdata_znt_form::Tdata_znt_form(QObject* parent)
    : QObject(parent), transaction_(std::make_unique<fb::Transaction>(attachment_, fb::TransactionOptions::program())),
      objectLock_(*transaction_, sessions_)
{
    connect(&sessionTimer_, &QTimer::timeout, this, [this] { touchSession(); });
    // A key that cannot be opened leaves the settings empty, so the dialog
    // is shown at the next opening of the database.
    sys::loadConnectionSettings(settings_);
}

Tdata_znt_form::~Tdata_znt_form()
{
    try {
        transaction_->rollback();
    } catch (...) {
        // The program is ending and a destructor has nobody to tell: the
        // server rolls back what an attachment that goes away left open.
    }
    // A module that ends without Disconnect still leaves no session behind.
    if (isConnected())
        closeSession();
}

void Tdata_znt_form::SaveConnectionSettings()
{
    sys::saveConnectionSettings(settings_);
}

fb::ConnectParams Tdata_znt_form::connectionParams(const sys::ConnectionSettings& s, bool useServer)
{
    fb::ConnectParams p;
    p.database = useServer ? s.ServerName + QLatin1Char(':') + s.PathToBase : s.PathToBase;
    p.user = s.UserName;
    p.password = s.Password;
    p.charset = QStringLiteral("WIN1251");
    return p;
}

void Tdata_znt_form::openSession()
{
    try {
        sessions_.open(attachment_, WorkSessions::workstationName(), settings_.SessionTimeoutSeconds);
    } catch (const fb::Error& e) {
        // A database of an older version has no session table: it is opened
        // (to report its version, say) and others are counted as before.
        if (e.hasCode(fb::code::noTable))
            return;
        throw;
    }
    sessionTimer_.start(std::max(1, sessions_.timeoutSeconds() * 1000 / 4));
}

void Tdata_znt_form::closeSession()
{
    sessionTimer_.stop();
    try {
        sessions_.close();
    } catch (const fb::Error&) {
        // A row that cannot be deleted now is aged out by the others.
    }
}

bool Tdata_znt_form::touchSession()
{
    if (!isConnected() || !sessions_.isOpen())
        return false;
    try {
        sessions_.touch(CurrentExecutorCode);
        return true;
    } catch (const fb::Error&) {
        // No message from a timer: the next action of the user meets the
        // same failure and reports it; until then the row ages like a
        // crashed program's, which is what the others should believe.
        return false;
    }
}

void Tdata_znt_form::resetConnection()
{
    sessionTimer_.stop();
    // The attachment is being given up, after a failure or after the commit
    // of Disconnect: one that cannot be rolled back or detached is gone
    // already, and the server ends what it held.
    sessions_.abandon();
    try { transaction_->rollback(); } catch (const fb::Error&) {}
    try { attachment_.detach(); } catch (const fb::Error&) {}
}

bool Tdata_znt_form::Connect()
{
    if (settings_.PathToBase.isEmpty()) {
        if (!settingsDialog_ || !settingsDialog_())
            return false;
    }
    try {
        resetConnection();
        lossReported_ = false;
        attachment_ = fb::Attachment::attach(connectionParams(settings_, settings_.usesRemoteServer()));
        transaction_->start();
        openSession();
    } catch (const fb::Error& e) {
        resetConnection();
        // The server is up and answers, but a tool holds the database (or a
        // run of one was interrupted): say that, not a server fault.
        if (e.isDatabaseShutdown()) {
            logEngineText(e);
            widgets::messages().stop(kZntCaption, databaseShutdownText());
        } else {
            widgets::messages().stop(kZntCaption, kConnectError);
        }
    }
    return isConnected();
}

bool Tdata_znt_form::OpenDatabase()
{
    if (!Connect())
        return false;

    const std::optional<QString> name = customerName();
    if ((!name || name->isEmpty()) && customerDialog_)
        customerDialog_();

    if (!clients_)
        return true;
    progress_ = 0;
    countingProgress_ = true;
    clients_->showProgress(std::max(1, clients_->datasetsToOpen() - 1));
    auto fail = [this] {
        countingProgress_ = false;
        Disconnect();
        clients_->hideProgress();
        return false;
    };
    if (!clients_->openObjectBase())
        return fail();
    if (!clients_->openAddressDirectories())
        return fail();
    countingProgress_ = false;
    clients_->hideProgress();
    clients_->prepareReferenceTables();
    return true;
}

void Tdata_znt_form::datasetOpened()
{
    if (countingProgress_ && clients_)
        clients_->stepProgress(++progress_);
}

void Tdata_znt_form::Disconnect()
{
    if (!isConnected())
        return;
    if (lossReported_ || !attachment_.ping()) {
        closeOverLostConnection();
        return;
    }
    if (clients_) {
        if (clients_->isEditingObject())
            clients_->closeEditedObject(); // releases the lock
        clients_->closeObjectList();
        clients_->closeAddressDirectories();
    }
    // The shared transaction commits when it is stopped; a commit the server
    // refuses is reported, never passed over.
    try {
        commit();
    } catch (const fb::Error& e) {
        if (isConnectionLoss(e))
            reportConnectionLoss(e);
        else
            widgets::messages().stop(kZntCaption, kCommitError);
    }
    closeSession();
    resetConnection();
}

void Tdata_znt_form::closeOverLostConnection()
{
    if (!lossReported_) {
        const fb::Error silent(QStringLiteral("the attachment does not answer"), {fb::code::connectionLost});
        reportConnectionLoss(silent);
    }
    {
        // The user has been told once; what the modules would add about
        // their own closing (a lock not released, say) goes to the log.
        widgets::LoggedMessages quiet;
        widgets::ScopedMessageService installed{quiet};
        if (clients_) {
            if (clients_->isEditingObject())
                clients_->closeEditedObject();
            clients_->closeObjectList();
            clients_->closeAddressDirectories();
        }
    }
    // The server has ended the session's holds with the attachment: the
    // others see this program gone, and its locks free, at once.
    sessionTimer_.stop();
    sessions_.abandon();
    resetConnection();
}

bool Tdata_znt_form::databaseIsShutDown(const std::exception* error)
{
    if (error && errors::kindOf(*error) == errors::Kind::DatabaseShutdown)
        return true;
    try {
        fb::ConnectParams params = connectionParams(settings_, settings_.usesRemoteServer());
        params.connectTimeoutSeconds = 5; // a server that is gone must not hold the window for minutes
        fb::Attachment probe = fb::Attachment::attach(params);
        probe.detach();
        return false;
    } catch (const fb::Error& e) {
        return e.isDatabaseShutdown();
    }
}

void Tdata_znt_form::reportConnectionLoss(const std::exception& error)
{
    if (!isConnectionLoss(error)) {
        widgets::messages().stop(kZntCaption, translateApplicationError(error));
        return;
    }
    logEngineText(error);
    if (lossReported_)
        return;
    lossReported_ = true;
    const bool shut = databaseIsShutDown(&error);
    QString text = shut ? databaseShutdownText() : connectionLostText();
    // The maintenance text says itself when to open the database again.
    const bool editing = clients_ && clients_->isEditingObject();
    if (!shut && !editing)
        text += QLatin1Char('\n') + kClosedAfterLoss;
    widgets::messages().stop(kZntCaption, text);
    emit connectionLost();
}

void Tdata_znt_form::reportReadFailure(const std::exception& error, const QString& text)
{
    if (isConnectionLoss(error))
        reportConnectionLoss(error);
    else
        widgets::messages().stop(kZntCaption, text);
}

bool Tdata_znt_form::CanLeaveEdit()
{
    if (clients_ && clients_->isEditingObject())
        return clients_->confirmLeavePage();
    return true;
}

bool Tdata_znt_form::CloseDatabase()
{
    const bool canLeave = CanLeaveEdit();
    if (canLeave)
        Disconnect();
    return canLeave;
}

bool Tdata_znt_form::ApplyChanges()
{
    const bool saved = clients_ && clients_->isEditingObject() && clients_->saveObjectChanges();
    try {
        commit();
    } catch (const fb::Error&) {
        widgets::messages().stop(kZntCaption, kCommitError);
        return false;
    }
    return saved;
}

void Tdata_znt_form::CancelChanges()
{
    if (clients_ && clients_->isEditingObject())
        clients_->cancelObjectChanges();
}

void Tdata_znt_form::SetChangesPending(bool flag)
{
    if (flag == changesPending_)
        return;
    changesPending_ = flag;
    if (clients_)
        clients_->changesPendingChanged(flag);
    emit changesPendingChanged(flag);
}

void Tdata_znt_form::commit()
{
    if (!transaction_->isActive())
        return;
    try {
        transaction_->commit();
    } catch (const fb::Error&) {
        // The refused commit is what the caller reports; a rollback that
        // fails as well leaves the server to end the transaction.
        try { transaction_->rollback(); } catch (const fb::Error&) {}
        throw;
    }
}

int Tdata_znt_form::OtherAttachmentsCount()
{
    if (!isConnected())
        return 0;
    try {
        if (!sessions_.isOpen())
            return static_cast<int>(attachment_.attachedUserNames().size()) - 1;
        return sessions_.othersAlive();
    } catch (const fb::Error&) {
        // Unknown counts as "others at work": locks stay honoured.
        return 1;
    }
}

QString Tdata_znt_form::GetDatabaseVersion()
{
    if (!isConnected())
        return kNotOpenText;
    // A database without the version table is of version 1.1; a version
    // that cannot be read is a failure for the caller to report, never 1.1.
    const bool hasTable = fb::exists(*transaction_,
        QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'VERSION_INFO'"));
    if (!hasTable)
        return QStringLiteral("1.1");
    const auto rows = fb::selectRows(*transaction_, QStringLiteral("select MAJOR_VERSION, MINOR_VERSION from VERSION_INFO"));
    if (rows.empty())
        return QStringLiteral("1.1");
    return QStringLiteral("%1.%2").arg(rows[0][0].toInt()).arg(rows[0][1].toInt());
}

QString Tdata_znt_form::GetVersionText()
{
    const QString db = GetDatabaseVersion();
    return db == kNotOpenText ? QStringLiteral("2.0") : QStringLiteral("2.0.") + db;
}

std::optional<QString> Tdata_znt_form::customerName()
{
    if (!isConnected())
        return std::nullopt;
    try {
        const QVariant v = fb::selectValue(*transaction_, QStringLiteral("select first 1 CUSTOMER_NAME from VERSION_INFO"));
        return v.isValid() ? std::optional<QString>(v.toString()) : std::optional<QString>(QString());
    } catch (const fb::Error& e) {
        // An older database has no version record, and so no name to show.
        if (!e.hasCode(fb::code::noTable))
            widgets::messages().stop(kZntCaption, translateApplicationError(e));
        return std::nullopt;
    }
}

bool Tdata_znt_form::saveCustomerName(const QString& name)
{
    if (!isConnected())
        return false;
    try {
        dataset::UnitOfWork work(*transaction_);
        work.execute(QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = :NAME"), {{QStringLiteral("NAME"), name}});
        work.commit();
        return true;
    } catch (const fb::Error& e) {
        widgets::messages().stop(kAppCaption, translatePostError(e));
        return false;
    }
}

} // namespace db
