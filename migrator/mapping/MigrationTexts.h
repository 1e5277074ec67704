/*
 * Holds every user-facing and run-log text as inline QString constants, plus small builders that
 * splice codes, sub-codes and paths into fixed wording. Multi-line texts use "\r\n".
 * Migration::appendToLog splits them into separate log lines, and the console view turns them into
 * plain newlines. Each builder is only concatenation or arg() substitution, with no lookups.
 */
#pragma once
// Every text the migration shows or writes to its run log, in one place.
// Texts keep their leading blanks and double blanks: they are what users and
// the developers who read the logs know.

#include <QString>

namespace migrator::texts {

// Window, dialogs, start and end.
inline const QString caption = QStringLiteral("Оновлення бази даних ЗНТ");
inline const QString windowTitle = QStringLiteral("Оновлення бази даних ЗНТ \"Vavezeruv\"");
inline const QString headerCaption = QStringLiteral("Оновлення бази даних");
inline const QString headerComment = QStringLiteral("Йде процесс оновлення бази даних ЗНТ Vavezeruv ...");
inline const QString startQuestion = QStringLiteral("Розпочати процедуру оновлення бази даних ЗНТ Vavezeruv?");
inline const QString success = QStringLiteral("База даних була оновлена успішно.");
inline const QString interrupted = QStringLiteral("Оновлення перервано!");
// The log path sits between two "\r\n" breaks, so it stands on a line of its own in the dialog and
// the console.
inline QString failure(const QString& logPath)
{
    return QStringLiteral("База даних не була оновлена.\r\nДля встановлення причин просимо надіслати файл:\r\n")
        + logPath + QStringLiteral("\r\nдо розробників");
}

// Stage labels.
inline const QString stage1 = QStringLiteral("Перевірка наявності необхідних файлів");
inline const QString stage2 = QStringLiteral("Первірка підключення до серверу");
inline const QString stage3 = QStringLiteral("Перенесення даних користувача в нову базу");
inline const QString stage4 = QStringLiteral("Перенесення об'єктів оцінки в нову базу");

// Stage 1.
inline const QString olderNotOnServer = QStringLiteral("Оновлення необхідне лише на сервері.");
inline const QString currentNotOnServer = QStringLiteral("Оновлення можливе лише на сервері.");
inline const QString updateError = QStringLiteral("Помилка при оновленні бази даних!");
inline const QString databaseNotFound = QStringLiteral("База даних не знайдена.");
inline const QString safetyCopyFailed = QStringLiteral("База даних не знайдена...");

// Stage 2.
inline const QString connectionError = QStringLiteral("Помилка підключення до сервера БД.");
inline const QString usersAttached = QStringLiteral(
    "До бази даних зараз підключені користувачі!\r\nЗапустіть інсталляцію ще раз при відсутності підключень.");
// An older file that today's engine cannot open (made by an older server).
inline QString olderServerFile(const QString& path)
{
    return QStringLiteral("Файл бази даних %1 створено старішою версією сервера бази даних, "
                          "сучасний сервер не може його відкрити.\r\n"
                          "Зробіть резервну копію цієї бази (файл .fbk) програмою gbak старого сервера "
                          "та вкажіть шлях до файла .fbk замість шляху до бази даних; "
                          "резервну копію архіву (arc\\tarvex_arc.fbk) покладіть поруч.")
        .arg(path);
}
inline const QString backupRestoreFailed = QStringLiteral("Не вдається відновити базу даних із резервної копії.");

// Stage 3.
inline QString copyingTable(const QString& tableCaption)
{
    return QStringLiteral("Перенесення даних таблиці '") + tableCaption + QLatin1Char('\'');
}
inline const QString olderOpenError = QStringLiteral("Помилка відкриття бази оцінки ЗНТ.");
inline const QString newOpenError = QStringLiteral("Помилка відкриття нової бази ЗНТ.");
inline const QString addressCopyError = QStringLiteral("Помилка при перенесенні адрес...");

// Stage 4.
inline const QString emptyOlderBase = QStringLiteral("База оцінки пуста");
inline const QString wrongVersion = QStringLiteral("База даних може бути версій - <1.3>,<1.4>,<1.5*>");
inline const QString objectsError = QStringLiteral("Помилка при перенесенні бази оцінки");
// For example, objectsProgress(100, 2500) ends in "100-ий із 2500". copyObjectRows calls it every
// hundred objects and at the last one.
inline QString objectsProgress(int position, int count)
{
    return QStringLiteral("Перенесення об'єктів оцінки: %1-ий із %2").arg(position).arg(count);
}

// Mapping of one object.
inline const QString unknownKind = QStringLiteral("Помилка при визначенні виду будівлі");
// tookArchive chooses the final word, naming the archive or the main base as the source actually
// used.
inline QString sourceUncertain(int objCode, bool tookArchive)
{
    return QStringLiteral("Невизначеність з об'єктом ") + QString::number(objCode)
        + QStringLiteral("\r\nробоча база - архів...\r\nОб'єкт взято із ")
        + (tookArchive ? QStringLiteral("архіву") : QStringLiteral("основної бази"));
}
// Joins the key with dots: ("T", 1, 2, 3) gives "T.1.2.3". An empty type leaves a leading dot.
inline QString elementKeyText(const QString& type, int c1, int c2, int c3)
{
    return type + QLatin1Char('.') + QString::number(c1) + QLatin1Char('.') + QString::number(c2)
        + QLatin1Char('.') + QString::number(c3);
}
// Both forms begin with a blank; the archive form adds a marker before the sub-code.
inline QString letterError(const QString& subCode, bool archive)
{
    return (archive ? QStringLiteral(" Помилка при перенесенні літери (із архіву) - ")
                    : QStringLiteral(" Помилка при перенесенні літери - "))
        + subCode;
}
// The archive form names only the element key. The main form also names the object and the letter,
// with a double blank kept before the letter part.
inline QString elementError(int objCode, const QString& subCode, const QString& key, bool archive)
{
    if (archive)
        return QStringLiteral(" Помилка при перенесенні конструктивного елементу (із архіву) - ") + key;
    return QStringLiteral(" Помилка при перенесенні конструктивного елементу - Об'єкт - ") + QString::number(objCode)
        + QStringLiteral("  ") + QStringLiteral(" Літера - ") + subCode + QStringLiteral(" Конструктив - ") + key;
}
// Logged with the additional's CODE_ADDITION; the archive form carries its own marker.
inline QString additionalError(int codeAddition, bool archive)
{
    return (archive ? QStringLiteral(" Помилка при перенесенні прибудови (із архіву) - ")
                    : QStringLiteral(" Помилка при перенесенні прибудови - "))
        + QString::number(codeAddition);
}
// Passed as the condition, with additionalQuestion as the question, in the confirm call made by
// Migration's stopAfterAdditionalError callback; ConsoleUi answers it yes.
inline QString additionalQuestionCondition(bool archive)
{
    return archive ? QStringLiteral("Виникла помилка при перенесенні прибудови із архіву.")
                   : QStringLiteral("Виникла помилка при перенесенні прибудови.");
}
inline const QString additionalQuestion = QStringLiteral("Вийти з оновлення ?");
// Object code and sub-code are joined by a hyphen, for example 15-1.
inline QString analogError(int objCode, const QString& subCode)
{
    return QStringLiteral(" Помилка при перенесенні потенційного аналогу - ") + QString::number(objCode)
        + QLatin1Char('-') + subCode;
}
// This is the reverse of elementError: here the archive form carries the object and the letter,
// while the main form has only the key.
inline QString noteError(int objCode, const QString& subCode, const QString& key, bool archive)
{
    if (archive)
        return QStringLiteral(" Помилка при перенесенні елементу в тому числі (із архіву)  -  об'єкт - ")
            + QString::number(objCode) + QStringLiteral(" літера - ") + subCode + QStringLiteral("  ") + key;
    return QStringLiteral(" Помилка при перенесенні елементу в тому числі  - ") + key;
}

} // namespace migrator::texts
