#pragma once
// The transfer module of the main program: the two commands of the object
// list, "Експорт об'єкту" and "Імпорт об'єкту", with their file dialogs and
// the questions asked on the way. The main window calls the two operations
// and shows the result with showExportResult / showImportResult.

#include "transfer/core/TransferResult.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace db { class Tdata_znt_form; }

namespace transfer {

class TData_ImportExport : public QObject {
    Q_OBJECT
public:
    // What the module asks of the person in front of the screen. Each has a
    // default; the shell sets the new-identifier dialog, tests set all three.
    struct Dialogs {
        // The file to export into (suggested: the last one); empty when cancelled.
        std::function<QString(const QString& suggested)> saveFile;
        // The file to import; empty when cancelled.
        std::function<QString(const QString& suggested)> openFile;
        // A free identifier for the imported object, or nothing when cancelled.
        std::function<std::optional<double>()> newIdentifier;
    };

    TData_ImportExport(db::Tdata_znt_form& znt, QString templatePath, QObject* parent = nullptr);

    void setDialogs(Dialogs dialogs);
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    // The empty transfer file that exports start from (bin/clear.bin of the program).
    void setTemplatePath(const QString& path) { templatePath_ = path; }

    // The result code 0-4 of exporting the object `id`.
    int ExportObjectToFile(double id);
    // The result code 0, 1, 3, 4 or 5; on 0, newId is the object's identifier.
    int ImportObjectFromFile(double& newId);
    // The same for a file chosen before (a transfer file the program was started with).
    int ImportObjectFromPath(const QString& path, double& newId);

    // The last operation's whole outcome (its detail and the name differences).
    const TransferOutcome& lastOutcome() const { return last_; }
    const QString& lastPath() const { return lastPath_; }

    // The message of a result: information for 0 and 1, stop above. An import
    // shows the name differences it met first, one message each.
    void showExportResult() const;
    void showImportResult() const;

private:
    bool askAnotherIdentifier() const;

    db::Tdata_znt_form& znt_;
    QString templatePath_;
    Dialogs dialogs_;
    QWidget* dialogParent_ = nullptr;
    QString lastPath_;
    TransferOutcome last_;
};

inline const QString kTransferDialogTitle = QStringLiteral("ЗНТ \"Vavezeruv\"");
inline const QString kTransferFileFilter = QStringLiteral("Файл БД (*.gdb)");
inline const QString kDefaultTransferFile = QStringLiteral("object_val.gdb");
inline const QString kImportOtherQuestion = QStringLiteral("Імпортувати об'єкт з іншим ідентифікаторои?");

} // namespace transfer
