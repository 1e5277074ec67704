/*
 * Picks a building name from module_.Users_Names_DSet and returns its code, name, kind, purpose
 * and keyword. pick stores the code to start on and runs the dialog. showEvent binds the names
 * with five columns, always allows editing and positions on that code. decorateGrid puts pick-list
 * delegates on the purpose column, whose names come from Users_Types_DSet, and on the kind column,
 * which has three fixed names.
 */
#include "addresses/ui/SelectUserAddressNew.h"

#include "addresses/data/DataModuleAddress.h"
#include "addresses/ui/DirectoryWidgets.h"
#include "platform/widgets/DialogRunner.h"
#include "platform/widgets/GridDelegates.h"

#include <QTableView>

namespace addresses {
namespace {

using ui::column;
using ui::textColumn;

} // namespace

Tfrm_select_usesr_address_new::Tfrm_select_usesr_address_new(Tdata_module_address_obj_form& module, QWidget* parent)
    : DirectoryPicker(parent), module_(module)
{
    setObjectName(QStringLiteral("frm_select_usesr_address_new"));
    resize(1060, 560);
}

std::optional<BuildingName> Tfrm_select_usesr_address_new::pick(std::optional<int> inputCode)
{
    setInputCode(inputCode);
    if (widgets::execDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return result_;
}

void Tfrm_select_usesr_address_new::showEvent(QShowEvent* event)
{
    DirectoryPicker::showEvent(event);
    // The purpose and the kind are shown and chosen by name; the row keeps the codes.
    bindDirectory(&module_.Users_Names_DSet,
                  {column("CODE", QStringLiteral("Код"), 60), column("NAME", QStringLiteral("Назва"), 220),
                   textColumn("TYPE_OBJ", QStringLiteral("Призначення"), 330), textColumn("FORM_OBJ", QStringLiteral("Вид будівлі"), 200),
                   column("ANALOG_OBJ", QStringLiteral("Ключеве слово"))});
    setEditAllowed(true); // building names can always be edited here
    startSelection();
    dataset::Dataset& names = module_.Users_Names_DSet;
    dataset::ui::runGuarded([&] {
        if (!names.isOpen())
            return;
        // No code, a code below 1 or a code that is not found all land on the first row; e.g. an
        // input of 0 goes straight to first() without a locate.
        if (!inputCode_ || *inputCode_ < 1 || !names.locate(QStringLiteral("CODE"), *inputCode_))
            names.first();
    }, ui::stopMessageHandler());
}

void Tfrm_select_usesr_address_new::decorateGrid()
{
    // The purposes are read when the window opens; the kinds are fixed.
    delete purposes_;
    // Rebuilt on every call so the purpose list follows Users_Types_DSet as it is now. The old
    // delegate is deleted first; QPointer is null once the grid has destroyed it, and deleting
    // null does nothing.
    purposes_ = new widgets::PickListDelegate(namesOf(module_.Users_Types_DSet, QStringLiteral("NAME_FULL")), grid());
    // The kinds never change, so their delegate is made once and kept for as long as its grid
    // lives.
    if (!kinds_)
        kinds_ = new widgets::PickListDelegate({QStringLiteral("Будинок чи його частина"), QStringLiteral("Господарська будівля"),
                                                QStringLiteral("Господарська споруда")},
                                               grid());
    grid()->setItemDelegateForColumn(2, purposes_);
    grid()->setItemDelegateForColumn(3, kinds_);
}

bool Tfrm_select_usesr_address_new::takeCurrentRow()
{
    dataset::Dataset& ds = module_.Users_Names_DSet;
    // A closed or empty dataset, or a row whose CODE is null, is refused and result_ keeps the
    // previous choice.
    if (!ds.isOpen() || ds.isEmpty() || ds.field(QStringLiteral("CODE")).isNull())
        return false;
    result_.code = ds.field(QStringLiteral("CODE")).asInt();
    result_.name = ds.field(QStringLiteral("NAME")).asString();
    result_.formObj = ds.field(QStringLiteral("FORM_OBJ")).asInt();
    result_.typeObj = ds.field(QStringLiteral("TYPE_OBJ")).asInt();
    result_.analogObj = ds.field(QStringLiteral("ANALOG_OBJ")).asString();
    return true;
}

} // namespace addresses
