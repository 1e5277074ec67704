/*
 * Asks for the first administrator of a new work database, showing the target file and taking a
 * name and a password entered twice. prepare sets the shown path and clears all three fields, so a
 * caller runs it before each exec. Create accepts only when administratorProblem returns an empty
 * text; the caller then reads administrator() for the values.
 */
#include "db/connection/FrmNewDatabase.h"

#include "db/connection/DataZnt.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/MessageService.h"

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace db {

TfrmNewDatabase::TfrmNewDatabase(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewDatabase"));
    setWindowTitle(QStringLiteral("Нова робоча база даних"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* intro = new QLabel(QStringLiteral(
        "Буде створено порожню робочу базу даних з довідниками НДІ.\n"
        "Вкажіть адміністратора: він першим увійде до програми і додасть інших виконавців."));
    intro->setWordWrap(true);
    targetLabel_ = new QLabel;
    targetLabel_->setObjectName(QStringLiteral("TargetLabel"));
    // The path can be selected with the mouse for copying.
    targetLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    targetLabel_->setWordWrap(true);
    nameEdit_ = new QLineEdit;
    nameEdit_->setObjectName(QStringLiteral("EditAdminName"));
    nameEdit_->setMaxLength(255);
    passwordEdit_ = new QLineEdit;
    passwordEdit_->setObjectName(QStringLiteral("EditAdminPassword"));
    passwordEdit_->setEchoMode(QLineEdit::Password);
    repeatEdit_ = new QLineEdit;
    repeatEdit_->setObjectName(QStringLiteral("EditAdminRepeat"));
    repeatEdit_->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Файл бази даних:"), targetLabel_);
    form->addRow(QStringLiteral("Адміністратор (ПІБ):"), nameEdit_);
    form->addRow(QStringLiteral("Пароль:"), passwordEdit_);
    form->addRow(QStringLiteral("Повторіть пароль:"), repeatEdit_);

    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this, {.okText = QStringLiteral("Створити")});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    // The wrapped text is measured for the final width, not stretched into a gap.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    intro->setFixedWidth(520);
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmNewDatabase::onCreate);
}

void TfrmNewDatabase::prepare(const QString& target)
{
    // The path is shown with the platform's separators.
    targetLabel_->setText(QDir::toNativeSeparators(target));
    nameEdit_->clear();
    passwordEdit_->clear();
    repeatEdit_->clear();
    nameEdit_->setFocus();
}

FirstAdministrator TfrmNewDatabase::administrator() const
{
    // The name is trimmed but the password is kept exactly as typed, spaces included.
    return {nameEdit_->text().trimmed(), passwordEdit_->text()};
}

void TfrmNewDatabase::onCreate()
{
    // The repeated password goes in separately; a non-empty answer is shown as a warning and the
    // dialog stays open with the entries kept.
    const QString problem = administratorProblem(administrator(), repeatEdit_->text());
    if (!problem.isEmpty()) {
        widgets::messages().warning(kZntCaption, problem);
        return;
    }
    accept();
}

} // namespace db
