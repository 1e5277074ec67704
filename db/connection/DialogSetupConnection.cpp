/*
 * Builds two dialogs over the shared connection module: the connection options dialog and the
 * bureau-name dialog. Each time the options dialog is shown, its fields are filled from the
 * module's settings. Test and OK both run tryConnection, which attaches a separate probe with the
 * edited values and, when the probe answers a ping, copies them into the settings and saves them.
 * The new-database button gets a place, asks for a first administrator, creates the file and then
 * takes OK's path to it. The file chooser, the place and the administrator prompt are function
 * objects that the header's setters can replace.
 */
#include "db/connection/DialogSetupConnection.h"

#include "db/connection/DataZnt.h"
#include "db/connection/FrmNewDatabase.h"
#include "platform/sys/FileOps.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace db {
namespace {

const QString kNoServer = QStringLiteral("Не вказаний сервер.");
const QString kLinkFailed = QStringLiteral("Помилка зв'язку із сервером БД. Зверніться до адміністратора БД.");
const QString kTestPassed = QStringLiteral("Тестове підключення до серверу встановлено.");

QString chooseDatabaseFile(QWidget* parent, const QString& startFolder)
{
    QFileDialog dialog(parent, kAppCaption, startFolder, QStringLiteral("Файл БД (*.fdb)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("fdb"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    // On a case-sensitive file system only the name as it exists lets "Open" go.
    dialog.selectFile(sys::existingFileName(startFolder, QStringLiteral("zov_data.fdb")));
    // Gives the first selected path only when the dialog is accepted with a non-empty selection;
    // any other ending gives an empty text, which browse takes as nothing chosen.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
}

} // namespace

TDialogSetupConnection::TDialogSetupConnection(Tdata_znt_form& znt, QWidget* parent)
    : QDialog(parent), znt_(znt)
{
    setObjectName(QStringLiteral("DialogSetupConnection"));
    setWindowTitle(QStringLiteral("Опції підключення до сервера ЗНТ Vavezeruv"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    localServer_ = new QRadioButton(QStringLiteral("Локальний сервер"));
    localServer_->setObjectName(QStringLiteral("RadioButtonLocal"));
    remoteServer_ = new QRadioButton(QStringLiteral("Віддалений сервер"));
    remoteServer_->setObjectName(QStringLiteral("RadioButtonRemote"));
    // Local is the starting choice and the server edit starts disabled to match; fillFromSettings
    // switches to remote when the stored settings use a remote server.
    localServer_->setChecked(true);
    serverEdit_ = new QLineEdit;
    serverEdit_->setObjectName(QStringLiteral("EditServer"));
    serverEdit_->setEnabled(false);
    pathEdit_ = new QLineEdit;
    pathEdit_->setObjectName(QStringLiteral("EditPath"));
    browseBtn_ = new QPushButton(QStringLiteral("..."));
    browseBtn_->setObjectName(QStringLiteral("BrowseBtn"));
    browseBtn_->setFixedWidth(32);
    userEdit_ = new QLineEdit;
    userEdit_->setObjectName(QStringLiteral("EditUser"));
    passwordEdit_ = new QLineEdit;
    passwordEdit_->setObjectName(QStringLiteral("EditPassword"));
    passwordEdit_->setEchoMode(QLineEdit::Password);

    auto* serverBox = new QGroupBox(QStringLiteral("Сервер"));
    auto* serverLayout = new QVBoxLayout(serverBox);
    serverLayout->addWidget(localServer_);
    serverLayout->addWidget(remoteServer_);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathEdit_);
    pathRow->addWidget(browseBtn_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ім'я сервера (комп'ютера)"), serverEdit_);
    form->addRow(QStringLiteral("Шлях до бази даних"), pathRow);
    form->addRow(QStringLiteral("Ім'я користувача"), userEdit_);
    form->addRow(QStringLiteral("Пароль"), passwordEdit_);

    // The Test button goes to the front of the button row and the disabled help button to its end;
    // okBtn_ is kept so fillFromSettings can move the default button.
    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this, {.okText = QStringLiteral("OK")});
    auto* helpBtn = new QPushButton(QStringLiteral("Довідка"));
    helpBtn->setObjectName(QStringLiteral("HelpBtn"));
    helpBtn->setEnabled(false);
    auto* testBtn = new QPushButton(QStringLiteral("Тест"));
    testBtn->setObjectName(QStringLiteral("TestBtn"));
    buttons.row->insertWidget(0, testBtn);
    buttons.row->addWidget(helpBtn);
    okBtn_ = buttons.ok;
    newDatabaseBtn_ = new QPushButton(QStringLiteral("Створити нову БД..."));
    newDatabaseBtn_->setObjectName(QStringLiteral("NewDatabaseBtn"));
    newDatabaseBtn_->setToolTip(QStringLiteral("Створити порожню робочу базу даних у теці даних користувача"));
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(new QLabel(QStringLiteral("Бази даних ще немає?")));
    newRow->addWidget(newDatabaseBtn_);
    newRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(serverBox);
    layout->addLayout(form);
    layout->addLayout(newRow);
    layout->addLayout(buttons.row);
    setMinimumWidth(480);

    // A switch toggles both radio buttons, so updateServerControls runs twice; it reads only
    // remoteServer_, so both runs set the same state.
    connect(localServer_, &QRadioButton::toggled, this, &TDialogSetupConnection::updateServerControls);
    connect(remoteServer_, &QRadioButton::toggled, this, &TDialogSetupConnection::updateServerControls);
    connect(browseBtn_, &QPushButton::clicked, this, &TDialogSetupConnection::browse);
    connect(testBtn, &QPushButton::clicked, this, &TDialogSetupConnection::onTest);
    connect(buttons.ok, &QPushButton::clicked, this, &TDialogSetupConnection::onOk);
    connect(newDatabaseBtn_, &QPushButton::clicked, this, &TDialogSetupConnection::onNewDatabase);

    // These are the working defaults; askAdministrator_ answers nullopt when the administrator
    // dialog is not accepted, which onNewDatabase takes as giving up.
    chooseFile_ = [this](const QString& folder) { return chooseDatabaseFile(this, folder); };
    newDatabasePlace_ = &defaultNewDatabasePlace;
    askAdministrator_ = [this](const QString& target) -> std::optional<FirstAdministrator> {
        TfrmNewDatabase dialog(this);
        dialog.prepare(target);
        if (widgets::execDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.administrator();
    };
}

void TDialogSetupConnection::showEvent(QShowEvent* event)
{
    // Refilled on every show, so edits left by an earlier cancelled run are replaced by the stored
    // values.
    fillFromSettings();
    QDialog::showEvent(event);
}

void TDialogSetupConnection::fillFromSettings()
{
    const sys::ConnectionSettings& s = znt_.settings();
    serverEdit_->setText(s.ServerName);
    pathEdit_->setText(s.PathToBase);
    userEdit_->setText(s.UserName);
    passwordEdit_->setText(s.Password);
    if (s.usesRemoteServer())
        remoteServer_->setChecked(true);
    updateServerControls();
    // With no database chosen yet (a first start), Enter creates a new one.
    const bool firstStart = s.PathToBase.isEmpty();
    okBtn_->setDefault(!firstStart);
    newDatabaseBtn_->setDefault(firstStart);
    if (firstStart)
        newDatabaseBtn_->setFocus();
}

void TDialogSetupConnection::updateServerControls()
{
    // Remote enables the server name and disables browsing; local does the reverse.
    const bool remote = remoteServer_->isChecked();
    serverEdit_->setEnabled(remote);
    browseBtn_->setEnabled(!remote);
}

void TDialogSetupConnection::browse()
{
    // Browsing starts in the folder of the stored path, not of the text in the edit, so a path
    // typed but not yet stored does not move the start folder.
    const QString file = chooseFile_(QFileInfo(znt_.settings().PathToBase).absolutePath());
    if (file.isEmpty())
        return;
    // Kept in memory at once: it serves the next attachment even after "Відміна".
    znt_.settings().PathToBase = file;
    pathEdit_->setText(file);
}

bool TDialogSetupConnection::tryConnection(bool reportSuccess)
{
    const bool remote = remoteServer_->isChecked();
    // A remote choice whose server name is blank after trimming is stopped before any attach is
    // tried.
    if (remote && serverEdit_->text().trimmed().isEmpty()) {
        widgets::messages().stop(kZntCaption, kNoServer);
        return false;
    }
    sys::ConnectionSettings edited;
    // For a local choice the server name is stored empty, whatever the edit still holds.
    edited.ServerName = remote ? serverEdit_->text().trimmed() : QString();
    edited.PathToBase = pathEdit_->text();
    edited.UserName = userEdit_->text();
    edited.Password = passwordEdit_->text();
    // The probe is its own attachment, so the program's shared attachment and transaction are not
    // touched by a test.
    fb::Attachment probe;
    try {
        probe = fb::Attachment::attach(Tdata_znt_form::connectionParams(edited, remote));
    } catch (const fb::Error&) {
        widgets::messages().stop(kZntCaption, kLinkFailed);
        return false;
    }
    // The success message follows the attach alone, before the ping below is made.
    if (reportSuccess)
        widgets::messages().information(kZntCaption, kTestPassed);
    // A probe that attaches but does not answer the ping still returns true, yet leaves the stored
    // settings as they were.
    if (probe.ping()) {
        // Assigned before the detach, so a detach that throws still keeps and saves the new
        // values.
        znt_.settings() = edited;
        try {
            probe.detach();
        } catch (const fb::Error&) {
            // The probe has done its work; one that cannot say goodbye is
            // dropped with its object, and the server ends it.
        }
        znt_.SaveConnectionSettings();
    }
    return true;
}

void TDialogSetupConnection::onTest()
{
    // Reports success but leaves the dialog open.
    tryConnection(true);
}

void TDialogSetupConnection::onOk()
{
    // Closes only when the attach succeeded; a failure keeps the dialog and its fields for another
    // try.
    if (tryConnection(false))
        accept();
}

void TDialogSetupConnection::onNewDatabase()
{
    const NewDatabasePlace place = newDatabasePlace_();
    // A file already at the target is offered for opening; answering no leaves every field
    // unchanged.
    if (QFileInfo::exists(place.target)) {
        // Made at an earlier start: open it, never replace it.
        const QString question = QStringLiteral("Робочу базу даних %1 уже створено. Відкрити її?")
                                     .arg(QDir::toNativeSeparators(place.target));
        if (!widgets::messages().confirmed(kZntCaption, question, widgets::Choices::YesNo))
            return;
    } else {
        // A broken installation is told before anybody types an administrator.
        if (!QFileInfo(place.emptyDatabase).isFile()) {
            widgets::messages().stop(kZntCaption,
                newDatabaseFailureText(place, {NewDatabaseResult::NoEmptyDatabase, {}}));
            return;
        }
        const std::optional<FirstAdministrator> admin = askAdministrator_(place.target);
        if (!admin)
            return;
        // Any result other than Created is shown with the text built from the place and the
        // outcome, and the fields are left unchanged.
        const NewDatabaseOutcome outcome = createWorkDatabase(place, *admin);
        if (outcome.result != NewDatabaseResult::Created) {
            widgets::messages().stop(kZntCaption, newDatabaseFailureText(place, outcome));
            return;
        }
    }
    // The new database is a local file, opened through the embedded engine.
    localServer_->setChecked(true);
    serverEdit_->clear();
    pathEdit_->setText(place.target);
    // SYSDBA fills the user only when the field is blank; the password edit is left as it is.
    if (userEdit_->text().trimmed().isEmpty())
        userEdit_->setText(QStringLiteral("SYSDBA"));
    // The dialog closes only if this attach succeeds; on failure the new local path stays filled
    // in for another try.
    onOk();
}

TfrmInputCostumer::TfrmInputCostumer(Tdata_znt_form& znt, QWidget* parent)
    : QDialog(parent), znt_(znt)
{
    setObjectName(QStringLiteral("frmInputCostumer"));
    setWindowTitle(kAppCaption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    nameEdit_ = new QLineEdit;
    nameEdit_->setObjectName(QStringLiteral("EditCustomer"));
    // Names longer than 128 characters cannot be typed.
    nameEdit_->setMaxLength(128);
    auto* yes = new QPushButton(QStringLiteral("&Так"));
    yes->setObjectName(QStringLiteral("YesBtn"));
    yes->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Підприємство:"), nameEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(yes);
    layout->addLayout(row);
    setMinimumWidth(420);
    connect(yes, &QPushButton::clicked, this, [this] {
        // Closes only when the save succeeds; otherwise the dialog stays open with the typed name.
        if (znt_.saveCustomerName(nameEdit_->text()))
            accept();
    });
}

void TfrmInputCostumer::showEvent(QShowEvent* event)
{
    // Shows an empty name when customerName has no value: the database is closed, it has no
    // version record, or the name cannot be read.
    nameEdit_->setText(znt_.customerName().value_or(QString()));
    QDialog::showEvent(event);
}

} // namespace db
