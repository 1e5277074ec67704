/*
 * Builds a new work database by copying the shipped empty database and adding the first
 * administrator to the copy. defaultNewDatabasePlace picks the source and the target, and
 * administratorProblem checks the dialog's input. createWorkDatabase fills the copy under a
 * working name and renames it into place, so the target appears only with that final rename.
 * newDatabaseFailureText turns the outcome into the message shown.
 */
#include "db/connection/NewWorkDatabase.h"

#include "db/security/PasswordHash.h"
#include "platform/fb/Attachment.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/sys/FileOps.h"
#include "platform/sys/WritablePlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace db {
namespace {

// Where the build stages the empty database; the tools ship the same file.
const char* const kEmptyDatabases[] = {"Utils/DATA/Zov_Data.fdb", "DATA/Zov_Data.fdb"};

// Attaches to the copy and inserts in one transaction, committed only after the insert; an
// fb::Error from any step reaches createWorkDatabase, which removes the copy. The code is one past
// the highest: with no rows max is null and the code is 1, with a highest code of 7 it is 8.
void addAdministrator(const QString& path, const FirstAdministrator& admin)
{
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment attachment = fb::Attachment::attach(params);
    fb::ScopedTransaction tr(attachment);
    const QVariant last = fb::selectValue(tr, QStringLiteral("select max(CODE) from EXECUTORS"));
    fb::execute(tr,
        QStringLiteral("insert into EXECUTORS (CODE, NAME, PASSWORDS, RIGHTS_FLAG) values (:CODE, :NAME, :PASSWORDS, 1)"),
        {{QStringLiteral("CODE"), last.isNull() ? 1 : last.toInt() + 1},
         {QStringLiteral("NAME"), admin.name.trimmed()},
         {QStringLiteral("PASSWORDS"), hashPassword(admin.password)}});
    tr.commit();
}

} // namespace

NewDatabasePlace defaultNewDatabasePlace()
{
    NewDatabasePlace place;
    const QDir programFolder(sys::programFolder());
    // Stops at the first candidate that exists; when none does, emptyDatabase keeps the last one,
    // and createWorkDatabase reports NoEmptyDatabase naming that path.
    for (const char* relative : kEmptyDatabases) {
        place.emptyDatabase = programFolder.filePath(QString::fromLatin1(relative));
        if (QFileInfo::exists(place.emptyDatabase))
            break;
    }
    place.target = QDir(sys::userDataFolder()).filePath(QStringLiteral("Zov_Data.fdb"));
    return place;
}

QString administratorProblem(const FirstAdministrator& admin, const QString& repeatedPassword)
{
    // Only the first problem found is reported. The name is trimmed but the password is not, so a
    // password of spaces passes.
    if (admin.name.trimmed().isEmpty())
        return QStringLiteral("Вкажіть ім'я адміністратора.");
    if (admin.password.isEmpty())
        return QStringLiteral("Вкажіть пароль адміністратора.");
    if (admin.password != repeatedPassword)
        return QStringLiteral("Паролі не збігаються.");
    return {};
}

NewDatabaseOutcome createWorkDatabase(const NewDatabasePlace& place, const FirstAdministrator& admin)
{
    if (QFileInfo::exists(place.target))
        return {NewDatabaseResult::TargetExists, {}};
    if (!QFileInfo(place.emptyDatabase).isFile())
        return {NewDatabaseResult::NoEmptyDatabase, {}};
    const QString folder = QFileInfo(place.target).absolutePath();
    if (!sys::makeFolder(folder))
        return {NewDatabaseResult::Failed, QStringLiteral("не вдалося створити теку %1").arg(folder)};

    // Made under a working name and renamed when complete, so a half-made
    // database never stands where the settings will point.
    const QString partial = place.target + QStringLiteral(".part");
    // A file left under the working name would make the no-overwrite copy fail, so it is removed
    // first.
    QFile::remove(partial);
    if (!sys::copyFile(place.emptyDatabase, partial, sys::Overwrite::No))
        return {NewDatabaseResult::Failed, QStringLiteral("не вдалося скопіювати %1").arg(place.emptyDatabase)};
    // The shipped copy is read-only; the bureau's data are the user's alone.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        addAdministrator(partial, admin);
    } catch (const fb::Error& e) {
        QFile::remove(partial);
        return {NewDatabaseResult::Failed, e.message()};
    }
    // The target is checked again because another program may have made it while the copy was
    // being filled; the copy is dropped rather than put over it.
    if (QFileInfo::exists(place.target)) {
        QFile::remove(partial);
        return {NewDatabaseResult::TargetExists, {}};
    }
    if (!QFile::rename(partial, place.target)) {
        QFile::remove(partial);
        return {NewDatabaseResult::Failed, QStringLiteral("не вдалося записати %1").arg(place.target)};
    }
    return {NewDatabaseResult::Created, {}};
}

QString newDatabaseFailureText(const NewDatabasePlace& place, const NewDatabaseOutcome& outcome)
{
    // Created gives an empty text; Failed leaves the switch and gets the general sentence followed
    // by the detail.
    switch (outcome.result) {
    case NewDatabaseResult::Created:
        return {};
    case NewDatabaseResult::TargetExists:
        return QStringLiteral("Файл %1 уже існує.").arg(QDir::toNativeSeparators(place.target));
    case NewDatabaseResult::NoEmptyDatabase:
        return QStringLiteral("Не знайдено порожню базу даних %1. Перевірте встановлення програми.")
            .arg(QDir::toNativeSeparators(place.emptyDatabase));
    case NewDatabaseResult::Failed:
        break;
    }
    return QStringLiteral("Не вдалося створити нову базу даних: ") + outcome.detail;
}

} // namespace db
