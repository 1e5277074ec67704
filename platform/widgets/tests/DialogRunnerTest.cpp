/*
 * Tests how dialogs are run. execDialog hands a dialog to whichever runner is installed.
 * ScriptedDialogRunner plays queued scripts matched by object name, and the real runner refuses to
 * block when the run has no screen. NameDialog gives the scripts some state to work with: its OK
 * accepts only when the field has text, and each showing clears the field and is counted. One
 * script is used per exec, in queue order, and its action runs while the dialog is visible. If the
 * action leaves the dialog open, the runner rejects and hides it. keepAboveOwner is checked for
 * giving an ownerless dialog the active window as its transient parent.
 */
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/HeadlessGuard.h"
#include "platform/widgets/ScriptedDialogRunner.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

using namespace widgets;

namespace {

// A dialog that refuses OK while its field is empty, and counts its showings.
class NameDialog : public QDialog {
public:
    NameDialog()
    {
        setObjectName("NameDialog");
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        edit->setObjectName("NameEdit");
        ok = new QPushButton("OK", this);
        cancel = new QPushButton(QString::fromUtf8("Відміна"), this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        // An empty field makes OK do nothing, so the scripted action can show that the dialog
        // stays open after a refused click.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (!edit->text().isEmpty())
                accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    void showEvent(QShowEvent* event) override
    {
        // Counted on every showing; the first test expects 2 after two runs.
        ++shows;
        edit->clear();  // filled afresh every time, as the program's dialogs do
        QDialog::showEvent(event);
    }

    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
    int shows = 0;
};

} // namespace

TEST(ScriptedDialogRunner, ActionFillsTheShownDialogAndItsOwnResultIsAnswered)
{
    ScriptedDialogRunner runner;
    // While this guard lives, execDialog sends dialogs to the scripted runner.
    ScopedDialogRunner installed(runner);
    NameDialog dialog;
    // Set before the run so the action can prove that showEvent cleared the field before the
    // script started.
    dialog.edit->setText("stale");

    runner.scriptNext("NameDialog", [](QDialog& d) {
        auto& nd = static_cast<NameDialog&>(d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(nd.edit->text(), "") << "what the dialog does on showing has happened";
        nd.ok->click();
        EXPECT_TRUE(d.isVisible()) << "an empty name keeps the dialog open";
        nd.edit->setText("Бюро");
        nd.ok->click();
    });
    // The Accepted result comes from the dialog's own accept(), called from the second OK click
    // inside the action.
    EXPECT_EQ(execDialog(dialog), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.edit->text(), "Бюро");

    runner.scriptNext("NameDialog", [](QDialog& d) { static_cast<NameDialog&>(d).cancel->click(); });
    EXPECT_EQ(execDialog(dialog), QDialog::Rejected);
    EXPECT_EQ(dialog.shows, 2);
    // executed() lists the object name of each dialog run, in order.
    EXPECT_EQ(runner.executed(), (QStringList{"NameDialog", "NameDialog"}));
}

TEST(ScriptedDialogRunner, FixedResultAndDialogLeftOpenIsRejected)
{
    ScriptedDialogRunner runner;
    NameDialog dialog;
    // A script with an empty name and a fixed number matched NameDialog here, and its number is
    // returned as it stands, even when it is not a QDialog::DialogCode.
    runner.scriptNext({}, 7);
    EXPECT_EQ(runner.exec(dialog), 7);
    // This action closes nothing, so the runner ends the run as Rejected and hides the dialog.
    runner.scriptNext("NameDialog", [](QDialog&) {});
    EXPECT_EQ(runner.exec(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ScriptedDialogRunner, UnscriptedOrUnexpectedDialogsFail)
{
    ScriptedDialogRunner runner;
    NameDialog dialog;
    // Running with no script queued throws, and so does a script naming another dialog. Each
    // failure is also kept, which makes two.
    EXPECT_THROW(runner.exec(dialog), UnscriptedDialog);
    runner.scriptNext("TDialogSetupConnection", QDialog::Accepted);
    EXPECT_THROW(runner.exec(dialog), UnscriptedDialog);
    EXPECT_EQ(runner.failures().size(), 2);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ScriptedDialogRunner, ThrowingActionStillHidesTheDialog)
{
    ScriptedDialogRunner runner;
    NameDialog dialog;
    // The exception from the action leaves exec unchanged, yet the dialog must already be hidden.
    runner.scriptNext("NameDialog", [](QDialog&) { throw std::runtime_error("boom"); });
    EXPECT_THROW(runner.exec(dialog), std::runtime_error);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DialogRunner, RealRunnerRefusesToBlockARunWithoutAScreen)
{
    NameDialog dialog;
    // With no runner installed, execDialog goes to the real runner, which throws
    // HeadlessModalError here instead of blocking the test run.
    EXPECT_THROW(execDialog(dialog), HeadlessModalError);
}

TEST(DialogRunner, ADialogMadeWithoutOwnerOpensAboveTheActiveWindowAndTakesTheFocus)
{
    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    ASSERT_EQ(QApplication::activeWindow(), &owner);

    QDialog dialog; // made at start, before the window it will belong to
    // The dialog's window handle gets the active window's handle as its transient parent, while
    // its widget parent stays null.
    widgets::keepAboveOwner(dialog);
    ASSERT_NE(dialog.windowHandle(), nullptr);
    EXPECT_EQ(dialog.windowHandle()->transientParent(), owner.windowHandle());
    EXPECT_EQ(dialog.parentWidget(), nullptr); // the object keeps its owner in the program

    dialog.show();
    QCoreApplication::processEvents();
    // Waits up to 2000 ms for the window system to make the dialog active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 2000));
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
}
