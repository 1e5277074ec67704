// Checking persons and building names: the two directories of the pickers.

#include "addresses/data/DataModuleAddress.h"

#include "addresses/data/DirectoryConventions.h"
#include "db/connection/DataZnt.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/MessageService.h"

namespace addresses {
namespace {

// A delete asks first, then refuses while an object uses the row.
void guardDelete(dataset::Dataset& ds, db::Tdata_znt_form& znt, const QString& usageSql, const QString& refusal)
{
    ds.on(dataset::Event::BeforeDelete, [&znt, usageSql, refusal](dataset::Dataset& d) {
        if (widgets::messages().confirm(kDirectoryCaption, kDeleteQuestion) != widgets::Answer::Yes)
            throw dataset::Abort();
        if (fb::exists(znt.transaction(), usageSql, {{QStringLiteral("N_CODE"), d.value(QStringLiteral("CODE"))}})) {
            widgets::messages().warning(kDirectoryCaption, refusal);
            throw dataset::Abort();
        }
    });
}

} // namespace

void Tdata_module_address_obj_form::setUpPickers()
{
    dataset::Dataset& persons = Users_Supervisers_DSet;
    persons.setCommand(QStringLiteral("select * from SUPERVISERS"));
    persons.setUpdateTable(QStringLiteral("SUPERVISERS"));
    persons.setKeyFields(QStringLiteral("CODE"));
    persons.declareField(QStringLiteral("CODE")).setLabel(QStringLiteral("Код")).setRequired(true);
    persons.declareField(QStringLiteral("NAME")).setLabel(QStringLiteral("ПІБ")).setSize(255);
    attachDirectoryConventions(persons, znt_);
    guardDelete(persons, znt_, QStringLiteral("select ID_OBJ from OBJ where OBJ.SUPERVISOR_CODE =  :N_CODE"),
                QStringLiteral("Неможливо видалити, первіряюча особа задіяна на інших об'єктах."));

    dataset::Dataset& names = Users_Names_DSet;
    names.setCommand(QStringLiteral("select * from OBJ_NAMES"));
    names.setUpdateTable(QStringLiteral("OBJ_NAMES"));
    names.setKeyFields(QStringLiteral("CODE"));
    names.declareField(QStringLiteral("CODE")).setLabel(QStringLiteral("Код")).setRequired(true);
    names.declareField(QStringLiteral("NAME")).setLabel(QStringLiteral("Назва")).setSize(255);
    names.declareField(QStringLiteral("TYPE_OBJ")).setLabel(QStringLiteral("Призначення"));
    names.declareField(QStringLiteral("FORM_OBJ")).setLabel(QStringLiteral("Вид будівлі"));
    names.declareField(QStringLiteral("ANALOG_OBJ")).setLabel(QStringLiteral("Ключеве слово")).setSize(255);
    ConventionOptions untranslated;
    untranslated.translatePostErrors = false;
    attachDirectoryConventions(names, znt_, untranslated);
    guardDelete(names, znt_, QStringLiteral("select ID_OBJ from  OBJECTS where OBJECTS.NAME_CODE = :N_CODE"),
                QStringLiteral("Неможливо видалити, елемент словника викоритсовують інші об'єкти."));
}

} // namespace addresses
