/*
 * A small quantity dialog. prepare sets the prompt with the unit, empties the entry and zeroes the
 * quantity. "Так", or Enter in the entry, parses the text and accepts with the number, or closes
 * with kRetryResult when the text is not a number.
 */
#include "valuation/elements/SelAccountForm.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/Format.h"
#include "platform/widgets/DialogButtons.h"
#include "valuation/elements/DialogResults.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace valuation {

TSel_account_form::TSel_account_form(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sel_account_form"));
    setWindowTitle(db::kZntCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ви додаєте новий конструктивний елемент.")));
    prompt_ = new QLabel;
    prompt_->setObjectName(QStringLiteral("Label_Prompt"));
    layout->addWidget(prompt_);
    entry_ = new QLineEdit;
    entry_->setObjectName(QStringLiteral("Edit_Quantity"));
    layout->addWidget(entry_);
    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
    connect(ok_, &QPushButton::clicked, this, &TSel_account_form::OkBtnClick);
    connect(entry_, &QLineEdit::returnPressed, this, &TSel_account_form::OkBtnClick);
}

void TSel_account_form::prepare(const QString& unitName)
{
    prompt_->setText(QStringLiteral("Введіть кількість ") + unitName + QStringLiteral(" :"));
    entry_->clear();
    // Zeroed so quantity() after a close other than OK never returns an earlier entry.
    quantity_ = 0;
}

void TSel_account_form::OkBtnClick()
{
    const std::optional<double> typed = dataset::parseNumber(entry_->text());
    if (!typed) {
        // For example, "abc" ends exec with kRetryResult and leaves the quantity at 0; the caller
        // decides whether to show the dialog again.
        done(kRetryResult);
        return;
    }
    quantity_ = *typed;
    accept();
}

} // namespace valuation
