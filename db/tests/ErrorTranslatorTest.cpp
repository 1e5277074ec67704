// The Ukrainian texts of errors follow the kind the error carries and name
// the field by the label it carries, whatever the English message says.

#include "db/errors/ErrorTranslator.h"

#include "platform/dataset/DatasetError.h"
#include "platform/fb/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using dataset::FieldValueError;
using Expected = FieldValueError::Expected;

struct Case {
    const char* what;
    std::function<std::unique_ptr<std::exception>()> error;
    const char* application; // the application-wide handler's text
    const char* post;        // the text of a failed post
};

template <typename E, typename... Args>
std::function<std::unique_ptr<std::exception>()> make(Args... args)
{
    return [=] { return std::unique_ptr<std::exception>(new E(args...)); };
}

QString u(const char* text) { return QString::fromUtf8(text); }

// A server error as the client layer reports it: the message and the codes.
std::function<std::unique_ptr<std::exception>()> server(const char* message, std::vector<std::intptr_t> codes)
{
    return [=] { return std::unique_ptr<std::exception>(new fb::Error(u(message), codes)); };
}

TEST(ErrorTranslator, EachKindHasItsText)
{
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
        {"the server's foreign key", server("violation of FOREIGN KEY constraint", {fb::code::foreignKey}),
         "Виникла помилка violation of FOREIGN KEY constraint", "Виникла помилка - violation of FOREIGN KEY constraint"},
        {"a lost connection", server("connection shutdown", {fb::code::attachmentShutdown}),
         "Зв'язок з базою даних втрачено: connection shutdown", "Зв'язок з базою даних втрачено: connection shutdown"},
        {"a broken network", server("Error writing data to the connection.", {fb::code::networkError, fb::code::netWriteError}),
         "Зв'язок з базою даних втрачено: Error writing data to the connection.",
         "Зв'язок з базою даних втрачено: Error writing data to the connection."},
        // The English words the texts were once recognised by decide nothing.
        {"a plain error that reads like a refused value",
         make<std::runtime_error>("'abc' is not a valid value for field 'X'; Key violation; read only"),
         "Виникла помилка 'abc' is not a valid value for field 'X'; Key violation; read only",
         "Виникла помилка - 'abc' is not a valid value for field 'X'; Key violation; read only"},
        {"any other server error", server("deadlock", {}), "Виникла помилка deadlock", "Виникла помилка - deadlock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<std::exception> error = c.error();
        EXPECT_EQ(db::translateApplicationError(*error), u(c.application));
        EXPECT_EQ(db::translatePostError(*error), u(c.post));
    }
}

} // namespace
