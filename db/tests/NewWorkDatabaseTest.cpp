// A workstation without a database creates its own: a copy of the shipped
// empty database in the user's data folder with a first administrator, made
// from the connection dialog and connected to at once.

#include "db/connection/DataZnt.h"
#include "db/connection/DialogSetupConnection.h"
#include "db/connection/NewWorkDatabase.h"
#include "db/security/PasswordHash.h"
#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/sys/ConnectionSettings.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/ScriptedDialogRunner.h"
#include "platform/widgets/ScriptedMessageService.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace db {
namespace {

using widgets::Answer;

// One EXECUTORS row as read back from a created database file.
struct Executor {
    int code = 0;
    QString name;
    QString password;
    int rights = -1;
};

// Opens a separate attachment by file path, apart from any connection the code under test may
// hold. Rows are ordered by CODE, so index 0 is the lowest code. The ScopedTransaction lives only
// inside this call.
QList<Executor> executorsOf(const QString& path)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment attachment = fb::Attachment::attach(params);
    fb::ScopedTransaction tr(attachment);
    QList<Executor> executors;
    for (const QVariantList& row : fb::selectRows(tr, QStringLiteral("select CODE, NAME, PASSWORDS, RIGHTS_FLAG from EXECUTORS order by CODE")))
        executors.append({row[0].toInt(), row[1].toString(), row[2].toString(), row[3].toInt()});
    return executors;
}

// SHA-256 of the whole file, used to show that a file's bytes are unchanged across a call.
QByteArray digestOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class NewWorkDatabaseTest : public ::testing::Test {
protected:
    // Each test points TX_SETTINGS_DIR at its own empty temporary folder, and TearDown removes the
    // variable again. Expectations about stored connection settings therefore start from nothing.
    void SetUp() override { qputenv("TX_SETTINGS_DIR", settingsDir.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("TX_SETTINGS_DIR"); }

    // The user's data folder does not exist yet, as on a first start.
    NewDatabasePlace place() const
    {
        // The target lies under a "tarvex" subfolder of a fresh temporary directory, so creation
        // must also make that folder. Every call returns the same two paths, so tests call place()
        // freely instead of keeping a copy.
        return {testing::templatePath(DatabaseKind::Empty), dataDir.filePath(QStringLiteral("tarvex/Zov_Data.fdb"))};
    }

    QTemporaryDir settingsDir;
    QTemporaryDir dataDir;
    // The password contains a space, so verifyPassword only succeeds if the password is stored as
    // typed, with no trimming.
    const FirstAdministrator admin{QStringLiteral("Бондар Марія Іванівна"), QStringLiteral("pa ss")};
};

TEST_F(NewWorkDatabaseTest, CreatesTheDatabaseWithTheAdministratorAsOnlyExecutor)
{
    // The shipped template is hashed before creation, so the final expectation can prove that only
    // a copy was changed.
    const QByteArray shipped = digestOf(place().emptyDatabase);
    // The name is given with leading and trailing blanks, while admin.name has none. The stored
    // name must equal the trimmed form.
    ASSERT_EQ(createWorkDatabase(place(), {QStringLiteral("  Бондар Марія Іванівна "), admin.password}).result,
              NewDatabaseResult::Created);

    const QList<Executor> executors = executorsOf(place().target);
    // Exactly one executor: the template holds none and creation adds only the administrator.
    ASSERT_EQ(executors.size(), 1);
    EXPECT_EQ(executors[0].code, 1);
    EXPECT_EQ(executors[0].name, admin.name) << "the name is stored trimmed";
    EXPECT_EQ(executors[0].rights, 1);
    EXPECT_TRUE(isPasswordHash(executors[0].password)) << "never the plain password";
    EXPECT_TRUE(verifyPassword(executors[0].password, admin.password));
    // The created file must be readable by neither group nor others; only owner bits may remain.
    EXPECT_EQ(QFileInfo(place().target).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // No file named target + ".part" may be left beside the result.
    EXPECT_FALSE(QFileInfo::exists(place().target + QStringLiteral(".part")));
    EXPECT_EQ(digestOf(place().emptyDatabase), shipped) << "the shipped database stays as it was";
}

TEST_F(NewWorkDatabaseTest, AnExistingDatabaseIsNeverReplaced)
{
    ASSERT_EQ(createWorkDatabase(place(), admin).result, NewDatabaseResult::Created);
    const QByteArray before = digestOf(place().target);

    // A second call with a different administrator must report TargetExists. The file's digest
    // must stay the same, so nothing was rewritten.
    const NewDatabaseOutcome again = createWorkDatabase(place(), {QStringLiteral("Інший"), QStringLiteral("x")});
    EXPECT_EQ(again.result, NewDatabaseResult::TargetExists);
    EXPECT_EQ(digestOf(place().target), before);
    // newDatabaseFailureText builds the user's message from the place and the outcome; for this
    // result it must say that the database already exists.
    EXPECT_TRUE(newDatabaseFailureText(place(), again).contains(QStringLiteral("уже існує")));
}

TEST_F(NewWorkDatabaseTest, FailuresLeaveNoFileAndSayWhy)
{
    NewDatabasePlace noSource = place();
    // With a source path that does not exist, the result is NoEmptyDatabase and the text must name
    // the missing file.
    noSource.emptyDatabase = dataDir.filePath(QStringLiteral("missing.fdb"));
    const NewDatabaseOutcome missing = createWorkDatabase(noSource, admin);
    EXPECT_EQ(missing.result, NewDatabaseResult::NoEmptyDatabase);
    EXPECT_TRUE(newDatabaseFailureText(noSource, missing).contains(QStringLiteral("missing.fdb")));

    // Not a database at all: the engine refuses it and the copy goes away.
    NewDatabasePlace broken = place();
    broken.emptyDatabase = dataDir.filePath(QStringLiteral("broken.fdb"));
    QFile junk(broken.emptyDatabase);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that copies fine but that the database engine cannot open.
    // This reaches the Failed result, which carries a non-empty detail, rather than
    // NoEmptyDatabase.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const NewDatabaseOutcome failed = createWorkDatabase(broken, admin);
    EXPECT_EQ(failed.result, NewDatabaseResult::Failed);
    EXPECT_FALSE(failed.detail.isEmpty());
    EXPECT_TRUE(newDatabaseFailureText(broken, failed).startsWith(QStringLiteral("Не вдалося створити нову базу даних")));

    // Neither failure may leave the target file or its ".part" companion behind.
    EXPECT_FALSE(QFileInfo::exists(place().target));
    EXPECT_FALSE(QFileInfo::exists(place().target + QStringLiteral(".part")));
}

TEST_F(NewWorkDatabaseTest, AdministratorNeedsANameAndTheSamePasswordTwice)
{
    // Each case gives the administrator, the repeated password, and the expected problem text. An
    // empty QString means the input is accepted.
    const struct {
        FirstAdministrator admin;
        QString repeated;
        QString problem;
    } cases[] = {
        {{QStringLiteral("Бондар"), QStringLiteral("pw")}, QStringLiteral("pw"), QString()},
        {{QStringLiteral("   "), QStringLiteral("pw")}, QStringLiteral("pw"), QStringLiteral("Вкажіть ім'я адміністратора.")},
        {{QStringLiteral("Бондар"), QString()}, QString(), QStringLiteral("Вкажіть пароль адміністратора.")},
        {{QStringLiteral("Бондар"), QStringLiteral("pw")}, QStringLiteral("pW"), QStringLiteral("Паролі не збігаються.")},
    };
    // A name of blanks alone counts as no name. An empty password is refused. "pw" repeated as
    // "pW" counts as a mismatch, so the comparison is case-sensitive.
    for (const auto& c : cases)
        EXPECT_EQ(administratorProblem(c.admin, c.repeated), c.problem) << c.admin.name.toStdString();
}

// The fixture replaces the dialog's database place and its administrator prompt with lambdas.
// askedFor records every target the prompt was opened for, and giveUp makes the prompt return
// nothing. The scripted message and dialog services are declared before their Scoped installers,
// so each exists before it is installed and outlives its installer, since members are destroyed in
// reverse order.
class FirstStartDialogTest : public NewWorkDatabaseTest {
protected:
    void prepare(TDialogSetupConnection& dialog)
    {
        // The lambdas capture this, so place(), admin and giveUp are read when a button is
        // clicked, not when prepare runs.
        dialog.setNewDatabasePlace([this] { return place(); });
        dialog.setAdministratorDialog([this](const QString& target) -> std::optional<FirstAdministrator> {
            askedFor << target;
            if (giveUp) return std::nullopt;
            return admin;
        });
    }
    QStringList askedFor;
    bool giveUp = false;
    widgets::ScriptedMessageService messages;
    widgets::ScopedMessageService installMessages{messages};
    widgets::ScriptedDialogRunner dialogs;
    widgets::ScopedDialogRunner installDialogs{dialogs};
};

TEST_F(FirstStartDialogTest, OpeningWithoutSettingsCreatesTheDatabaseAndConnectsToIt)
{
    Tdata_znt_form znt;
    TDialogSetupConnection dialog(znt);
    prepare(dialog);
    // Connect opens the settings dialog through execDialog, which hands it to the scripted runner
    // installed by the fixture.
    znt.setSettingsDialog([&] { return widgets::execDialog(dialog) == QDialog::Accepted; });
    // The script runs when a dialog with this name is executed. It requires that the create button
    // is the default one, then clicks it.
    dialogs.scriptNext(QStringLiteral("DialogSetupConnection"), [](QDialog& d) {
        auto* create = d.findChild<QPushButton*>("NewDatabaseBtn");
        EXPECT_TRUE(create->isDefault()) << "Enter creates the database on a first start";
        create->click();
    });

    // Connect returns true only if the database was created and the form connected to it.
    ASSERT_TRUE(znt.Connect());
    // The prompt was opened exactly once, for the target path.
    EXPECT_EQ(askedFor, QStringList{place().target});
    // No message box was shown on the way.
    EXPECT_TRUE(messages.shown().isEmpty());
    sys::ConnectionSettings stored;
    // The settings written by the dialog are read back from the temporary settings folder. They
    // must hold the local file path, an empty server name, and the SYSDBA user.
    sys::loadConnectionSettings(stored);
    EXPECT_EQ(stored.PathToBase, place().target);
    EXPECT_TRUE(stored.ServerName.isEmpty());
    EXPECT_EQ(stored.UserName, QStringLiteral("SYSDBA"));
    // The bureau's name is still to be asked, as for any database without one.
    EXPECT_EQ(znt.customerName().value_or(QStringLiteral("?")), QString());
    // The form is disconnected before executorsOf opens its own attachment to the same file.
    znt.Disconnect();
    EXPECT_EQ(executorsOf(place().target).size(), 1);
}

TEST_F(FirstStartDialogTest, ADatabaseMadeEarlierIsOpenedOnlyWhenTheUserSaysSo)
{
    // The database already exists before the dialog opens, so the create button must ask whether
    // to open it.
    ASSERT_EQ(createWorkDatabase(place(), admin).result, NewDatabaseResult::Created);
    // Each answer gets a fresh form and dialog. answerNext supplies the reply to that question,
    // first No, then Yes.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        Tdata_znt_form znt;
        TDialogSetupConnection dialog(znt);
        prepare(dialog);
        messages.answerNext(answer);
        dialogs.scriptNext(QStringLiteral("DialogSetupConnection"), [](QDialog& d) {
            d.findChild<QPushButton*>("NewDatabaseBtn")->click();
            // After a No the dialog is still open, so Cancel is pressed to let execDialog return.
            if (d.result() != QDialog::Accepted)
                d.findChild<QPushButton*>("CancelBtn")->click();
        });
        const bool accepted = widgets::execDialog(dialog) == QDialog::Accepted;
        EXPECT_EQ(accepted, answer == Answer::Yes);
        // PathToBase is set only when the user agreed to open the existing file; after No it stays
        // empty.
        EXPECT_EQ(znt.settings().PathToBase, answer == Answer::Yes ? place().target : QString());
    }
    EXPECT_TRUE(askedFor.isEmpty()) << "no administrator is asked for an existing database";
    // Attaching rewrites the file's header, so the executors tell that it is the same database.
    const QList<Executor> executors = executorsOf(place().target);
    ASSERT_EQ(executors.size(), 1);
    EXPECT_EQ(executors[0].name, admin.name);
}

TEST_F(FirstStartDialogTest, GivingUpOrAFailureKeepsTheDialogOpenAndWritesNothing)
{
    Tdata_znt_form znt;
    TDialogSetupConnection dialog(znt);
    prepare(dialog);
    // When giveUp is false, this place points at a missing template, so the second click fails.
    // The first click, made with giveUp true, gets the real place.
    dialog.setNewDatabasePlace([this] {
        NewDatabasePlace p = place();
        if (!giveUp) p.emptyDatabase = dataDir.filePath(QStringLiteral("missing.fdb"));
        return p;
    });
    // First click: the prompt is opened (askedFor becomes 1) and returns nullopt, so nothing is
    // made. Second click: the template is missing, so creation fails before any prompt and one
    // message is shown. The dialog stays open after both clicks, and Cancel closes it.
    dialogs.scriptNext(QStringLiteral("DialogSetupConnection"), [this](QDialog& d) {
        giveUp = true;
        d.findChild<QPushButton*>("NewDatabaseBtn")->click();
        giveUp = false;
        d.findChild<QPushButton*>("NewDatabaseBtn")->click();
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.findChild<QPushButton*>("CancelBtn")->click();
    });
    EXPECT_EQ(widgets::execDialog(dialog), QDialog::Rejected);
    EXPECT_EQ(askedFor.size(), 1) << "nobody is asked for an administrator of a database that cannot be made";
    // Giving up shows no message; only the missing template does, so exactly one message is
    // expected.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("Не знайдено порожню базу даних")));
    // No database file and no stored path result from either attempt.
    EXPECT_FALSE(QFileInfo::exists(place().target));
    sys::ConnectionSettings stored;
    sys::loadConnectionSettings(stored);
    EXPECT_TRUE(stored.PathToBase.isEmpty());
}

} // namespace
} // namespace db
