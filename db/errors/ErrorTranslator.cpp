/*
 * Turns an exception into the Ukrainian text shown to the user, deciding by errors::kindOf and by
 * the exception's own type. databaseKindText covers the four kinds the database reports and logs
 * the engine's message only when it chose a text. Both translators ask it first, then handle kinds
 * of their own, and otherwise put a prefix before the engine's text. The foreign-key text names
 * both tables in words when the server's arguments identify them.
 */
#include "db/errors/ErrorTranslator.h"

#include "platform/dataset/DatasetError.h"

#include <QLoggingCategory>

namespace db {
namespace {

Q_LOGGING_CATEGORY(lcDatabase, "tarvex.database")

// A field's name as the user knows it. A field without a label of its own
// shows its name; the element code's old column name reads "Код".
QString shownName(const dataset::FieldError& error)
{
    // Every occurrence is replaced, so a label that merely contains that column name changes too.
    QString name = error.label();
    name.replace(QLatin1String("CONSTR_CODE1"), QStringLiteral("Код"));
    return name;
}

// The tables a foreign key joins, as the user knows their rows.
struct TableWords {
    const char* table;
    const char* row;
};
// Looked up linearly by exact table name. A table missing here makes the foreign-key text fall
// back to the general sentence.
const TableWords kTableWords[] = {
    {"OBJ", "об'єкт оцінки"},
    {"OBJECTS", "літера об'єкта"},
    {"OBJECTS_TECH_NOT", "технічні примітки літери"},
    {"OBJECT_ELEMENTS", "конструктивний елемент літери"},
    {"OBJECT_ELEM_NOT", "примітка до конструктивного елемента"},
    {"OBJECT_ADDITIONALS", "частина літери «У тому числі»"},
    {"ANALOGS_ADDS", "потенційний аналог літери"},
    {"OBJECT_NOTES", "інженерне обладнання літери"},
    {"OBJ_OWNER", "частка власника об'єкта"},
    {"MAIN", "об'єкт-аналог"},
    {"ANALOG_ELEMENTS", "конструктивний елемент аналога"},
    {"ANALOG_NOTES", "інженерне обладнання аналога"},
    {"ANALOG_ADDITIONALS", "частина аналога «У тому числі»"},
};

QString rowWords(const QString& table)
{
    for (const TableWords& t : kTableWords)
        if (table == QLatin1String(t.table))
            return QString::fromUtf8(t.row);
    return {};
}

// The table a foreign key refers to: every key of the schema is named
// FK_<table>_<referred table>, and only objects and analogs are referred to.
QString referredTable(const QString& constraint)
{
    // Tested by suffix: "FK_OBJECTS_OBJ" ends with "_OBJ" and gives "OBJ". A constraint ending in
    // neither gives an empty name, which rowWords turns into an empty text.
    for (const char* table : {"OBJ", "MAIN"})
        if (constraint.endsWith(QLatin1Char('_') + QLatin1String(table)))
            return QString::fromLatin1(table);
    return {};
}

QString foreignKeyText(const std::exception& error)
{
    // When the exception is not an fb::Error there are no arguments, both words stay empty and the
    // general text is used.
    const auto* server = dynamic_cast<const fb::Error*>(&error);
    // The server names the constraint, then the table whose row it checked.
    const auto& args = server ? server->arguments() : std::vector<QString>{};
    const QString child = args.size() >= 2 ? rowWords(args[1]) : QString();
    const QString parent = args.size() >= 1 ? rowWords(referredTable(args[0])) : QString();
    // Both words being non-empty implies at least two arguments, so server is not null past this
    // test.
    if (child.isEmpty() || parent.isEmpty())
        return QStringLiteral("Запис посилається на інший запис, якого вже немає в базі, або на нього посилаються інші "
                              "записи. Зміни не записано.");
    // That code means the row being deleted is still referred to, so the parent is named first.
    // Any other foreign-key failure is a child whose parent is gone.
    if (server->hasCode(fb::code::foreignKeyReferencesPresent))
        return QStringLiteral("Запис «%1» не можна видалити: на нього посилаються записи «%2». Зміни не записано.")
            .arg(parent, child);
    return QStringLiteral("Запис «%1» посилається на %2, якого вже немає в базі (його видалено на іншій робочій "
                          "станції). Зміни не записано.")
        .arg(child, parent);
}

QString conflictText(const std::exception& error)
{
    // A row that changed after it was read gets its own text. Every other conflict is read as a
    // row another workstation holds right now.
    if (dynamic_cast<const dataset::RowChangedError*>(&error))
        return QStringLiteral("Запис змінено або видалено на іншій робочій станції після того, як його було прочитано. "
                              "Зміни не записано.");
    return QStringLiteral("Цей запис саме зараз змінює інша робоча станція. Зміни не записано; повторіть спробу трохи "
                          "згодом.");
}

} // namespace

QString connectionLostText()
{
    return QStringLiteral("Зв'язок з базою даних втрачено: сервер бази даних не відповідає, мережу перервано або "
                          "підключення закрито на сервері.");
}

QString databaseShutdownText()
{
    return QStringLiteral("База даних закрита на обслуговування: її зараз перевіряє, архівує або оновлює програма "
                          "обслуговування. Дочекайтеся, доки вона завершить роботу, і відкрийте базу знову. Якщо роботу "
                          "програми обслуговування було перервано, база залишається закритою до наступного запуску "
                          "будь-якої з програм обслуговування на сервері (вона повертає базу до роботи) — зверніться до "
                          "адміністратора.");
}

void logEngineText(const std::exception& error)
{
    qCWarning(lcDatabase).noquote() << dataset::errorText(error);
}

QString databaseKindText(const std::exception& error)
{
    QString text;
    switch (errors::kindOf(error)) {
    case errors::Kind::Conflict:
        text = conflictText(error);
        break;
    case errors::Kind::ForeignKey:
        text = foreignKeyText(error);
        break;
    case errors::Kind::ConnectionLost:
        text = connectionLostText();
        break;
    case errors::Kind::DatabaseShutdown:
        text = databaseShutdownText();
        break;
    // Other kinds return at once, without logging, so callers tell the four kinds here from the
    // rest by an empty text.
    default:
        return {};
    }
    // Logged only after a text was chosen: the user sees the Ukrainian text, and the engine's own
    // text stays in the log.
    logEngineText(error);
    return text;
}

QString translateApplicationError(const std::exception& error)
{
    if (const QString text = databaseKindText(error); !text.isEmpty())
        return text;
    switch (errors::kindOf(error)) {
    case errors::Kind::ReadOnly:
        return QStringLiteral("Дані не можна корегувати");
    case errors::Kind::FieldValue:
        // A FieldValue kind on an exception of another type has no label and falls through to the
        // general text below.
        if (const auto* refused = dynamic_cast<const dataset::FieldValueError*>(&error)) {
            if (refused->expected() == dataset::FieldValueError::Expected::Date)
                return QStringLiteral("Невірно введена дата!");
            return QStringLiteral("Для поля '") + refused->label() + QStringLiteral("' введене невірне значення!");
        }
        break;
    default:
        break;
    }
    // The fallback prefix here has no dash, unlike translatePostError's.
    return QStringLiteral("Виникла помилка ") + dataset::errorText(error);
}

QString translatePostError(const std::exception& error)
{
    if (const QString text = databaseKindText(error); !text.isEmpty())
        return text;
    switch (errors::kindOf(error)) {
    case errors::Kind::RequiredField:
        // Without a FieldError there is no label to name, so the general text below is used.
        if (const auto* field = dynamic_cast<const dataset::FieldError*>(&error))
            return QStringLiteral("Для поля '") + shownName(*field) + QStringLiteral("' необхідно задати значення.");
        break;
    case errors::Kind::FieldValue:
        return QStringLiteral("Невірно задане значення");
    case errors::Kind::UniqueKey:
        return QStringLiteral("Введені однакові елементи - дублікатів не повинно бути.");
    default:
        break;
    }
    return QStringLiteral("Виникла помилка - ") + dataset::errorText(error);
}

} // namespace db
