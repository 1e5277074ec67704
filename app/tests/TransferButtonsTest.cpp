// The object list's two transfer buttons as the wired program runs them:
// disabled on an empty list, an export through the save dialog, and an
// import through the open dialog that asks for another identifier and leaves
// the list on the imported object.

#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/ProgramParts.h"
#include "app/tests/ProgramTest.h"
#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "transfer/testing/SampleObject.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace app {
namespace {

using widgets::Answer;

// The program is started on the demo database with no object, then the bureau name and sign-in
// dialogs are scripted and the base is opened.
class TransferButtonsTest : public testing::ProgramTest {
protected:
    void SetUp() override
    {
        startProgram();
        scriptBureauName();
        scriptSignIn();
        program->mainForm().openBase();
    }

    // No check here: a missing button gives null, and the first test asserts on it before its
    // first use.
    QToolButton* button(const char* name) { return program->mainForm().findChild<QToolButton*>(QString::fromLatin1(name)); }

    // Plays the file dialog: the folder of the test and the name typed.
    void scriptFile(const char* dialog, const QString& name)
    {
        // Scripted by the dialog's object name, SaveDialog for export and OpenDialog for import.
        dialogs.scriptNext(QString::fromLatin1(dialog), [this, name](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            // The dialog is pointed at the test's own folder, so export writes there and import
            // reads from there.
            fd.setDirectory(files.path());
            fd.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            // Accepting this way takes the typed name as the dialog's chosen file.
            QMetaObject::invokeMethod(&fd, "accept");
        });
    }

    // Both the export target and the import source.
    QTemporaryDir files;
};

TEST_F(TransferButtonsTest, ExportAndImportThroughTheButtons)
{
    Program::Parts& p = program->parts();
    ASSERT_NE(button("Export_Obj_Btn"), nullptr);
    // With an empty list both transfer buttons are disabled.
    EXPECT_FALSE(button("Export_Obj_Btn")->isEnabled()) << "the demo database has no object yet";
    EXPECT_FALSE(button("Import_Obj_Btn")->isEnabled());

    // The test runs outside the program folder: the template comes from the build.
    p.transferModule.setTemplatePath(db::testing::templatePath(db::DatabaseKind::Transfer));
    // The object is written with identifier 4242 through the program's own transaction. Refreshing
    // the list after the commit is what enables the buttons.
    transfer::testing::writeSampleObject(p.znt.transaction(), 4242);
    p.znt.commit();
    p.basePage->refreshList();
    ASSERT_TRUE(button("Export_Obj_Btn")->isEnabled());
    ASSERT_TRUE(button("Import_Obj_Btn")->isEnabled());

    // The name is typed without an extension; the file is expected as carried.gdb.
    scriptFile("SaveDialog", QStringLiteral("carried"));
    button("Export_Obj_Btn")->click();
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єкт успішно збережений у файл."));
    EXPECT_TRUE(QFile::exists(QDir(files.path()).filePath(QStringLiteral("carried.gdb"))));

    scriptFile("OpenDialog", QStringLiteral("carried.gdb"));
    // Importing the just-exported object meets its own identifier already in the base. The
    // question is answered Yes, and the new-code dialog then gives 900.
    messages.answerNext(Answer::Yes, QStringLiteral("Об'єкт з таким ідентифікатором існує в базі."));
    dialogs.scriptNext(QStringLiteral("frmNewCode"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit_NewCode"))->setText(QStringLiteral("900"));
        d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    button("Import_Obj_Btn")->click();
    EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єкт успішно імопртований до БД"));
    // The list holds 2 objects after the import, 4242 and 900, and stands on 900.
    EXPECT_EQ(p.objectModule.list.currentId(), 900) << "the list stands on the imported object";
    EXPECT_EQ(p.objectModule.list.Obj_View_Base_DSet.recordCount(), 2);
    EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(QLatin1Char('\n')).toStdString();
    // Every scripted step was used, so none of the expected dialogs was skipped.
    EXPECT_EQ(dialogs.pendingSteps(), 0);
}

TEST_F(TransferButtonsTest, AFileTheProgramWasStartedWithIsImportedWithoutTheFileDialog)
{
    Program::Parts& p = program->parts();
    p.transferModule.setTemplatePath(db::testing::templatePath(db::DatabaseKind::Transfer));
    transfer::testing::writeSampleObject(p.znt.transaction(), 4343);
    p.znt.commit();
    p.basePage->refreshList();
    scriptFile("SaveDialog", QStringLiteral("opened"));
    button("Export_Obj_Btn")->click();
    const QString file = QDir(files.path()).filePath(QStringLiteral("opened.gdb"));
    ASSERT_TRUE(QFile::exists(file));

    // Same identifier clash as in the button test, this time answered with 901.
    messages.answerNext(Answer::Yes, QStringLiteral("Об'єкт з таким ідентифікатором існує в базі."));
    dialogs.scriptNext(QStringLiteral("frmNewCode"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit_NewCode"))->setText(QStringLiteral("901"));
        d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    // Imports straight from the path, so only the question and the new-code dialog are scripted.
    program->openTransferFile(file); // no open dialog is scripted: none may appear
    EXPECT_EQ(messages.last()->text, QStringLiteral("Об'єкт успішно імопртований до БД"));
    EXPECT_EQ(p.objectModule.list.currentId(), 901);
    EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialogs.pendingSteps(), 0);
}

} // namespace
} // namespace app
