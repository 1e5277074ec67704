/*
 * Shows a Message in a modal QMessageBox. buildBox picks the icon from the kind and joins the
 * description and question into the informative text. It then sets either a single OK button or
 * Yes/No, plus Cancel for YesNoCancel, with their texts. show() refuses when headless, parents the
 * box to the active window, runs it and turns the clicked button into an Answer through answerFor.
 */
#include "platform/widgets/QtMessageService.h"

#include "platform/widgets/HeadlessGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace widgets {

namespace {

QMessageBox::Icon iconFor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Stop: return QMessageBox::Critical;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    // Reached only for a kind not listed above.
    return QMessageBox::NoIcon;
}

} // namespace

std::unique_ptr<QMessageBox> QtMessageService::buildBox(const Message& message, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(iconFor(message.kind), message.caption, message.text,
                                             QMessageBox::NoButton, parent);
    QStringList details;
    if (!message.description.isEmpty())
        details << message.description;
    if (!message.question.isEmpty())
        details << message.question;
    // A description "A" with a question "B" gives "A\nB"; when both are empty the informative text
    // is empty.
    box->setInformativeText(details.join(u'\n'));

    // Every kind but Confirmation gets one OK button, and Escape maps to it too.
    if (message.kind != MessageKind::Confirmation) {
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(QString::fromUtf8(kOkText));
        box->setEscapeButton(QMessageBox::Ok);
        return box;
    }
    const bool withCancel = message.choices == Choices::YesNoCancel;
    // Any choices value other than YesNoCancel gives Yes and No only.
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | (withCancel ? QMessageBox::Cancel : QMessageBox::NoButton));
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8(kYesText));
    box->button(QMessageBox::No)->setText(QString::fromUtf8(kNoText));
    if (withCancel)
        box->button(QMessageBox::Cancel)->setText(QString::fromUtf8(kCancelText));
    box->setDefaultButton(QMessageBox::Yes);
    // Escape answers Cancel when it is offered, otherwise No.
    box->setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    return box;
}

Answer QtMessageService::answerFor(const QMessageBox& box, const QAbstractButton* clicked)
{
    // standardButton takes a non-const pointer; a null clicked button gives NoButton and falls
    // through.
    switch (box.standardButton(const_cast<QAbstractButton*>(clicked))) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    default: break;
    }
    // No button pressed: the box was closed some other way.
    if (box.button(QMessageBox::Cancel))
        return Answer::Cancel;
    return box.button(QMessageBox::No) ? Answer::No : Answer::Ok;
}

Answer QtMessageService::show(const Message& message)
{
    refuseModalWhenHeadless("message", message.fullText());
    // With no active window the box has no parent.
    auto box = buildBox(message, QApplication::activeWindow());
    box->exec();
    return answerFor(*box, box->clickedButton());
}

void QtMessageService::beep()
{
    QApplication::beep();
}

} // namespace widgets
