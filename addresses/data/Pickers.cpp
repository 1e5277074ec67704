// Checking persons and building names: the two directories of the pickers.

#include "addresses/data/DataModuleAddress.h"

#include "addresses/data/DirectoryConventions.h"
#include "db/connection/DataZnt.h"
#include "platform/fb/Statement.h"
#include "platform/widgets/MessageService.h"

#include <algorithm>

namespace addresses {
namespace {

// A delete asks first, then refuses while an object uses the row.
void guardDelete(dataset::Dataset& ds, db::Tdata_znt_form& znt, const QString& usageSql, const QString& refusal)
{
    // znt is captured by reference, so the data module has to outlive the dataset's handlers; the
    // query and message are copied in.
    ds.on(dataset::Event::BeforeDelete, [&znt, usageSql, refusal](dataset::Dataset& d) {
        // Asking first means a "No" aborts without querying; dataset::Abort stops the delete
        // before the AfterDelete send runs.
        if (widgets::messages().confirm(kDirectoryCaption, kDeleteQuestion) != widgets::Answer::Yes)
            throw dataset::Abort();
        // The row's CODE is bound to :N_CODE; any row the usage query returns blocks the delete.
        if (fb::exists(znt.transaction(), usageSql, {{QStringLiteral("N_CODE"), d.value(QStringLiteral("CODE"))}})) {
            widgets::messages().warning(kDirectoryCaption, refusal);
            throw dataset::Abort();
        }
    });
}

// A code field shown and typed by the name its lookup gives it: the grid's
// pick list offers the names, the row keeps the code.
void showByName(dataset::Field& field, dataset::Dataset& lookup, const QString& nameField)
{
    // lookup is held by reference and must stay alive; the shown text is nameField of the lookup
    // row with the same CODE, and a NULL code shows blank.
    field.setDisplayFunction([&lookup, nameField](const dataset::Field& f, const dataset::RowView& row) {
        const QVariant code = row.value(f.name());
        if (dataset::isNullValue(code))
            return QString();
        return lookup.lookup({QStringLiteral("CODE")}, {code}, nameField).toString();
    });
    field.setTextParser([&lookup, nameField](const dataset::Field& f, const QString& text) -> QVariant {
        if (text.isEmpty())
            return {};
        // Rows are searched in fetch order, so when two rows share a name the one fetched first
        // gives the code.
        for (const dataset::RowView& row : lookup.rowsInFetchOrder())
            if (row.asString(nameField) == text)
                return row.value(QStringLiteral("CODE"));
        // Text matching no name but reading as a whole number is stored as that code ("3" stores
        // 3); anything else keeps the field's current value.
        bool ok = false;
        const int code = text.toInt(&ok);
        return ok ? QVariant(code) : f.value();
    });
}

} // namespace

// Rows are sorted by CODE on a copy, so the pick list's order does not depend on the server's
// delivery order and the lookup's cursor is untouched.
QStringList namesOf(const dataset::Dataset& lookup, const QString& nameField)
{
    QStringList names;
    std::vector<dataset::RowView> rows = lookup.rowsInFetchOrder();
    std::sort(rows.begin(), rows.end(), [](const dataset::RowView& a, const dataset::RowView& b) {
        return a.asInt(QStringLiteral("CODE")) < b.asInt(QStringLiteral("CODE"));
    });
    for (const dataset::RowView& row : rows)
        names << row.asString(nameField);
    return names;
}

void Tdata_module_address_obj_form::setUpPickers()
{
    dataset::Dataset& persons = Users_Supervisers_DSet;
    persons.setCommand(QStringLiteral("select * from SUPERVISERS"));
    persons.setUpdateTable(QStringLiteral("SUPERVISERS"));
    persons.setKeyFields(QStringLiteral("CODE"));
    persons.declareField(QStringLiteral("CODE")).setLabel(QStringLiteral("Код")).setRequired(true);
    // Unlike the executors, a checking person may be stored without a name.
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

    // The purpose and the kind are shown by name.
    Users_Types_DSet.setCommand(QStringLiteral("select CODE, NAME_FULL from TYPES"));
    Users_Types_DSet.setReadOnly(true);
    Users_Types_DSet.declareField(QStringLiteral("NAME_FULL"));
    Users_TypeBuilding_DSet.setCommand(QStringLiteral("select CODE, NAME from TYPE_BUILDING"));
    Users_TypeBuilding_DSet.setReadOnly(true);
    Users_TypeBuilding_DSet.declareField(QStringLiteral("NAME"));
    // NAME_TYPE_OBJ and NAME_FORM_OBJ join the codes to the read-only lookups for display columns
    // labelled like the code fields.
    names.addLookupField(QStringLiteral("NAME_TYPE_OBJ"), {QStringLiteral("TYPE_OBJ")}, &Users_Types_DSet,
                         {QStringLiteral("CODE")}, QStringLiteral("NAME_FULL"))
        .setLabel(QStringLiteral("Призначення"));
    names.addLookupField(QStringLiteral("NAME_FORM_OBJ"), {QStringLiteral("FORM_OBJ")}, &Users_TypeBuilding_DSet,
                         {QStringLiteral("CODE")}, QStringLiteral("NAME"))
        .setLabel(QStringLiteral("Вид будівлі"));
    // The code fields themselves are also shown by name, so a grid column bound to TYPE_OBJ or
    // FORM_OBJ offers names while the row keeps the codes.
    showByName(names.field(QStringLiteral("TYPE_OBJ")), Users_Types_DSet, QStringLiteral("NAME_FULL"));
    showByName(names.field(QStringLiteral("FORM_OBJ")), Users_TypeBuilding_DSet, QStringLiteral("NAME"));
    // With translation off, a refused post shows the database's own text by kind when it has one,
    // otherwise the engine's text as it is.
    ConventionOptions untranslated;
    untranslated.translatePostErrors = false;
    attachDirectoryConventions(names, znt_, untranslated);
    // Usage is checked in OBJECTS.NAME_CODE, not in OBJ like the other guards.
    guardDelete(names, znt_, QStringLiteral("select ID_OBJ from  OBJECTS where OBJECTS.NAME_CODE = :N_CODE"),
                QStringLiteral("Неможливо видалити, елемент словника викоритсовують інші об'єкти."));
}

} // namespace addresses
