/*
 * A small dialog asking for the basement area of the valued object. prepare stores the area and
 * shows it in the entry. OK or Enter parses the text: a number replaces the stored area and
 * accepts the dialog, while anything else closes it with kRetryResult and leaves area() at its
 * previous value.
 */
#include "valuation/elements/BasementCorrectForm.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/Format.h"
#include "platform/widgets/DialogButtons.h"
#include "valuation/elements/DialogResults.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace valuation {

TBasement_Correct_Form::TBasement_Correct_Form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Basement_Correct_Form"));
    setWindowTitle(db::kZntCaption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введіть площу підвалу об'єкту оцінки")));
    entry_ = new QLineEdit;
    entry_->setObjectName(QStringLiteral("Edit_Area"));
    layout->addWidget(entry_);
    const widgets::DialogButtons buttons = widgets::makeDialogButtons(*this);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    layout->addLayout(buttons.row);
    // OK and Enter in the entry both go through the same parse.
    connect(ok_, &QPushButton::clicked, this, &TBasement_Correct_Form::OkBtnClick);
    connect(entry_, &QLineEdit::returnPressed, this, &TBasement_Correct_Form::OkBtnClick);
}

void TBasement_Correct_Form::prepare(double area)
{
    // Kept so area() still returns this value if the dialog ends with Retry or Cancel.
    area_ = area;
    entry_->setText(dataset::plainNumber(area));
}

void TBasement_Correct_Form::OkBtnClick()
{
    const std::optional<double> typed = dataset::parseNumber(entry_->text());
    if (!typed) {
        // A Retry result, not a rejection, so the caller can tell "not a number" apart from
        // Cancel.
        done(kRetryResult);
        return;
    }
    area_ = *typed;
    accept();
}

} // namespace valuation
