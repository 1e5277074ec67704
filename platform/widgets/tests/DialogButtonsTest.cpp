/*
 * Tests that makeDialogButtons builds a row holding a stretch, the confirming button and the
 * cancel button, in that order, inside a dialog, taking captions, object names and the
 * default-button flags from a DialogButtonsSpec. Every test builds a Shown fixture, which puts a
 * line edit above the row and shows the dialog so that key presses sent to the field are handled
 * by a visible window. Cancel is expected to reject the dialog. The confirming button has no
 * handler attached, so each dialog wires its own accept logic to it.
 */
#include "platform/widgets/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace widgets;

namespace {

// A shown dialog with a field and the button row at its foot; Enter is
// typed into the field.
struct Shown {
    // The field is added before the row, and the dialog is shown last so the row is already laid
    // out; the destructor hides the dialog again.
    explicit Shown(const DialogButtonsSpec& spec)
    {
        auto* layout = new QVBoxLayout(&dialog);
        field = new QLineEdit;
        layout->addWidget(field);
        buttons = makeDialogButtons(dialog, spec);
        layout->addLayout(buttons.row);
        dialog.show();
    }
    ~Shown() { dialog.hide(); }
    QDialog dialog;
    QLineEdit* field = nullptr;
    DialogButtons buttons;
};

TEST(DialogButtonsTest, TheRowIsPushedRightWithTheConfirmingButtonFirst)
{
    // An empty spec gives the default captions and object names checked below.
    Shown d({});
    QHBoxLayout* row = d.buttons.row;
    // Exactly three items: one stretch and the two buttons. Any other item placed in the row would
    // shift the indices used below.
    ASSERT_EQ(row->count(), 3);
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr) << "a stretch before the buttons";
    EXPECT_EQ(row->itemAt(1)->widget(), d.buttons.ok);
    EXPECT_EQ(row->itemAt(2)->widget(), d.buttons.cancel);
    EXPECT_EQ(d.buttons.ok->text(), QStringLiteral("Так"));
    EXPECT_EQ(d.buttons.ok->objectName(), QStringLiteral("OKBtn"));
    EXPECT_EQ(d.buttons.cancel->text(), QStringLiteral("Відміна"));
    EXPECT_EQ(d.buttons.cancel->objectName(), QStringLiteral("CancelBtn"));
    // Finding the button by object name among the dialog's children shows that it is parented to
    // the dialog.
    EXPECT_EQ(d.dialog.findChild<QPushButton*>(QStringLiteral("OKBtn")), d.buttons.ok);
}

TEST(DialogButtonsTest, CancelRejectsAndTheConfirmingButtonIsLeftToTheDialog)
{
    Shown d({});
    QSignalSpy rejected(&d.dialog, &QDialog::rejected);
    QSignalSpy accepted(&d.dialog, &QDialog::accepted);
    // Nothing is connected to the confirming button, so this click must neither emit accepted nor
    // close the dialog.
    d.buttons.ok->click();
    EXPECT_EQ(accepted.count(), 0) << "no handler is connected to the confirming button";
    EXPECT_TRUE(d.dialog.isVisible());
    d.buttons.cancel->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
}

TEST(DialogButtonsTest, CaptionsNamesAndTheDefaultButtonAreTheDialogsChoice)
{
    // okDefault and autoDefault are the flags the buttons should end up with; the expectations
    // pair the spec's first flag with isDefault and its second with autoDefault. enterConfirms
    // tells whether Return in the field should click the confirming button.
    struct Case {
        const char* what;
        DialogButtonsSpec spec;
        bool okDefault, autoDefault;
        bool enterConfirms;
    } cases[] = {
        {"the usual pair", {}, true, true, true},
        {"no auto-default, yet Enter confirms: the default is set, not picked by Qt",
         {QStringLiteral("Прийняти"), QStringLiteral("OkBtn"), QStringLiteral("Відмінити"), QStringLiteral("Cancel2"), true, false},
         true, false, true},
        {"no default and no auto-default: Enter confirms nothing",
         {QStringLiteral("Так"), QStringLiteral("YesBtn"), QStringLiteral("Відміна"), QStringLiteral("CancelBtn"), false, false},
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown d(c.spec);
        EXPECT_EQ(d.buttons.ok->text(), c.spec.okText);
        EXPECT_EQ(d.buttons.ok->objectName(), c.spec.okName);
        EXPECT_EQ(d.buttons.cancel->text(), c.spec.cancelText);
        EXPECT_EQ(d.buttons.cancel->objectName(), c.spec.cancelName);
        EXPECT_EQ(d.buttons.ok->isDefault(), c.okDefault);
        EXPECT_EQ(d.buttons.ok->autoDefault(), c.autoDefault);
        EXPECT_EQ(d.buttons.cancel->autoDefault(), c.autoDefault);
        QSignalSpy clicked(d.buttons.ok, &QPushButton::clicked);
        // QLineEdit leaves Return unhandled, so the key reaches QDialog, which clicks its default
        // button. With neither a default nor an auto-default button there is nothing for it to
        // click.
        QTest::keyClick(d.field, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), c.enterConfirms ? 1 : 0);
        // The confirming button may have been clicked here, but with no handler attached the
        // dialog stays open.
        EXPECT_TRUE(d.dialog.isVisible()) << "Enter alone never closes the dialog";
    }
}

} // namespace
