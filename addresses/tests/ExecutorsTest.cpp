/*
 * Tests the address module's executors on a fresh demo database. It covers signing in by name and
 * password, turning stored plain passwords into hashes, and masking and hashing typed passwords.
 * It also covers choosing rights by text, refusing deletions, numbering new rows and rejecting
 * empty required fields. Each test either signs in through the fixture or calls OpenExecutors
 * before SignIn. Rows are set up with direct SQL before the executors are opened, so the module
 * reads them. Results are checked both in the module's dataset and straight in the database, and
 * confirmation questions are answered by the scripted messages through answerNext.
 */
#include "ModuleFixture.h"

#include "db/security/PasswordHash.h"

namespace {

using widgets::Answer;
using widgets::MessageKind;

// Names of the two demo accounts; the sign-in cases below show that their passwords are "admin"
// and "user".
const QString kAdmin = db::testing::kDemoAdministrator.name;
const QString kUser = db::testing::kDemoUser.name;

class ExecutorsTest : public AddressModuleTest {
protected:
    // The module's executors dataset, which the tests locate, edit and post directly.
    dataset::Dataset& executors() { return module.Users_Executors_DSet; }
};

TEST_F(ExecutorsTest, SignInComparesNamesAndPasswordsExactly)
{
    ASSERT_TRUE(module.OpenExecutors());
    // ok is SignIn's result; code and rights are what the session should hold afterwards, and both
    // are zero for a refused sign-in.
    struct Case { QString name, password; bool ok; int code, rights; };
    // Only the exact name with its exact password succeeds. A password that differs in letter
    // case, another account's password, a name with a trailing space and an empty password are all
    // refused.
    const Case cases[] = {
        {kAdmin, QStringLiteral("admin"), true, 1, 1},
        {kUser, QStringLiteral("user"), true, 2, 0},
        {kAdmin, QStringLiteral("Admin"), false, 0, 0},
        {kAdmin, QStringLiteral("user"), false, 0, 0},
        {kAdmin + QLatin1Char(' '), QStringLiteral("admin"), false, 0, 0},
        {kAdmin, QString(), false, 0, 0},
    };
    for (const Case& c : cases) {
        // Both session values are zeroed before each case, so a refused sign-in is checked to
        // leave zeros and cannot pass on the previous case's values.
        znt.CurrentExecutorCode = 0;
        znt.CurrentRights = 0;
        EXPECT_EQ(module.SignIn(c.name, c.password), c.ok) << c.name.toStdString() << "/" << c.password.toStdString();
        EXPECT_EQ(znt.CurrentExecutorCode, c.code);
        EXPECT_EQ(znt.CurrentRights, c.rights);
    }
}

TEST_F(ExecutorsTest, SameNamesSignInByTheirOwnPasswordsFirstCodeWins)
{
    // Two more rows share the administrator's name: code 5 with its own password, and code 7 with
    // the same password as code 1.
    exec(QStringLiteral("insert into EXECUTORS (CODE, NAME, PASSWORDS, RIGHTS_FLAG) values (5, :N, :P, 0)"),
         {{"N", kAdmin}, {"P", db::hashPassword(QStringLiteral("other"))}});
    exec(QStringLiteral("insert into EXECUTORS (CODE, NAME, PASSWORDS, RIGHTS_FLAG) values (7, :N, :P, 0)"),
         {{"N", kAdmin}, {"P", db::hashPassword(QStringLiteral("admin"))}});
    ASSERT_TRUE(module.OpenExecutors());
    // Among equal names the password picks the row: "other" fits only code 5.
    ASSERT_TRUE(module.SignIn(kAdmin, QStringLiteral("other")));
    EXPECT_EQ(znt.CurrentExecutorCode, 5);
    // "admin" fits both code 1 and code 7, and the lower code, 1, is the one signed in.
    ASSERT_TRUE(module.SignIn(kAdmin, QStringLiteral("admin")));
    EXPECT_EQ(znt.CurrentExecutorCode, 1);
}

TEST_F(ExecutorsTest, APlainPasswordOfAnOlderDatabaseIsAcceptedAndHashed)
{
    // Puts a row in the form an older database holds, with the password in plain text instead of a
    // hash.
    exec(QStringLiteral("update EXECUTORS set PASSWORDS = 'old-plain' where CODE = 2"));
    ASSERT_TRUE(module.OpenExecutors());
    ASSERT_TRUE(module.SignIn(kUser, QStringLiteral("old-plain")));
    // After the first sign-in the stored value is a hash of the same password. The second sign-in
    // therefore goes through verification, and a change of letter case still fails.
    const QString stored = query(QStringLiteral("select PASSWORDS from EXECUTORS where CODE = 2")).toString();
    EXPECT_TRUE(db::isPasswordHash(stored));
    EXPECT_TRUE(db::verifyPassword(stored, QStringLiteral("old-plain")));
    EXPECT_TRUE(module.SignIn(kUser, QStringLiteral("old-plain")));
    EXPECT_FALSE(module.SignIn(kUser, QStringLiteral("Old-plain")));
}

TEST_F(ExecutorsTest, AnEmptyTableSignsNobodyIn)
{
    // With no rows, even an empty name with an empty password matches nothing.
    exec(QStringLiteral("delete from EXECUTORS"));
    ASSERT_TRUE(module.OpenExecutors());
    EXPECT_TRUE(executors().isEmpty());
    EXPECT_FALSE(module.SignIn(QString(), QString()));
}

TEST_F(ExecutorsTest, PasswordIsSetNeverShownAndStoredHashed)
{
    signIn(true);
    ASSERT_TRUE(executors().locate(QStringLiteral("CODE"), 2));
    // The stored value is never shown: the display is a fixed mask, and the edit text is either
    // empty or the same mask.
    EXPECT_EQ(executors().field(QStringLiteral("PASSWORDS")).displayText(), QStringLiteral("********"));
    EXPECT_TRUE(executors().field(QStringLiteral("PASSWORDS")).editText().isEmpty()
                || executors().field(QStringLiteral("PASSWORDS")).editText() == QStringLiteral("********"));
    executors().edit();
    // The typed text is stored only as a hash that verifies against it, never as typed.
    executors().field(QStringLiteral("PASSWORDS")).setText(QStringLiteral("нове-гасло"));
    executors().post();
    const QString stored = query(QStringLiteral("select PASSWORDS from EXECUTORS where CODE = 2")).toString();
    EXPECT_TRUE(db::verifyPassword(stored, QStringLiteral("нове-гасло")));
    EXPECT_NE(stored, QStringLiteral("нове-гасло"));
    // Typing nothing keeps the password.
    ASSERT_TRUE(executors().locate(QStringLiteral("CODE"), 2));
    executors().edit();
    executors().field(QStringLiteral("PASSWORDS")).setText(QString());
    // Changing the name makes this post write the row, yet the stored hash must come back
    // unchanged.
    executors().field(QStringLiteral("NAME")).setValue(QStringLiteral("Шевчук А. І."));
    executors().post();
    EXPECT_EQ(query(QStringLiteral("select PASSWORDS from EXECUTORS where CODE = 2")).toString(), stored);
}

TEST_F(ExecutorsTest, RightsAreChosenByTextAndAnAdministratorKeepsHisOwn)
{
    signIn(true);
    struct Case { int code; QString text; int stored; };
    // The rights text maps to the stored flag: "Адміністратор" gives 1 and any other text gives 0.
    // Row 1, the signed-in administrator, keeps 1 whatever is chosen.
    const Case cases[] = {
        {2, QStringLiteral("Адміністратор"), 1},
        {2, QStringLiteral("Користувач"), 0},
        {1, QStringLiteral("Користувач"), 1},
        {2, QStringLiteral("щось інше"), 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(executors().locate(QStringLiteral("CODE"), c.code));
        executors().edit();
        executors().field(QStringLiteral("RIGHTS_FLAG")).setText(c.text);
        executors().post();
        EXPECT_EQ(query(QStringLiteral("select RIGHTS_FLAG from EXECUTORS where CODE = :C"), {{"C", c.code}}).toInt(), c.stored)
            << c.text.toStdString();
    }
    // A flag with no text of its own is shown as "Не заданий".
    EXPECT_EQ(addresses::Tdata_module_address_obj_form::rightsText(7), QStringLiteral("Не заданий"));
}

TEST_F(ExecutorsTest, DeletingOneselfOrAnExecutorWithObjectsIsRefused)
{
    // Object 10 names executor 2, which keeps that executor from being deleted.
    exec(QStringLiteral("insert into OBJ (ID_OBJ, REGION_CODE, CITY_CODE, STREET_CODE, NUMBER, EXECUTER_CODE) "
                        "values (10, 1, 1, 1, '1', 2)"));
    signIn(true);
    // The administrator is signed in as code 1, so this removal tries to delete oneself and is
    // refused with a warning; no answer is queued for it.
    ASSERT_TRUE(executors().locate(QStringLiteral("CODE"), 1));
    EXPECT_THROW(executors().remove(), dataset::Abort);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Адміністратор не може видалити самого себе."));
    EXPECT_EQ(messages.last()->kind, MessageKind::Warning);

    ASSERT_TRUE(executors().locate(QStringLiteral("CODE"), 2));
    // Answering No to the confirmation aborts the removal. Answering Yes reaches the check for
    // objects, which aborts with its own message.
    messages.answerNext(Answer::No, QStringLiteral("Видалити запис ?"));
    EXPECT_THROW(executors().remove(), dataset::Abort);
    messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис ?"));
    EXPECT_THROW(executors().remove(), dataset::Abort);
    EXPECT_EQ(messages.last()->text, QStringLiteral("Неможливо видалити, існують інші об'єкти даного користувача."));
    // Neither the database nor the dataset lost a row, and the recorder reports no failures.
    EXPECT_EQ(query(QStringLiteral("select count(*) from EXECUTORS")).toInt(), 2);
    EXPECT_EQ(executors().recordCount(), 2);
    EXPECT_TRUE(messages.failures().isEmpty());
}

TEST_F(ExecutorsTest, DeletingAnExecutorWithoutObjectsIsCommittedAtOnce)
{
    signIn(true);
    ASSERT_TRUE(executors().locate(QStringLiteral("CODE"), 2));
    messages.answerNext(Answer::Yes, QStringLiteral("Видалити запис ?"));
    executors().remove();
    // Another attachment sees it: it was committed.
    fb::Attachment other = database.attach();
    fb::Transaction tr(other);
    // Of the two demo executors only code 1 remains.
    EXPECT_EQ(fb::selectValue(tr, QStringLiteral("select count(*) from EXECUTORS")).toInt(), 1);
}

TEST_F(ExecutorsTest, NewCodesFollowTheLastDeliveredRow)
{
    signIn(true);
    executors().append();
    // A new code is the last delivered row's code plus one: rows 1 and 2 give 3.
    EXPECT_EQ(executors().field(QStringLiteral("CODE")).asInt(), 3);
    executors().cancel();
    exec(QStringLiteral("insert into EXECUTORS (CODE, NAME) values (7, 'Сьомий')"));
    // Once row 7 is inserted and the dataset re-read, the next code is 8.
    executors().refresh();
    executors().append();
    EXPECT_EQ(executors().field(QStringLiteral("CODE")).asInt(), 8);
    executors().field(QStringLiteral("NAME")).setValue(QStringLiteral("Восьмий"));
    executors().post();
    EXPECT_EQ(query(QStringLiteral("select NAME from EXECUTORS where CODE = 8")).toString(), QStringLiteral("Восьмий"));

    // No object names an executor any more before every executor is deleted.
    exec(QStringLiteral("update OBJ set EXECUTER_CODE = null"));
    exec(QStringLiteral("delete from EXECUTORS"));
    executors().refresh();
    executors().append();
    // With no rows at all, numbering starts at 1.
    EXPECT_EQ(executors().field(QStringLiteral("CODE")).asInt(), 1);
}

TEST_F(ExecutorsTest, AMissingCodeIsReportedInUkrainianAndTheRowStaysInEdit)
{
    signIn(true);
    executors().append();
    // Clearing the proposed code makes the post fail the required-value check.
    executors().field(QStringLiteral("CODE")).clear();
    EXPECT_THROW(executors().post(), dataset::Abort);
    ASSERT_NE(messages.last(), nullptr);
    // The message names the field by its Ukrainian label and carries the application's caption,
    // and the row is left in edit.
    EXPECT_EQ(messages.last()->text, QStringLiteral("Для поля 'Код' необхідно задати значення."));
    EXPECT_EQ(messages.last()->caption, QStringLiteral("ЗНТ Vavezeruv"));
    EXPECT_TRUE(executors().isEditing());
}

TEST_F(ExecutorsTest, EveryTypedPasswordIsHashedWhateverItLooksLike)
{
    signIn(true);
    // Text shaped like an encoded argon2 hash, a bare prefix of one and an ordinary password are
    // each hashed, never stored as typed. Each then signs the user in.
    const QString typed[] = {QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"), QStringLiteral("$argon2"),
                             QStringLiteral("просто-гасло")};
    for (const QString& password : typed) {
        ASSERT_TRUE(executors().locate(QStringLiteral("CODE"), 2));
        executors().edit();
        executors().field(QStringLiteral("PASSWORDS")).setText(password);
        executors().post();
        const QString stored = query(QStringLiteral("select PASSWORDS from EXECUTORS where CODE = 2")).toString();
        EXPECT_NE(stored, password) << password.toStdString();
        EXPECT_TRUE(db::verifyPassword(stored, password)) << password.toStdString();
        EXPECT_TRUE(module.SignIn(kUser, password)) << password.toStdString();
    }
}

TEST_F(ExecutorsTest, AnExecutorWithoutANameIsRefusedInUkrainian)
{
    signIn(true);
    const int before = query(QStringLiteral("select count(*) from EXECUTORS")).toInt();
    // Both a null name and a name of spaces alone are refused; in the null case the field is left
    // untouched.
    for (const QString& name : {QString(), QStringLiteral("   ")}) {
        executors().append();
        if (!name.isNull()) executors().field(QStringLiteral("NAME")).setValue(name);
        executors().field(QStringLiteral("PASSWORDS")).setText(QStringLiteral("гасло"));
        EXPECT_THROW(executors().post(), dataset::Abort);
        ASSERT_NE(messages.last(), nullptr);
        EXPECT_EQ(messages.last()->text, QStringLiteral("Для поля 'ПІБ' необхідно задати значення."));
        EXPECT_TRUE(executors().isEditing());
        // Cancelling drops the failed insert before the next round appends again.
        executors().cancel();
    }
    // Neither attempt wrote a row.
    EXPECT_EQ(query(QStringLiteral("select count(*) from EXECUTORS")).toInt(), before);
}

} // namespace
