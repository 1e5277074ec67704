// SIGTERM, SIGINT and SIGHUP end the program as "Вихід" does, asking
// nothing: an object open with an unsaved letter is neither saved nor kept
// locked, the session row goes, the database closes and the window with it.

#include "ProgramTest.h"

#include "app/main/EndOnSignal.h"
#include "app/main/MainForm.h"
#include "app/main/ProgramParts.h"
#include "platform/fb/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>

namespace app {
namespace {

class EndOnSignalTest : public testing::ProgramTest {
protected:
    // Uses its own attachment and transaction, so the value comes from the database rather than
    // from the program's datasets.
    QVariant stored(const QString& sql)
    {
        fb::Attachment a = database.attach();
        fb::Transaction tr(a);
        return fb::selectValue(tr, sql);
    }
    // An object of its own open in the editor, a letter added and not saved.
    void editWithAnUnsavedLetter(double id)
    {
        scriptSignIn();
        program->mainForm().openBase();
        // Scripted before createObject, which opens this dialog; the typed number becomes the new
        // object's identifier.
        dialogs.scriptNext(QStringLiteral("frmNewCode"), [id](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("Edit_NewCode"))->setText(QString::number(id));
            d.findChild<QPushButton*>(QStringLiteral("OkBtn"))->click();
        });
        program->parts().basePage->createObject();
        ASSERT_EQ(program->mainForm().interfaceMode(), InterfaceMode::Obj_Edit);
        dataset::Dataset& letters = program->parts().objectModule.Obj_Main_DSet;
        letters.append();
        letters.field(QStringLiteral("OBJ_SUB_CODE")).setValue(QStringLiteral("Б"));
        letters.field(QStringLiteral("PURPOSE_CODE")).setValue(2);
        letters.field(QStringLiteral("B_TYPE")).setValue(2);
        letters.post();
        // The letter is posted to the dataset but not yet written, which is the state the signal
        // must discard.
        ASSERT_TRUE(program->parts().znt.ChangesPending());
    }
};

TEST_F(EndOnSignalTest, EachSignalEndsTheProgramAsExitDoesWithoutAQuestion)
{
    {
        fb::Attachment a = database.attach();
        fb::Transaction tr(a);
        fb::execute(tr, QStringLiteral("update VERSION_INFO set CUSTOMER_NAME = 'БТІ'"));
        tr.commit();
    }
    const struct {
        int signalNumber;
        double object;
    } cases[] = {{SIGTERM, 881}, {SIGINT, 882}, {SIGHUP, 883}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signalNumber);
        startProgram();
        editWithAnUnsavedLetter(c.object);
        // Messages from sign-in and editing are cleared, so the later check sees only what the
        // ending produced.
        messages.reset();
        TMainForm& window = program->mainForm();
        const QString object = QString::number(c.object);
        // Before the signal, the object is locked (USAGE_FLAG 1) and exactly one session row
        // exists.
        ASSERT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = ") + object).toInt(), 1);
        ASSERT_EQ(stored(QStringLiteral("select count(*) from WORK_SESSIONS")).toInt(), 1);

        EndOnSignal ending(window);
        // std::raise returns 0 when the signal was delivered; the handler is the one installed by
        // ending.
        ASSERT_EQ(std::raise(c.signalNumber), 0);
        QElapsedTimer waited;
        waited.start();
        // Events are pumped until the connection drops, for at most ten seconds, so a failed
        // ending makes the expectations below fail instead of hanging.
        while (program->parts().znt.isConnected() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        EXPECT_TRUE(ending.ending());
        EXPECT_FALSE(program->parts().znt.isConnected());
        EXPECT_EQ(window.interfaceMode(), InterfaceMode::Clear);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(messages.shown().isEmpty()) << "nothing reaches the screen";
        EXPECT_EQ(stored(QStringLiteral("select count(*) from OBJECTS where ID_OBJ = ") + object).toInt(), 0)
            << "the unsaved letter is not written";
        EXPECT_EQ(stored(QStringLiteral("select USAGE_FLAG from OBJ where ID_OBJ = ") + object).toInt(), 0)
            << "the lock is released";
        EXPECT_EQ(stored(QStringLiteral("select count(*) from WORK_SESSIONS")).toInt(), 0) << "the session is gone";
        // The program is destroyed before the next case starts a new one.
        program.reset();
    }
}

} // namespace
} // namespace app
