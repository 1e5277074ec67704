// The whole program on a fresh demo database, driven from the outside with
// scripted dialogs: open the base, sign in, create an object, value a house
// from its measurements to its inventory value, save, leave, close.

#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/main/ProgramParts.h"
#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"
#include "platform/widgets/StatusProgressBar.h"

#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace app {
namespace {

using widgets::Answer;

// Each test gets a temporary settings directory, a fresh test database, and scripted message and
// dialog services installed for the fixture's lifetime. The program is built in SetUp only after
// the connection settings are saved.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the connection settings are saved and before Program is built; it is unset
        // only after the program is destroyed.
        qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit());
        sys::ConnectionSettings s;
        s.PathToBase = database.path();
        s.UserName = QStringLiteral("SYSDBA");
        ASSERT_TRUE(sys::saveConnectionSettings(s));
        program = std::make_unique<Program>(sys::DefaultSettingsFile(settingsDir.filePath(QStringLiteral("znt_default.ini"))));
    }
    void TearDown() override
    {
        program.reset();
        qunsetenv("TX_SETTINGS_DIR");
    }

    // Scripts the two sign-in dialogs in the order they open: the customer name first, then the
    // executor's password.
    void scriptSignIn(const QString& password)
    {
        dialogs.scriptNext(QStringLiteral("frmInputCostumer"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EditCustomer"))->setText(QStringLiteral("БТІ"));
            d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
        });
        dialogs.scriptNext(QStringLiteral("frmConnectUser"), [password](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(password);
            d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
        });
    }

    // A separate attachment, so the checks read what was committed to the database, not what the
    // program's datasets hold.
    QVariant stored(const QString& sql)
    {
        fb::Attachment other = database.attach();
        fb::Transaction tr(other);
        return fb::selectValue(tr, sql);
    }

    QTemporaryDir settingsDir;
    db::testing::TestDatabase database;
    widgets::ScriptedMessageService messages;
    // Declared after the service it installs, so it is built after that service and torn down
    // before it.
    widgets::ScopedMessageService installMessages{messages};
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installDialogs{dialogs};
    // Declared last, so it would be destroyed before the services and the database even without
    // TearDown.
    std::unique_ptr<Program> program;
};

TEST_F(EndToEndTest, AHouseIsValuedFromItsMeasurementsToItsInventoryValue)
{
    Program::Parts& p = program->parts();
    TMainForm& window = program->mainForm();

    scriptSignIn(QStringLiteral("admin"));
    window.openBase();
    ASSERT_EQ(window.interfaceMode(), InterfaceMode::Obj_View);
    // For this admin sign-in, MainItem6 is expected to be enabled; the last test expects it
    // disabled for a plain user.
    EXPECT_TRUE(window.findChild<QMenu*>(QStringLiteral("MainItem6"))->isEnabled());

    // A new object: the identifier dialog, then the editor with the lock.
    dialogs.scriptNext(QStringLiteral("frmNewCode"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit_NewCode"))->setText(QStringLiteral("777"));
        d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    p.basePage->createObject();
    ASSERT_EQ(window.interfaceMode(), InterfaceMode::Obj_Edit);
    // USAGE_FLAG 1 in OBJ is the lock the editor takes on the object.
    EXPECT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 777")).toInt(), 1);

    // A letter: the 10 x 9 house of the demo base.
    dataset::Dataset& letters = p.objectModule.Obj_Main_DSet;
    letters.append();
    letters.field(QStringLiteral("OBJ_SUB_CODE")).setValue(QStringLiteral("А"));
    letters.field(QStringLiteral("PURPOSE_CODE")).setValue(1);
    letters.field(QStringLiteral("B_TYPE")).setValue(1);
    letters.field(QStringLiteral("VOLUME")).setValue(270.0);
    letters.field(QStringLiteral("PERIMETER")).setValue(38.0);
    letters.field(QStringLiteral("AREA_FLOOR_1")).setValue(90.0);
    letters.field(QStringLiteral("DATE_OF_BUILDING")).setValue(1985);
    letters.post();
    // PS is derived on post as perimeter over first-floor area: a 10 x 9 house has area 90 and
    // perimeter 2 × (10 + 9) = 38, giving 38 / 90 ≈ 0.422.
    EXPECT_DOUBLE_EQ(letters.field(QStringLiteral("PS")).asDouble(), 38.0 / 90.0);

    // The analog page lists the candidates; the first one is taken over.
    ASSERT_TRUE(p.analogSelection.Search());
    ASSERT_FALSE(p.objectModule.Obj_Params_DSet.isEmpty());
    // Search fills Obj_Params_DSet with candidates; first() moves to the first one before
    // ChooseBtnClick takes it over.
    p.objectModule.Obj_Params_DSet.first();
    p.analogSelection.ChooseBtnClick();
    EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(letters.field(QStringLiteral("ANALOG_CODE")).asInt(), 0);
    EXPECT_GT(letters.field(QStringLiteral("PRICE")).asDouble(), 0.0);
    const double rebuild = letters.field(QStringLiteral("REBUILD_PRICE")).asDouble();
    const double invent = letters.field(QStringLiteral("INVENT_PRICE")).asDouble();
    EXPECT_GT(rebuild, 0.0);
    EXPECT_GT(invent, 0.0);
    // The inventory value may not exceed the rebuild value.
    EXPECT_LE(invent, rebuild);
    EXPECT_FALSE(p.objectModule.Obj_Wall_DSet.isEmpty()) << "COPY_ANALOG filled the elements";

    // "Прийняти зміни" writes everything; the database holds the same figures.
    if (p.znt.ChangesPending())
        window.applyChanges();
    // Whether or not anything was pending before, nothing may remain pending after.
    EXPECT_FALSE(p.znt.ChangesPending());
    // The rebuild price is checked on the letter's OBJECTS row and as the total on OBJ, and the
    // inventory value on OBJ.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select REBUILD_PRICE from OBJECTS where ID_OBJ = 777")).toDouble(), rebuild);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select REBUILD_PRICE_ALL from OBJ where ID_OBJ = 777")).toDouble(), rebuild);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select INVENT_PRICE_MAIN from OBJ where ID_OBJ = 777")).toDouble(), invent);
    EXPECT_GT(stored(QStringLiteral("select count(*) from OBJECT_ELEMENTS where ID_OBJ = 777")).toInt(), 10);

    // Leaving the editor releases the lock; closing the base closes everything.
    window.Lock_Obj_BtnClick();
    EXPECT_EQ(window.interfaceMode(), InterfaceMode::Obj_View);
    EXPECT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 777")).toInt(), 0);
    window.closeBase();
    EXPECT_EQ(window.interfaceMode(), InterfaceMode::Clear);
    EXPECT_FALSE(p.znt.isConnected());
    EXPECT_TRUE(dialogs.failures().isEmpty()) << dialogs.failures().join(QLatin1Char('\n')).toStdString();
}

TEST_F(EndToEndTest, RowsTheDatabaseRefusesStayPendingAndKeepTheEditorOpen)
{
    Program::Parts& p = program->parts();
    TMainForm& window = program->mainForm();
    scriptSignIn(QStringLiteral("admin"));
    window.openBase();
    dialogs.scriptNext(QStringLiteral("frmNewCode"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit_NewCode"))->setText(QStringLiteral("778"));
        d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    p.basePage->createObject();
    ASSERT_EQ(window.interfaceMode(), InterfaceMode::Obj_Edit);

    dataset::Dataset& letters = p.objectModule.Obj_Main_DSet;
    letters.append();
    letters.field(QStringLiteral("OBJ_SUB_CODE")).setValue(QStringLiteral("Б"));
    letters.field(QStringLiteral("PURPOSE_CODE")).setValue(2);
    letters.field(QStringLiteral("B_TYPE")).setValue(2);
    letters.post();
    ASSERT_TRUE(p.znt.ChangesPending());
    {
        // Another workstation stores the same letter first.
        fb::Attachment other = database.attach();
        fb::Transaction tr(other);
        // A row for the same object and letter is committed first, so applying the program's
        // pending letter is expected to fail with the server error.
        fb::execute(tr, QStringLiteral("insert into OBJECTS (ID_OBJ, OBJ_SUB_CODE, PURPOSE_CODE) values (778, 'Б', 2)"));
        tr.commit();
    }
    window.applyChanges();
    ASSERT_NE(messages.last(), nullptr);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Помилка при передачі даних до серверу"));
    EXPECT_TRUE(p.znt.ChangesPending()) << "the refused letter is still pending";
    EXPECT_TRUE(letters.hasPendingChanges());

    // Leaving asks, tries again, and keeps the editor rather than dropping the row.
    messages.answerNext(Answer::Yes, QStringLiteral("Прийняти зміни ?"));
    // The question is answered Yes and the retry fails again, so the mode stays Obj_Edit and the
    // lock stays set.
    window.Lock_Obj_BtnClick();
    EXPECT_EQ(window.interfaceMode(), InterfaceMode::Obj_Edit);
    EXPECT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 778")).toInt(), 1);

    // Cancelling the changes lets the editor go.
    window.cancelChanges();
    EXPECT_FALSE(p.znt.ChangesPending());
    window.Lock_Obj_BtnClick();
    EXPECT_EQ(window.interfaceMode(), InterfaceMode::Obj_View);
    EXPECT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = 778")).toInt(), 0);
    EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(QLatin1Char('\n')).toStdString();
}

// Text typed where a number belongs is refused with the field's label, on
// the object's page and on the letters' page alike.
TEST_F(EndToEndTest, TextTypedInANumberIsRefusedNamingTheField)
{
    Program::Parts& p = program->parts();
    TMainForm& window = program->mainForm();
    scriptSignIn(QStringLiteral("admin"));
    window.openBase();
    dialogs.scriptNext(QStringLiteral("frmNewCode"), [](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit_NewCode"))->setText(QStringLiteral("779"));
        d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
    });
    p.basePage->createObject();
    ASSERT_EQ(window.interfaceMode(), InterfaceMode::Obj_Edit);
    dataset::Dataset& letters = p.objectModule.Obj_Main_DSet;
    letters.append();
    letters.field(QStringLiteral("OBJ_SUB_CODE")).setValue(QStringLiteral("А"));
    letters.field(QStringLiteral("PURPOSE_CODE")).setValue(1);
    letters.field(QStringLiteral("B_TYPE")).setValue(1);
    letters.post();

    // Each case pairs an edit's object name with the dataset and field it edits, covering the
    // object's page and the letters' page.
    const struct {
        const char* edit;
        dataset::Dataset& dataset;
        const char* field;
    } cases[] = {
        {"DBEdit_MOUNT_KOEFF", p.objectModule.Obj_Base_DSet, "MOUNT_KOEFF"},
        {"DBEdit_VOLUME", letters, "VOLUME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(edit, nullptr);
        const QString label = c.dataset.field(QString::fromLatin1(c.field)).label();
        // The label must differ from the field name, or the message check below could not tell
        // which one was used.
        ASSERT_NE(label, QString::fromLatin1(c.field));
        const QVariant before = c.dataset.value(QString::fromLatin1(c.field));
        edit->setFocus();
        edit->selectAll();
        // The typed text holds apostrophes, so the expected message shows the name is the field's
        // whole label, not a piece cut out between apostrophes.
        QTest::keyClicks(edit, QStringLiteral("a'b'c"));
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_NE(messages.last(), nullptr);
        EXPECT_EQ(messages.last()->text, QStringLiteral("Для поля '") + label + QStringLiteral("' введене невірне значення!"));
        // The refused text leaves the stored value unchanged; cancel then discards the edit before
        // the next case.
        EXPECT_EQ(c.dataset.value(QString::fromLatin1(c.field)), before);
        c.dataset.cancel();
    }
    // Pending changes are dropped so the editor can be left.
    window.cancelChanges();
    window.Lock_Obj_BtnClick();
    EXPECT_TRUE(messages.failures().isEmpty()) << messages.failures().join(QLatin1Char('\n')).toStdString();
}

TEST_F(EndToEndTest, OpeningTheBaseMovesTheProgressBarThroughTheDatasets)
{
    TMainForm& window = program->mainForm();
    QList<int> shown;
    // Every value the bar takes during opening is recorded.
    QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [&shown](int v) { shown << v; });
    scriptSignIn(QStringLiteral("admin"));
    window.openBase();
    ASSERT_EQ(window.interfaceMode(), InterfaceMode::Obj_View);
    QList<int> between; // what the bar showed on its way, before it was hidden
    for (int v : shown)
        if (v > 0 && v < 100 && !between.contains(v)) between << v;
    EXPECT_GE(between.size(), 5) << shown.size();
    EXPECT_TRUE(std::is_sorted(between.begin(), between.end()));
    EXPECT_TRUE(shown.contains(100));
    // After reaching 100, the bar is hidden.
    EXPECT_FALSE(window.progressBar()->isVisible());
}

TEST_F(EndToEndTest, AUserGetsNoAdministrationAndCancelledSignInLeavesTheBaseClosed)
{
    TMainForm& window = program->mainForm();
    // The customer dialog is rejected each time; cancelling the password dialog must then leave
    // the base closed and disconnected.
    dialogs.scriptNext(QStringLiteral("frmInputCostumer"), [](QDialog& d) { d.reject(); });
    dialogs.scriptNext(QStringLiteral("frmConnectUser"), [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
    });
    window.openBase();
    EXPECT_EQ(window.interfaceMode(), InterfaceMode::Clear);
    EXPECT_FALSE(program->parts().znt.isConnected());

    dialogs.scriptNext(QStringLiteral("frmInputCostumer"), [](QDialog& d) { d.reject(); });
    dialogs.scriptNext(QStringLiteral("frmConnectUser"), [](QDialog& d) {
        auto* executors = d.findChild<QComboBox*>(QStringLiteral("ComboExecutor"));
        // Index 1 picks the second executor, who signs in with the password "user".
        executors->setCurrentIndex(1);
        d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(QStringLiteral("user"));
        d.findChild<QPushButton*>(QStringLiteral("YesBtn"))->click();
    });
    window.openBase();
    ASSERT_EQ(window.interfaceMode(), InterfaceMode::Obj_View);
    EXPECT_FALSE(window.findChild<QMenu*>(QStringLiteral("MainItem6"))->isEnabled());
    // A plain user can still switch to the reference base and back.
    window.SwitchInterface(InterfaceMode::Ndi);
    EXPECT_EQ(window.interfaceMode(), InterfaceMode::Ndi);
    window.SwitchInterface(InterfaceMode::Obj_View);
    EXPECT_EQ(window.interfaceMode(), InterfaceMode::Obj_View);
}

} // namespace
} // namespace app
