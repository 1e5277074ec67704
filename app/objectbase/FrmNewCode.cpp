/*
 * A modal dialog that asks for an object identifier, checks it against the database with
 * checkNewIdentifier, and returns it only once the check passes. ask stores the text to show, runs
 * the dialog and hands back result_ on acceptance; showEvent copies the stored text into the field
 * on each showing. Both buttons go through validated, which shows any refusal or database error as
 * a stop message. "Перевірити" only confirms that the identifier is free, while "Прийняти" also
 * stores it and closes.
 */
#include "app/objectbase/FrmNewCode.h"

#include "valuation/objectbase/NewIdentifier.h"
#include "db/errors/ErrorTranslator.h"
#include "db/connection/DataZnt.h"
#include "platform/dataset/DatasetError.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

TfrmNewCode::TfrmNewCode(db::Tdata_znt_form& znt, QWidget* parent) : QDialog(parent), znt_(znt)
{
    setObjectName(QStringLiteral("frmNewCode"));
    setWindowTitle(QStringLiteral("ЗНТ оцінювача "));
    // No system buttons: the dialog is left by its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("Edit_NewCode"));
    edit_->setMinimumWidth(220);
    const widgets::DialogButtons buttons = widgets::makeDialogButtons(
        *this, {.okText = QStringLiteral("Прийняти"), .okName = QStringLiteral("OkBtn"), .autoDefault = false});
    auto* checkButton = new QPushButton(QStringLiteral("Перевірити"));
    checkButton->setObjectName(QStringLiteral("CheckBtn"));
    checkButton->setAutoDefault(false);
    // Index 0 places "Перевірити" ahead of the buttons makeDialogButtons put in the row;
    // autoDefault off keeps it from becoming the default button when focused.
    buttons.row->insertWidget(0, checkButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Вкажіть новий ідентифікатор")));
    layout->addWidget(edit_);
    layout->addLayout(buttons.row);

    // OK is not wired to accept directly: the dialog closes only after acceptIdentifier has
    // validated the text.
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmNewCode::acceptIdentifier);
    connect(checkButton, &QPushButton::clicked, this, &TfrmNewCode::check);
}

std::optional<double> TfrmNewCode::ask(std::optional<double> shown)
{
    setShown(shown);
    // A cancelled dialog gives nullopt even when an earlier call left a value in result_.
    if (widgets::execDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return result_;
}

void TfrmNewCode::setShown(std::optional<double> shown)
{
    // Only the text is kept here; showEvent puts it into the field, so without a shown identifier
    // the field opens empty.
    shownText_ = shown ? objectbase::identifierText(*shown) : QString();
}

void TfrmNewCode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edit_->setText(shownText_);
    // Selecting all lets typing replace the shown identifier at once.
    edit_->selectAll();
    edit_->setFocus();
}

std::optional<double> TfrmNewCode::validated()
{
    objectbase::IdentifierCheck c;
    try {
        c = objectbase::checkNewIdentifier(edit_->text(), znt_.transaction());
    } catch (const std::exception& e) {
        // A database error is translated and shown, and nullopt keeps the dialog open.
        widgets::messages().stop(db::kZntCaption, db::translateApplicationError(dataset::errorText(e)));
        return std::nullopt;
    }
    // A check without an identifier carries the refusal text shown to the user.
    if (!c.identifier)
        widgets::messages().stop(db::kZntCaption, c.refusal);
    return c.identifier;
}

void TfrmNewCode::check()
{
    if (validated())
        widgets::messages().information(db::kZntCaption, objectbase::kIdentifierFree);
}

void TfrmNewCode::acceptIdentifier()
{
    const std::optional<double> id = validated();
    if (!id)
        return;
    // result_ is set before accept so that ask returns the new value.
    result_ = *id;
    accept();
}

} // namespace app
