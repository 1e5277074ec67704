// The Ukrainian texts of errors follow the kind the error carries and name
// the field by the label it carries, whatever the English message says.

#include "db/errors/ErrorTranslator.h"

#include "db/testing/TestDatabase.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/dataset/DatasetError.h"
#include "platform/fb/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using dataset::FieldValueError;
using Expected = FieldValueError::Expected;

// One row of the table test: a label for failure traces, a factory that builds a fresh exception
// on each call, and the two texts expected from translateApplicationError and translatePostError
// for that exception.
struct Case {
    const char* what;
    // Every factory yields the error through a std::unique_ptr<std::exception>, so unrelated error
    // types share one table and reach the translators through a plain std::exception reference.
    // The translators therefore have to tell the kinds apart by the object's dynamic type, not by
    // the static type they are handed.
    std::function<std::unique_ptr<std::exception>()> error;
    const char* application; // the application-wide handler's text
    const char* post;        // the text of a failed post
};

// The constructor arguments are copied into the returned lambda by value, so the factory can be
// called after the case table's temporaries are gone. Each call builds a new E from those stored
// copies.
template <typename E, typename... Args>
std::function<std::unique_ptr<std::exception>()> make(Args... args)
{
    // Inside a non-mutable lambda the captured args are const, so E must be constructible from
    // const copies of them.
    return [=] { return std::unique_ptr<std::exception>(new E(args...)); };
}

// The Ukrainian literals in these sources are UTF-8, so converting with fromUtf8 keeps them intact
// for the QString comparisons against translator output.
QString u(const char* text) { return QString::fromUtf8(text); }

// A server error as the client layer reports it: the message and the codes.
std::function<std::unique_ptr<std::exception>()> server(const char* message, std::vector<std::intptr_t> codes)
{
    // The message and the status codes are passed separately and unchecked. A case can therefore
    // give an English message that disagrees with its codes, which is how the table shows that the
    // codes, not the words, pick the text.
    return [=] { return std::unique_ptr<std::exception>(new fb::Error(u(message), codes)); };
}

// A refusal of a foreign key as the server reports it: the codes, and the
// constraint and table it names.
std::function<std::unique_ptr<std::exception>()> keyError(std::vector<std::intptr_t> codes,
                                                           std::vector<const char*> arguments)
{
    // The English message is fixed and the third argument is an empty QString, so within the key
    // cases only the codes and the constraint/table arguments differ. The second code in the list
    // gives the direction of the refusal.
    return [=] {
        std::vector<QString> args;
        // The arguments are converted when the factory runs, not when keyError is called, so every
        // call yields fresh QStrings.
        for (const char* a : arguments) args.push_back(u(a));
        return std::unique_ptr<std::exception>(
            new fb::KeyViolationError(u("violation of FOREIGN KEY constraint"), codes, QString(), args));
    };
}

// Expected text for FK_OBJ_OWNER_OBJ on OBJ_OWNER in the "target missing" direction. Both the
// hand-built case and the real server refusal at the end of the second test compare against this
// same constant.
const char* const kOwnerOfGoneObject = "Запис «частка власника об'єкта» посилається на об'єкт оцінки, якого вже немає в "
                                       "базі (його видалено на іншій робочій станції). Зміни не записано.";
// Expected text for FK_ANALOG_ELEMENTS_MAIN on ANALOG_ELEMENTS in the "still referred to"
// direction, where the refused change is a delete of the referred row.
const char* const kAnalogStillUsed = "Запис «об'єкт-аналог» не можна видалити: на нього посилаються записи "
                                     "«конструктивний елемент аналога». Зміни не записано.";
// Fallback text for a foreign-key refusal that carries no constraint name. The schema-wide test
// requires that no real key, in either direction, ends up with this text.
const char* const kUnnamedForeignKey = "Запис посилається на інший запис, якого вже немає в базі, або на нього "
                                       "посилаються інші записи. Зміни не записано.";
// Expected for a dataset::RowChangedError. Like the next three texts, the application handler and
// the post path give it word for word the same.
const char* const kStaleRow = "Запис змінено або видалено на іншій робочій станції після того, як його було "
                              "прочитано. Зміни не записано.";
// Expected when the server reports a deadlock together with an update conflict, as happens when
// another workstation holds the row.
const char* const kRowInUse = "Цей запис саме зараз змінює інша робоча станція. Зміни не записано; повторіть спробу "
                              "трохи згодом.";
// One text for both the plain attachment shutdown code and the network error pair, so different
// transport failures read the same.
const char* const kLost = "Зв'язок з базою даних втрачено: сервер бази даних не відповідає, мережу перервано або "
                          "підключення закрито на сервері.";
// Expected for the server's shutdown code. The case passes a message holding a file path, and the
// text does not echo that path.
const char* const kShut = "База даних закрита на обслуговування: її зараз перевіряє, архівує або оновлює програма "
                          "обслуговування. Дочекайтеся, доки вона завершить роботу, і відкрийте базу знову. Якщо роботу "
                          "програми обслуговування було перервано, база залишається закритою до наступного запуску "
                          "будь-якої з програм обслуговування на сервері (вона повертає базу до роботи) — зверніться до "
                          "адміністратора.";

// Every case is checked against both translators. For refused values and required fields the
// application text and the post text differ. For foreign keys, stale rows, rows in use, lost
// connections and shutdowns both translators must return the same text. Unrecognised errors fall
// back to a generic prefix plus the raw message, with " - " only on the post path.
TEST(ErrorTranslator, EachKindHasItsText)
{
    // The cases do not depend on each other, so their order in the array does not matter; every
    // error is built fresh inside the loop.
    const Case cases[] = {
        {"a letter typed in a number",
         make<FieldValueError>(u("VOLUME"), u("Об'єм(м3)"), u("abc"), Expected::Number),
         "Для поля 'Об'єм(м3)' введене невірне значення!", "Невірно задане значення"},
        // The typed text is quoted in the English message; with apostrophes of
        // its own it once took the place of the field's name.
        {"a typed text with apostrophes",
         make<FieldValueError>(u("MOUNT_KOEFF"), u("Індекс зміни будівельно монтажних робіт"), u("'a'b'"), Expected::Number),
         "Для поля 'Індекс зміни будівельно монтажних робіт' введене невірне значення!", "Невірно задане значення"},
        {"not a whole number", make<FieldValueError>(u("DATE_OF_BUILDING"), u("Рік побудови"), u("1x"), Expected::Integer),
         "Для поля 'Рік побудови' введене невірне значення!", "Невірно задане значення"},
        {"out of range",
         make<FieldValueError>(u("WEAR_PERCENTAGE"), u("Знос"), u("120"), Expected::Range, std::optional<double>(0.0),
                               std::optional<double>(95.0)),
         "Для поля 'Знос' введене невірне значення!", "Невірно задане значення"},
        {"not a date", make<FieldValueError>(u("INVENT_DATE"), u("Дата"), u("31.02.2020"), Expected::Date),
         "Невірно введена дата!", "Невірно задане значення"},
        {"a required field", make<dataset::RequiredFieldError>(u("NAME"), u("ПІБ")),
         "Виникла помилка Field 'ПІБ' must have a value", "Для поля 'ПІБ' необхідно задати значення."},
        {"a required field without a label of its own", make<dataset::RequiredFieldError>(u("CONSTR_CODE1"), u("CONSTR_CODE1")),
         "Виникла помилка Field 'CONSTR_CODE1' must have a value", "Для поля 'Код' необхідно задати значення."},
        {"the dataset's own key check", make<dataset::KeyViolationError>(u("Obj_Wall_DSet"), QStringList{u("CONSTR_CODE")}),
         "Виникла помилка Key violation", "Введені однакові елементи - дублікатів не повинно бути."},
        {"a read-only dataset", make<dataset::ReadOnlyError>(u("Ndi")), "Дані не можна корегувати",
         "Виникла помилка - Cannot modify a read-only dataset"},
        {"a read-only field", make<dataset::ReadOnlyError>(u("Ndi"), u("CODE"), u("Код")), "Дані не можна корегувати",
         "Виникла помилка - Field 'Код' is read only"},
        {"the server's unique key", server("violation of PRIMARY or UNIQUE KEY constraint", {fb::code::uniqueKeyViolation}),
         "Виникла помилка violation of PRIMARY or UNIQUE KEY constraint",
         "Введені однакові елементи - дублікатів не повинно бути."},
        {"the server's unique index", server("attempt to store duplicate value", {fb::code::noDuplicate}),
         "Виникла помилка attempt to store duplicate value", "Введені однакові елементи - дублікатів не повинно бути."},
        // What refers to what, from the constraint and the table the server names.
        {"a foreign key whose target is gone",
         keyError({fb::code::foreignKey, fb::code::foreignKeyTargetMissing}, {"FK_OBJ_OWNER_OBJ", "OBJ_OWNER"}),
         kOwnerOfGoneObject, kOwnerOfGoneObject},
        {"a foreign key still referred to",
         keyError({fb::code::foreignKey, fb::code::foreignKeyReferencesPresent}, {"FK_ANALOG_ELEMENTS_MAIN", "ANALOG_ELEMENTS"}),
         kAnalogStillUsed, kAnalogStillUsed},
        {"a foreign key the server did not name", server("violation of FOREIGN KEY constraint", {fb::code::foreignKey}),
         kUnnamedForeignKey, kUnnamedForeignKey},
        {"a row changed on another workstation",
         make<dataset::RowChangedError>(u("Record not found or changed by another user (table \"OWNER\")"), u("Owners"),
                                        QVariantMap{{u("OWNER_CODE"), 3}}),
         kStaleRow, kStaleRow},
        {"a row another workstation is changing",
         server("deadlock; update conflicts with concurrent update", {fb::code::deadlock, fb::code::updateConflict}),
         kRowInUse, kRowInUse},
        {"a lost connection", server("connection shutdown", {fb::code::attachmentShutdown}), kLost, kLost},
        {"a broken network", server("Error writing data to the connection.", {fb::code::networkError, fb::code::netWriteError}),
         kLost, kLost},
        {"a database shut down", server("database /srv/zov_data.fdb shutdown", {fb::code::shutdown}), kShut, kShut},
        // The English words the texts were once recognised by decide nothing.
        {"a plain error that reads like a refused value",
         make<std::runtime_error>("'abc' is not a valid value for field 'X'; Key violation; read only"),
         "Виникла помилка 'abc' is not a valid value for field 'X'; Key violation; read only",
         "Виникла помилка - 'abc' is not a valid value for field 'X'; Key violation; read only"},
        {"any other server error", server("deadlock", {}), "Виникла помилка deadlock", "Виникла помилка - deadlock"},
    };
    // Each case gets its own SCOPED_TRACE label, so a failure names the case instead of only the
    // loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The factory is called once and both translators see the same object.
        const std::unique_ptr<std::exception> error = c.error();
        EXPECT_EQ(db::translateApplicationError(*error), u(c.application));
        EXPECT_EQ(db::translatePostError(*error), u(c.post));
    }
}

// Every foreign key of the work database reads in words, both ways: a row
// whose target is gone, and a row still referred to.
TEST(ErrorTranslator, EveryForeignKeyOfTheSchemaReadsInWords)
{
    // Runs against a private copy of the test database, so the foreign keys come from the real
    // schema. A key added to the schema without a text of its own makes this test fail.
    db::testing::TestDatabase database;
    fb::Attachment attachment = database.attach();
    fb::Transaction tr(attachment);
    // The catalogue's name columns are fixed-width and blank-padded, so trim is needed for the
    // names to equal what the translator matches and what the text is searched for.
    const auto keys = fb::selectRows(tr, QStringLiteral("select trim(RDB$CONSTRAINT_NAME), trim(RDB$RELATION_NAME) from "
                                                        "RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"));
    // An empty result would let the loop below pass without checking anything.
    ASSERT_FALSE(keys.empty());
    const QString unnamed = u(kUnnamedForeignKey);
    for (const QVariantList& key : keys) {
        const QString constraint = key[0].toString(), table = key[1].toString();
        SCOPED_TRACE(constraint.toStdString());
        // Both directions are tried with the same two-code shape that keyError uses, so every key
        // needs a worded text for a missing target and for a row still referred to.
        for (const std::intptr_t direction : {fb::code::foreignKeyTargetMissing, fb::code::foreignKeyReferencesPresent}) {
            const fb::KeyViolationError error(u("violation of FOREIGN KEY constraint"), {fb::code::foreignKey, direction},
                                              QString(), {constraint, table});
            const QString text = db::translatePostError(error);
            EXPECT_NE(text, unnamed);
            // The text must not fall back to the raw constraint or table name. Otherwise a key
            // whose lookup failed could still pass the inequality with the fallback text.
            EXPECT_FALSE(text.contains(constraint) || text.contains(table)) << text.toStdString();
        }
    }
    // And as the server itself refuses one: a share of an object that is gone.
    try {
        // Object 404 is expected not to exist in the test database, so the server itself must
        // refuse the link through its foreign key. If the insert succeeds, FAIL reports it.
        fb::execute(tr, QStringLiteral("insert into OBJ_OWNER (ID_OBJ, OWNER_TYPE, OWNER_CODE) values (404, 1, 1)"));
        FAIL() << "the server took an owner link of a missing object";
    } catch (const fb::Error& e) {
        // The exception is caught by reference, so the translators see its dynamic type. The
        // server's own codes and arguments must lead to the same text as the hand-built case for
        // this key.
        EXPECT_EQ(db::translatePostError(e), u(kOwnerOfGoneObject));
        EXPECT_EQ(db::translateApplicationError(e), u(kOwnerOfGoneObject));
    }
}

} // namespace
