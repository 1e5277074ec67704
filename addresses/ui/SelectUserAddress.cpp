/*
 * Picks an entry from the directory that module_.pickerDirectory supplies for the given kind and
 * returns its code and name. pick checks that the kind has a directory before running the dialog.
 * showEvent looks the directory up again, binds it with the columns for the kind and applies the
 * module's edit permission. When the kind has no directory at show time, the dialog rejects itself
 * on the next event-loop turn, so the rejection happens after the show has finished.
 */
#include "addresses/ui/SelectUserAddress.h"

#include "addresses/data/DataModuleAddress.h"
#include "addresses/ui/DirectoryWidgets.h"
#include "platform/widgets/DialogRunner.h"

#include <QTimer>

namespace addresses {
namespace {

using ui::column;
using ui::textColumn;

// Kinds 5 and 6 show a code and a person's name; every other kind gets the building-name columns.
QList<dataset::DatasetModel::Column> columnsOf(int kind)
{
    switch (kind) {
    case 5: return {column("CODE", QStringLiteral("Код"), 60), column("NAME", QStringLiteral("ПІБ"))};
    case 6: return {column("CODE", QStringLiteral("Код"), 60), column("NAME", QStringLiteral("ПІБ"))};
    default:
        return {column("CODE", QStringLiteral("Код"), 60), column("NAME", QStringLiteral("Назва"), 220),
                // codes shown by name
                textColumn("TYPE_OBJ", QStringLiteral("Призначення"), 330), textColumn("FORM_OBJ", QStringLiteral("Вид будівлі"), 200),
                column("ANALOG_OBJ", QStringLiteral("Ключеве слово"))};
    }
}

} // namespace

Tfrm_select_usesr_address::Tfrm_select_usesr_address(Tdata_module_address_obj_form& module, QWidget* parent)
    : DirectoryPicker(parent), module_(module)
{
    setObjectName(QStringLiteral("frm_select_usesr_address"));
}

bool Tfrm_select_usesr_address::editAllowed() const
{
    return module_.pickerEditingAllowed();
}

std::optional<PickedEntry> Tfrm_select_usesr_address::pick(int kind)
{
    setKind(kind);
    if (!module_.pickerDirectory(kind))
        return std::nullopt; // any other kind abandons the opening
    if (widgets::execDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return result_;
}

void Tfrm_select_usesr_address::showEvent(QShowEvent* event)
{
    DirectoryPicker::showEvent(event);
    dataset::Dataset* directory = module_.pickerDirectory(kind_);
    if (!directory) {
        // Any other kind abandons the opening.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    bindDirectory(directory, columnsOf(kind_));
    setEditAllowed(editAllowed());
    startSelection();
}

bool Tfrm_select_usesr_address::takeCurrentRow()
{
    dataset::Dataset* ds = directory();
    // A closed or empty directory, or a row whose CODE is null, is refused; result_ then keeps the
    // previous pick.
    if (!ds || !ds->isOpen() || ds->isEmpty() || ds->field(QStringLiteral("CODE")).isNull())
        return false;
    result_.code = ds->field(QStringLiteral("CODE")).asInt();
    result_.name = ds->field(QStringLiteral("NAME")).asString();
    return true;
}

} // namespace addresses
