/*
 * Lets the main program export an object to a transfer file and import one from it, built on
 * exportObject and importObject. Each operation first gets a path through the Dialogs callbacks
 * and stores it in lastPath_, which becomes the suggestion for the next dialog. It then keeps the
 * whole TransferOutcome in last_ and returns that outcome's code as an int. showExportResult and
 * showImportResult only report last_, so each must follow the operation it describes. Callbacks
 * left empty are filled with toolkit file dialogs whose parent is dialogParent_.
 */
#include "transfer/ui/DataImportExport.h"

#include "db/connection/DataZnt.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/MessageService.h"
#include "transfer/core/ObjectExport.h"
#include "transfer/core/ObjectImport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace transfer {
namespace {

// Builds a non-native dialog with its own Ukrainian labels, opened in the folder of suggested with
// that file name preselected. It returns the first selected file, or an empty string when the
// dialog is rejected or nothing is selected. The object names SaveDialog and OpenDialog let code
// find the dialog by name.
QString runFileDialog(QWidget* parent, const QString& suggested, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, kTransferDialogTitle, QFileInfo(suggested).path(), kTransferFileFilter);
    dialog.setObjectName(mode == QFileDialog::AcceptSave ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("gdb"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false); // the overwrite prompt is on
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog's own words, whatever translations the toolkit finds.
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Ім'я файлу:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлів:"));
    dialog.setLabelText(QFileDialog::Accept,
                        mode == QFileDialog::AcceptSave ? QStringLiteral("Зберегти") : QStringLiteral("Відкрити"));
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8(widgets::kCancelText));
    dialog.selectFile(QFileInfo(suggested).fileName());
    if (widgets::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

TData_ImportExport::TData_ImportExport(db::Tdata_znt_form& znt, QString templatePath, QObject* parent)
    : QObject(parent), znt_(znt), templatePath_(std::move(templatePath)),
      lastPath_(QDir::home().filePath(kDefaultTransferFile))
{
    setObjectName(QStringLiteral("Data_ImportExport"));
    // Passing an empty set installs both default file dialogs, so saveFile and openFile are never
    // empty afterwards; newIdentifier stays empty until the shell supplies one.
    setDialogs({});
}

void TData_ImportExport::setDialogs(Dialogs dialogs)
{
    dialogs_ = std::move(dialogs);
    if (!dialogs_.saveFile)
        dialogs_.saveFile = [this](const QString& s) { return runFileDialog(dialogParent_, s, QFileDialog::AcceptSave); };
    if (!dialogs_.openFile)
        dialogs_.openFile = [this](const QString& s) { return runFileDialog(dialogParent_, s, QFileDialog::AcceptOpen); };
}

int TData_ImportExport::ExportObjectToFile(double id)
{
    const QString path = dialogs_.saveFile(lastPath_);
    if (path.isEmpty()) {
        // A cancel replaces the previous outcome, so the next showExportResult reports the cancel
        // and not an older result; lastPath_ keeps the previous suggestion.
        last_ = {TransferCode::Cancelled, {}, 0, {}};
        return static_cast<int>(last_.code);
    }
    // The path is remembered before the export runs, so the next dialog suggests it even when this
    // export fails.
    lastPath_ = path;
    last_ = exportObject(znt_.attachment(), {id, path, templatePath_});
    return static_cast<int>(last_.code);
}

bool TData_ImportExport::askAnotherIdentifier() const
{
    return widgets::messages().confirm(db::kZntCaption, importMessage(TransferCode::IdentifierTaken), kImportOtherQuestion,
                                       {}) == widgets::Answer::Yes;
}

int TData_ImportExport::ImportObjectFromFile(double& newId)
{
    const QString path = dialogs_.openFile(lastPath_);
    if (path.isEmpty()) {
        last_ = {TransferCode::Cancelled, {}, 0, {}};
        return static_cast<int>(last_.code);
    }
    return ImportObjectFromPath(path, newId);
}

int TData_ImportExport::ImportObjectFromPath(const QString& path, double& newId)
{
    lastPath_ = path;
    // importObject's question is answered in two steps: the person first confirms importing under
    // another identifier, then newIdentifier supplies it. Declining, or having no newIdentifier
    // set, gives nullopt.
    last_ = importObject(znt_.attachment(), path, [this](double) -> std::optional<double> {
        if (!askAnotherIdentifier() || !dialogs_.newIdentifier)
            return std::nullopt;
        return dialogs_.newIdentifier();
    });
    // On any code but success, newId is left exactly as the caller passed it.
    if (last_.ok())
        newId = last_.newId;
    return static_cast<int>(last_.code);
}

void TData_ImportExport::showExportResult() const
{
    const QString text = exportReport(last_);
    // Done and Cancelled show as information under the program caption; every other code shows as
    // a stop message under the ZNT caption.
    if (last_.code == TransferCode::Done || last_.code == TransferCode::Cancelled)
        widgets::messages().information(db::kAppCaption, text);
    else
        widgets::messages().stop(db::kZntCaption, text);
}

void TData_ImportExport::showImportResult() const
{
    // Each name difference gets its own message before the result, in the order last_.notices
    // holds them.
    for (const QString& notice : last_.notices)
        widgets::messages().information(db::kZntCaption, notice);
    const QString text = importReport(last_);
    if (last_.code == TransferCode::Done || last_.code == TransferCode::Cancelled)
        widgets::messages().information(db::kAppCaption, text);
    else
        widgets::messages().stop(db::kZntCaption, text);
}

} // namespace transfer
