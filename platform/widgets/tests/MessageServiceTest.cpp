/*
 * Tests the message service. ScriptedMessageService records each stop, warning, information and
 * confirmation, counts beeps, answers confirmations from a queue and keeps a list of failures.
 * QtMessageService builds real QMessageBoxes. messages() returns the installed service, and
 * ScopedMessageService installs one for a scope and restores the previous one on exit, so nested
 * scopes behave like a stack. Confirmations take queued answers in order. An answer may carry a
 * text that the question must match, and an answer the offered choices cannot produce throws
 * UnscriptedQuestion and leaves a failure record even when the exception is caught.
 */
#include "platform/widgets/HeadlessGuard.h"
#include "platform/widgets/QtMessageService.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QAbstractButton>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace widgets;

namespace {

const QString kCaption = QString::fromUtf8("ЗНТ оцінювача");

// The captions are sorted so the comparison does not depend on the order in which the box lays out
// its buttons.
QStringList buttonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

} // namespace

TEST(ScriptedMessageService, RecordsEveryMessageWithKindCaptionAndText)
{
    ScriptedMessageService service;
    service.stop(kCaption, "stop");
    service.warning(kCaption, "warn");
    service.information("other", "info");
    // Beeps are counted apart and add nothing to shown(), which stays at three records.
    service.beep();
    service.beep();

    ASSERT_EQ(service.shown().size(), 3);
    EXPECT_EQ(service.shown()[0].kind, MessageKind::Stop);
    EXPECT_EQ(service.shown()[0].caption, kCaption);
    EXPECT_EQ(service.shown()[0].text, "stop");
    EXPECT_EQ(service.shown()[1].kind, MessageKind::Warning);
    EXPECT_EQ(service.shown(MessageKind::Information).size(), 1);
    // last() points at the most recent record, here the information message.
    EXPECT_EQ(service.last()->caption, "other");
    EXPECT_EQ(service.beeps(), 2);
    EXPECT_TRUE(service.failures().isEmpty());
}

TEST(ScriptedMessageService, AnswersQuestionsInOrderAndKeepsNoAndCancelApart)
{
    ScriptedMessageService service;
    service.answerNext(Answer::No);
    service.answerNext(Answer::Cancel);
    // This answer carries a text; the question "Видалити запис ?" below starts with it, and that
    // is what lets the answer be used.
    service.answerNext(Answer::Yes, "Видалити");
    // An information message neither needs nor consumes a queued answer, so the queue still holds
    // three.
    service.information(kCaption, "does not take an answer");

    EXPECT_EQ(service.confirm(kCaption, "first"), Answer::No);
    EXPECT_EQ(service.confirm(kCaption, "second"), Answer::Cancel);
    // confirmed() is true for a Yes answer, and it is recorded as a Confirmation like confirm().
    EXPECT_TRUE(service.confirmed(kCaption, QString::fromUtf8("Видалити запис ?")));
    EXPECT_EQ(service.pendingAnswers(), 0);
    EXPECT_EQ(service.shown(MessageKind::Confirmation).size(), 3);
}

TEST(ScriptedMessageService, ConfirmationKeepsItsThreeTexts)
{
    ScriptedMessageService service;
    service.answerNext(Answer::Yes, "розблокувати");
    // Condition, description and question are stored apart, and fullText() joins them with
    // newlines.
    service.confirm(kCaption, "condition", "description", QString::fromUtf8("Ви впевнені що хочете розблокувати запис?"));
    const Message& m = *service.last();
    EXPECT_EQ(m.text, "condition");
    EXPECT_EQ(m.description, "description");
    EXPECT_EQ(m.fullText(), QString::fromUtf8("condition\ndescription\nВи впевнені що хочете розблокувати запис?"));
}

TEST(ScriptedMessageService, QuestionsThatWereNotScriptedFailLoudly)
{
    const struct {
        const char* name;
        std::function<void(ScriptedMessageService&)> script;
        // choices are the buttons offered. Cancel under YesNo is refused, and so is Ok under any
        // choice.
        Choices choices;
    } cases[] = {
        {"no answer queued", [](ScriptedMessageService&) {}, Choices::YesNoCancel},
        {"other question expected", [](ScriptedMessageService& s) { s.answerNext(Answer::Yes, "other"); },
         Choices::YesNoCancel},
        {"Cancel where only Yes and No are offered",
         [](ScriptedMessageService& s) { s.answerNext(Answer::Cancel); }, Choices::YesNo},
        {"Ok is no answer to a question", [](ScriptedMessageService& s) { s.answerNext(Answer::Ok); },
         Choices::YesNoCancel},
    };
    for (const auto& c : cases) {
        ScriptedMessageService service;
        c.script(service);
        // Every case asks the same question, so each single failure record can be checked to quote
        // it.
        EXPECT_THROW(service.confirm(kCaption, "Прийняти зміни ?", c.choices), UnscriptedQuestion) << c.name;
        ASSERT_EQ(service.failures().size(), 1) << c.name;
        EXPECT_TRUE(service.failures()[0].contains("Прийняти зміни ?")) << c.name;
    }
}

TEST(ScriptedMessageService, FailureStaysRecordedWhenTheCallerSwallowsIt)
{
    ScriptedMessageService service;
    try {
        // No answer is queued, so this throws; the empty catch swallows the exception, yet the
        // failure stays recorded.
        service.confirm(kCaption, "swallowed");
    } catch (...) {
    }
    EXPECT_EQ(service.failures().size(), 1);
    // reset() clears both the failure list and the shown messages.
    service.reset();
    EXPECT_TRUE(service.failures().isEmpty());
    EXPECT_TRUE(service.shown().isEmpty());
}

TEST(MessageServiceAccessor, ScopedServiceIsUsedAndThePreviousComesBack)
{
    // Whatever service was installed before the test must come back when the outer scope ends.
    MessageService* original = &messages();
    ScriptedMessageService outer;
    {
        ScopedMessageService installOuter(outer);
        EXPECT_EQ(&messages(), &outer);
        ScriptedMessageService inner;
        {
            ScopedMessageService installInner(inner);
            // Only the innermost installed service receives this message.
            messages().stop(kCaption, "inner");
        }
        EXPECT_EQ(&messages(), &outer);
        EXPECT_EQ(inner.shown().size(), 1);
        EXPECT_TRUE(outer.shown().isEmpty());
    }
    EXPECT_EQ(&messages(), original);
}

TEST(QtMessageService, ButtonsAreUkrainian)
{
    const struct {
        MessageKind kind;
        Choices choices;
        QStringList texts;
    } cases[] = {
        {MessageKind::Stop, Choices::YesNoCancel, {"OK"}},
        {MessageKind::Warning, Choices::YesNoCancel, {"OK"}},
        {MessageKind::Information, Choices::YesNoCancel, {"OK"}},
        {MessageKind::Confirmation, Choices::YesNoCancel, {"Відміна", "Ні", "Так"}},
        {MessageKind::Confirmation, Choices::YesNo, {"Ні", "Так"}},
    };
    for (const auto& c : cases) {
        // The Message fields here run kind, caption, text, description, question, choices, as the
        // next test's "t", "d", "q" show.
        auto box = QtMessageService::buildBox({c.kind, kCaption, "text", {}, {}, c.choices});
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(buttonTexts(*box), expected);
        EXPECT_EQ(box->windowTitle(), kCaption);
    }
}

TEST(QtMessageService, ButtonsMapToAnswersAndClosingIsCancelOrNo)
{
    auto box = QtMessageService::buildBox({MessageKind::Confirmation, kCaption, "t", "d", "q", Choices::YesNoCancel});
    EXPECT_EQ(box->text(), "t");
    // Description and question are joined by a newline into the informative text; the main text
    // stays alone.
    EXPECT_EQ(box->informativeText(), "d\nq");
    EXPECT_EQ(QtMessageService::answerFor(*box, box->button(QMessageBox::Yes)), Answer::Yes);
    EXPECT_EQ(QtMessageService::answerFor(*box, box->button(QMessageBox::No)), Answer::No);
    EXPECT_EQ(QtMessageService::answerFor(*box, box->button(QMessageBox::Cancel)), Answer::Cancel);
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
    // A null button, meaning the box was closed without one, maps to the escape button's answer:
    // Cancel when Cancel is offered, otherwise No.
    EXPECT_EQ(QtMessageService::answerFor(*box, nullptr), Answer::Cancel);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));

    auto yesNo = QtMessageService::buildBox({MessageKind::Confirmation, kCaption, "t", {}, {}, Choices::YesNo});
    EXPECT_EQ(yesNo->escapeButton(), yesNo->button(QMessageBox::No));
    EXPECT_EQ(QtMessageService::answerFor(*yesNo, nullptr), Answer::No);
}

TEST(QtMessageService, RefusesToBlockARunWithoutAScreen)
{
    QtMessageService real;
    // A real stop would wait for a user who never comes, so without a screen the guard throws
    // instead.
    EXPECT_THROW(real.stop(kCaption, "would wait for ever"), HeadlessModalError);
}
