// The "Звіти" menu and the report buttons of the whole program on a
// database holding the prepared object: the items and their captions, an
// act made from the object list's button, and the letter-level buttons that
// wait while the edited object has unapplied changes.

#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/ProgramParts.h"
#include "app/tests/ProgramTest.h"
#include "db/testing/TestDatabase.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "platform/xlsx/Workbook.h"
#include "reports/testing/ReportObject.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace app {
namespace {

// The whole program over a database holding the prepared report object. Acts are written into the
// temporary folder out, and opening a document only records its path in opened.
class ReportMenuTest : public testing::ProgramTest {
protected:
    void SetUp() override
    {
        {
            // The object is written and committed in its own scope, so the attachment and
            // transaction are destroyed before startProgram runs and the program connects.
            fb::Attachment att = database.attach();
            fb::ScopedTransaction tr(att);
            reports::testing::writeReportObject(tr);
            tr.commit();
        }
        startProgram();
        // An ASSERT inside startProgram only returns from that helper. This check stops SetUp when
        // saving the connection settings failed there.
        ASSERT_FALSE(HasFatalFailure());
        reports::ExcelActs& acts = program->parts().reportsModule->acts();
        // The act files are taken as a value, changed, and handed back with setFiles on the
        // following lines.
        reports::ActFiles files = acts.files();
        files.templatesFolder = QDir(qEnvironmentVariable("TX_SOURCE_DIR")).filePath(QStringLiteral("reports/templates"));
        // Every act name is placed under out; the summary-act test expects its file there by that
        // name.
        files.outputPath = [this](const QString& name) { return out.filePath(name); };
        // Stands in for opening the document: the path is recorded and success returned, so no
        // viewer starts.
        files.openDocument = [this](const QString& path) {
            opened << path;
            return true;
        };
        acts.setFiles(files);
        // The sign-in dialog is scripted before openBase, which is what shows it.
        scriptSignIn();
        program->mainForm().openBase();
        ASSERT_EQ(program->mainForm().interfaceMode(), InterfaceMode::Obj_View);
    }
    void TearDown() override
    {
        // The program is destroyed first, so messages shown while it shuts down also count as
        // failures.
        ProgramTest::TearDown();
        EXPECT_TRUE(messages.failures().isEmpty());
    }
    // When the button is missing this records a failure naming it, and the null pointer is still
    // returned.
    QToolButton* button(const char* name)
    {
        auto* b = program->mainForm().findChild<QToolButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    QTemporaryDir out;
    QStringList opened;
};

TEST_F(ReportMenuTest, TheReportMenuHoldsItsItemsInOrder)
{
    QMenu* menu = program->mainForm().findChild<QMenu*>(QStringLiteral("MainItem5"));
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (QAction* a : menu->actions())
        names << a->objectName();
    EXPECT_EQ(names, QStringList({"N4", "N2", "MainItem5_1", "N5", "MainItem5_2", "MainItem5_3", "MainItem5_4"}));
    QMenu* acts = program->mainForm().findChild<QMenu*>(QStringLiteral("MainItem5_2"));
    ASSERT_NE(acts, nullptr);
    EXPECT_EQ(acts->title(), QStringLiteral("Оцінювальні акти"));
    EXPECT_EQ(program->mainForm().action(QStringLiteral("MainItem5_2_5"))->text(),
              QStringLiteral("Оцінюальний акт на господарьскі будівлі та  господарьскі споруди"));
}

TEST_F(ReportMenuTest, TheListsButtonMakesTheSummaryActOfTheCurrentRowAndOpensIt)
{
    QToolButton* summary = button("ToolButtonResultFromView");
    // The null check comes first, so a missing button ends the test before isEnabled is called.
    ASSERT_TRUE(summary && summary->isEnabled());
    summary->click();
    // Any message counts as a failure; the last one's text is printed to show why.
    EXPECT_TRUE(messages.shown().isEmpty()) << (messages.last() ? messages.last()->text.toStdString() : "");
    const QString file = out.filePath(QStringLiteral("код_4711_Зведений_оцінювальний_акт.xlsx"));
    EXPECT_EQ(opened, QStringList({file}));
    xlsx::Workbook book = xlsx::Workbook::open(file);
    EXPECT_NE(book.sheet(QStringLiteral("Зведений акт вартості будинку")), nullptr);
}

TEST_F(ReportMenuTest, LetterReportsWaitForTheChangesToBeApplied)
{
    TMainForm& window = program->mainForm();
    // Unlocking the object moves the program from the list into the editor, which SetUp left in
    // Obj_View.
    window.UnLock_Obj_BtnClick();
    ASSERT_EQ(window.interfaceMode(), InterfaceMode::Obj_Edit);
    program->parts().paneController->activate(valuation::ObjectPaneController::LettersPage);
    for (const char* name : {"ToolButton2", "ToolButton8", "ToolButton9"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;

    dataset::Dataset& letters = program->parts().objectModule.Obj_Main_DSet;
    // Editing and posting a field of the object's main dataset is what makes ChangesPending true.
    letters.edit();
    letters.field(QStringLiteral("DATE_OF_BUILDING")).setValue(1990);
    letters.post();
    ASSERT_TRUE(program->parts().znt.ChangesPending());
    // While changes wait, the three letter buttons are off, but the edit pane's summary button
    // stays on.
    for (const char* name : {"ToolButton2", "ToolButton8", "ToolButton9"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(button("ToolButtonResultFromEdit")->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("MainItem5_2_1"))->isEnabled()); // the menu item stays

    // Cancelling drops the pending change, and the letter buttons come back on.
    window.cancelChanges();
    for (const char* name : {"ToolButton2", "ToolButton8", "ToolButton9"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;

    // The house act of the current letter from its button.
    button("ToolButton8")->click();
    // The house act goes to out under the object's code, just as the summary act does.
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("код_4711_Оцінювальний_акт_будинка_та_прибудов.xlsx"))));
}

} // namespace
} // namespace app
