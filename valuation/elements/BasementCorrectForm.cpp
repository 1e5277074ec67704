#include "valuation/elements/BasementCorrectForm.h"

#include "db/connection/DataZnt.h"
#include "platform/dataset/Format.h"
#include "valuation/elements/DialogResults.h"

#include <QHBoxLayout>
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
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("Так"));
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Відміна"));
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TBasement_Correct_Form::OkBtnClick);
    connect(entry_, &QLineEdit::returnPressed, this, &TBasement_Correct_Form::OkBtnClick);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TBasement_Correct_Form::prepare(double area)
{
    area_ = area;
    entry_->setText(dataset::plainNumber(area));
}

void TBasement_Correct_Form::OkBtnClick()
{
    const std::optional<double> typed = dataset::parseNumber(entry_->text());
    if (!typed) {
        done(kRetryResult);
        return;
    }
    area_ = *typed;
    accept();
}

} // namespace valuation
