/*
 * The sign-in dialog: each time it is shown it clears the password and refills the executor list
 * from the data module's executors dataset. "Так" and Enter in either field both go to onYes,
 * which passes the chosen name and typed password to SignIn and closes the dialog only on success.
 * The dataset has to be open before the dialog is shown, otherwise the list stays empty and every
 * attempt just beeps.
 */
#include "addresses/executors/FrmConnectUser.h"

#include "addresses/data/DataModuleAddress.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace addresses {

TfrmConnectUser::TfrmConnectUser(addresses::Tdata_module_address_obj_form& module, QWidget* parent)
    : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("frmConnectUser"));
    setWindowTitle(QStringLiteral("ЗНТ Vavezeruv"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    executors_ = new QComboBox;
    executors_->setObjectName(QStringLiteral("ComboExecutor"));
    executors_->setEditable(false);
    executors_->setMinimumWidth(300);
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("EditPassword"));
    password_->setEchoMode(QLineEdit::Password);
    const widgets::DialogButtons buttons = widgets::makeDialogButtons(
        *this, {.okName = QStringLiteral("YesBtn"), .okIsDefault = false, .autoDefault = false});
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Виконавець"), executors_);
    form->addRow(QStringLiteral("Пароль"), password_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmConnectUser::onYes);
    // Enter in the list or the password presses "Так".
    executors_->installEventFilter(this);
    password_->installEventFilter(this);
}

void TfrmConnectUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Refilling on every show picks up executors added or renamed since the dialog was last open,
    // and no earlier password is left in the box.
    password_->clear();
    fillExecutors();
    password_->setFocus();
}

void TfrmConnectUser::fillExecutors()
{
    executors_->clear();
    const dataset::Dataset& ds = module_.Users_Executors_DSet;
    if (ds.isOpen())
        for (int i = 0; i < ds.recordCount(); ++i) // CODE order
            executors_->addItem(ds.rowAt(i).asString(QStringLiteral("NAME")));
    // With no executors the index stays -1 and onYes only beeps.
    if (executors_->count() > 0)
        executors_->setCurrentIndex(0);
}

bool TfrmConnectUser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onYes();
            // Returning true consumes the key so the combo box or line edit does not act on it as
            // well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmConnectUser::onYes()
{
    // SignIn matches by name and skips rows whose password fails, so with duplicate names the
    // first row in CODE order whose password verifies signs in.
    if (executors_->currentIndex() >= 0 && module_.SignIn(executors_->currentText(), password_->text())) {
        accept();
        return;
    }
    // A failed attempt keeps the dialog open with no message, only a beep.
    widgets::messages().beep();
}

} // namespace addresses
