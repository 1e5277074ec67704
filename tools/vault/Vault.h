#pragma once
// The archive manager: one dated archive a day of the work database and its
// archive part, restore from a chosen archive, delete archives.
//
// An archive is written completely beside its final name, read back with
// every member's CRC checked, and only then renamed into place. A restore
// checks the archive, validates the extracted database and puts it in place
// of the work database in one step while nobody can attach. Copies of the
// database live in a private folder of the operation.

#include "tools/common/DatabaseEngine.h"
#include "tools/common/ToolDialogs.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vault {

namespace text {
inline constexpr char kWindowTitle[] = "Архівація БД ЗНТ Vavezeruv";
inline constexpr char kHeader[] = "Менеджер архівації бази даних Vavezeruv";
inline constexpr char kChooseAction[] = "Оберіть потрібну дію";
inline constexpr char kPacking[] = "Архівація...";
inline constexpr char kRestoring[] = "Відновлення з архіву...";
inline constexpr char kCaption[] = "Архівація бази ЗНТ Vavezeruv ";
inline constexpr char kServerOnly[] = "Архівація можлива лише на сервері";
inline constexpr char kNoDatabase[] = "Файл БД не знайдений";
inline constexpr char kFolderFailed[] = "Помилка при створенні каталогу";
inline constexpr char kWronglyDated[] =
    "Останній архів невірно датований\r\nМожливі проблеми з датою/часом або невірне ім'я архіва";
inline constexpr char kReplaceToday[] = "База вже архівувалася цього дня. Замінити попередній ахів?";
inline constexpr char kPartAccess[] = "Помилка доступу до архівної частини БД.";
inline constexpr char kDatabaseAccess[] = "Помилка доступу до файла БД";
inline constexpr char kPackFailed[] = "Помилка збереження архіва. БД не була архівована";
inline constexpr char kPacked[] = "БД Vavezeruv була успішно архівована";
inline constexpr char kArchiveFailed[] = "Помилка роботи з архівом. БД не була відновлена";
inline constexpr char kRestoreFailed[] = "Помилка відновлення архіва";
inline constexpr char kPartRestoreFailed[] = "Помилка відновлення архівної частини БД";
inline constexpr char kRestored[] = "БД Vavezeruv була успішно відновлена";
inline constexpr char kDeleted[] = "Архів видалено";
inline constexpr char kDeleteFailed[] = "Помилка при видаленні архіву";
}

using Progress = std::function<void(int percent)>;

class Vault {
public:
    explicit Vault(tools::ToolDialogs& dialogs, std::function<QDate()> today = &QDate::currentDate);
    ~Vault();

    // Reads the settings, derives the paths, makes the archive folder and
    // reads the list. False (after its message) when the tool cannot go on.
    bool start();

    const QString& workDatabase() const { return workDatabase_; }
    const QString& archiveFolder() const { return archiveFolder_; }
    const QStringList& archives() const { return archives_; }
    QString lastArchive() const { return archives_.isEmpty() ? QString() : archives_.last(); }
    QString todaysArchive() const;
    void reload();

    // The three operations; each shows its own messages and answers success.
    // A pack or restore that the user declines answers false without a message.
    bool pack(const Progress& progress = {});
    bool restore(const QString& archive, const Progress& progress = {});
    bool remove(const QString& archive);

private:
    bool fail(const char* message);
    QString archivePath(const QString& archive) const;

    tools::ToolDialogs& dialogs_;
    std::function<QDate()> today_;
    std::unique_ptr<tools::DatabaseEngine> engine_;
    std::unique_ptr<tools::DatabaseEngine> fallbackEngine_;
    QString workDatabase_, archivePart_, archiveFolder_;
    QStringList archives_;
};

} // namespace vault
