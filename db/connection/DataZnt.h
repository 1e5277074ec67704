#pragma once
// The connection data module: one attachment and one read-committed,
// record-version, no-wait transaction that serve every dataset of the
// program; the connection settings; the sequences that open and close the
// database; the pending-changes flag; the signed-in executor; the version
// texts.

#include "db/connection/ObjectLock.h"
#include "db/connection/WorkSessions.h"
#include "platform/fb/Attachment.h"
#include "platform/fb/Transaction.h"
#include "platform/sys/ConnectionSettings.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace db {

class ConnectionClients;

inline const QString kZntCaption = QStringLiteral("ЗНТ оцінювача");
inline const QString kAppCaption = QStringLiteral("ЗНТ Vavezeruv");
inline const QString kNotOpenText = QStringLiteral("База не відкрита");
inline const QString kCommitError = QStringLiteral("Помилка при передачі даних до серверу");

class Tdata_znt_form : public QObject {
    Q_OBJECT
public:
    // Loads the connection settings from the settings store.
    explicit Tdata_znt_form(QObject* parent = nullptr);
    ~Tdata_znt_form() override;

    void setClients(ConnectionClients* clients) { clients_ = clients; }

    sys::ConnectionSettings& settings() { return settings_; }
    void SaveConnectionSettings();

    // Database name and parameters as the settings describe them (a server
    // name of two or more characters means a remote server).
    static fb::ConnectParams connectionParams(const sys::ConnectionSettings& s, bool useServer);

    bool Connect();
    bool OpenDatabase();
    void Disconnect();
    bool CanLeaveEdit();
    bool CloseDatabase();
    bool ApplyChanges();
    void CancelChanges();

    bool ChangesPending() const { return changesPending_; }
    void SetChangesPending(bool flag);

    // Other programs at work with the database: live rows of the session
    // table (an ordinary login cannot see the server's attachments).
    int OtherAttachmentsCount();
    // This program's session and the object locks that name it.
    WorkSessions& sessions() { return sessions_; }
    ObjectLock& objectLock() { return objectLock_; }
    // Refreshes this program's session row now (the timer does it every
    // quarter of the timeout); false when the database did not answer.
    bool touchSession();
    // The database's version ("1.1" without a version table); a version
    // that cannot be read throws fb::Error.
    QString GetDatabaseVersion();
    QString GetVersionText();

    // The version record's bureau name (VERSION_INFO.CUSTOMER_NAME); none
    // while closed, for a database without a version record, or when it
    // cannot be read (which is shown).
    std::optional<QString> customerName();
    bool saveCustomerName(const QString& name); // posts and commits

    // The signed-in executor; both keep their values after the database closes.
    int CurrentExecutorCode = 0;
    int CurrentRights = 0;

    // A statement failed with a lost connection or a database shut down
    // (errors::Kind ConnectionLost, DatabaseShutdown): tells the two apart —
    // a new attach that the server refuses with its shutdown code means a
    // database shut for maintenance — and says so, once for the attachment,
    // in Ukrainian (the engine's text goes to the log). Then it announces
    // connectionLost(), on which the window closes the database outside the
    // object editor. Anything else is shown as the handler's text.
    void reportConnectionLoss(const std::exception& error);
    // The failure of a read (opening or refreshing a list): a lost connection
    // as above, any other failure with the given text.
    void reportReadFailure(const std::exception& error, const QString& text);
    // The loss of this attachment has been reported.
    bool connectionLossReported() const { return lossReported_; }

    bool isConnected() const { return attachment_.isAttached(); }
    fb::Attachment& attachment() { return attachment_; }
    fb::Transaction& transaction() { return *transaction_; }
    // Commits the shared transaction if it is active; throws fb::Error when
    // the commit fails (the transaction is rolled back then).
    void commit();

    // Datasets opened while OpenDatabase runs step the progress bar.
    void datasetOpened();

    // Asks for the settings when none are stored; the dialog is given by the
    // program (tests script it). Answers whether the dialog ended with OK.
    using SettingsDialog = std::function<bool()>;
    void setSettingsDialog(SettingsDialog dialog) { settingsDialog_ = std::move(dialog); }
    // Asks for the bureau's name while the version record has none.
    using CustomerDialog = std::function<void()>;
    void setCustomerDialog(CustomerDialog dialog) { customerDialog_ = std::move(dialog); }

signals:
    void changesPendingChanged(bool pending);
    // The connection is gone and the user has been told.
    void connectionLost();

private:
    // A new attach with the settings is refused because the database is
    // shut down (the error of the failed statement may say so already).
    bool databaseIsShutDown(const std::exception* error);
    // Closes the modules and gives up an attachment that no longer answers,
    // the loss told once and nothing more shown.
    void closeOverLostConnection();
    void resetConnection();
    void openSession();
    void closeSession();

    sys::ConnectionSettings settings_;
    fb::Attachment attachment_;
    std::unique_ptr<fb::Transaction> transaction_;
    WorkSessions sessions_;
    ObjectLock objectLock_;
    QTimer sessionTimer_;
    ConnectionClients* clients_ = nullptr;
    SettingsDialog settingsDialog_;
    CustomerDialog customerDialog_;
    bool changesPending_ = false;
    bool lossReported_ = false;
    bool countingProgress_ = false;
    int progress_ = 0;
};

} // namespace db
