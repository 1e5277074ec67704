/*
 * Drives the selection dialog's two read-only lists, groups and elements, both filled by
 * procedures that take a class number as IN_PARAM. open(class) starts from closed lists, sets the
 * parameter and opens both. Moving in the group list narrows the element list to a CONSTR_CODE
 * range worked out from the group's code. locateElement() positions both lists from one element
 * code, and search() puts a case-insensitive filter on either list, undoing it when no row
 * matches. close() removes filters and ranges before closing, so the next open starts with both
 * lists unnarrowed.
 */
#include "valuation/elements/DataSelectConstr.h"

#include "db/connection/DataZnt.h"
#include "reference/rules/DictionaryFilter.h"
#include "valuation/rules/rounding.h"

namespace valuation {
namespace {

using dataset::Dataset;

const QString kConstrCode = QStringLiteral("CONSTR_CODE");

// Shared setup for both lists. The :IN_PARAM placeholder stays in the command text and receives
// its value in open().
void setUp(Dataset& ds, const QString& procedure, fb::Transaction& transaction)
{
    ds.setTransaction(&transaction);
    ds.setCommand(QStringLiteral("select * from %1(:IN_PARAM)").arg(procedure));
    ds.setReadOnly(true);
    // The element list's range is also set on CONSTR_CODE, the column both lists are sorted by.
    ds.setOrder(dataset::orderBy(kConstrCode));
    ds.declareField(QStringLiteral("CODE")).setLabel(QStringLiteral("Код"));
    ds.declareField(QStringLiteral("NAME_FULL")).setLabel(QStringLiteral("Назва"));
    ds.declareField(QStringLiteral("NAME_SHORT")).setLabel(QStringLiteral("Назва"));
}

} // namespace

Tdata_select_constr_form::Tdata_select_constr_form(db::Tdata_znt_form& znt, QObject* parent)
    : QObject(parent),
      IBClientGetGroupConstr(QStringLiteral("IBClientGetGroupConstr")),
      IBClientGetConstr(QStringLiteral("IBClientGetConstr"))
{
    setUp(IBClientGetGroupConstr, QStringLiteral("GET_GROUP_CONSTR_ELEMS"), znt.transaction());
    setUp(IBClientGetConstr, QStringLiteral("GET_CONSTR_ELEMS"), znt.transaction());
    // Only the element list has price, unit and material columns; the price is shown with two
    // decimals.
    IBClientGetConstr.declareField(QStringLiteral("PRICE_MIN")).setLabel(QStringLiteral("Ціна")).setDisplayFormat(QStringLiteral("0.00"));
    IBClientGetConstr.declareField(QStringLiteral("MEASUREMENT_NAME_FULL")).setLabel(QStringLiteral("Одиниця виміру"));
    IBClientGetConstr.declareField(QStringLiteral("MEASUREMENT_NAME_SHORT")).setLabel(QStringLiteral("Одиниця виміру"));
    IBClientGetConstr.declareField(QStringLiteral("MATERIALS_NAME_FULL")).setLabel(QStringLiteral("Матеріал"));
    IBClientGetConstr.declareField(QStringLiteral("MATERIALS_NAME_SHORT")).setLabel(QStringLiteral("Матеріал"));
}

Tdata_select_constr_form::~Tdata_select_constr_form() = default;

void Tdata_select_constr_form::open(int classCode)
{
    // Closing first drops the filters and range left from an earlier class, so reopening for
    // another class starts clean.
    close();
    for (Dataset* ds : {&IBClientGetGroupConstr, &IBClientGetConstr}) {
        // If the group list throws while opening, the element list is not opened, and isOpen()
        // answers false.
        ds->setParam(QStringLiteral("IN_PARAM"), classCode);
        ds->open();
    }
}

void Tdata_select_constr_form::close()
{
    for (Dataset* ds : {&IBClientGetGroupConstr, &IBClientGetConstr}) {
        // A closed list is skipped. An open one loses its filter and any range before closing.
        if (!ds->isOpen()) continue;
        ds->clearFilter();
        if (ds->hasRange()) ds->cancelRange();
        ds->close();
    }
}

bool Tdata_select_constr_form::isOpen() const { return IBClientGetGroupConstr.isOpen() && IBClientGetConstr.isOpen(); }

void Tdata_select_constr_form::IBClientGetGroupConstrAfterScroll()
{
    // Without an open pair of lists or a current group, the element list keeps whatever range it
    // had.
    if (!isOpen() || IBClientGetGroupConstr.isEmpty()) return;
    const auto range = reference::groupElementRange(IBClientGetGroupConstr.field(kConstrCode).asDouble());
    // When the rule yields no range for this code, the previous range also stays in force.
    if (!range) return;
    IBClientGetConstr.setRange(QStringList{kConstrCode}, QVariantList{range->low}, QVariantList{range->high});
}

bool Tdata_select_constr_form::locateElement(double constrCode)
{
    if (!isOpen()) return false;
    // The group code is the element code rounded to thousands, ties to even. 12345 gives 12 × 1000
    // = 12000, 12500 gives 12000, and 13500 gives 14000.
    const double groupCode = RoundHalfEven(constrCode / 1000.0) * 1000.0;
    if (!IBClientGetGroupConstr.locate(kConstrCode, groupCode)) {
        // The element list is not moved in this case and keeps its current range.
        IBClientGetGroupConstr.first();
        return false;
    }
    // Called directly, so that the element range matches the located group before the element is
    // searched for within it.
    IBClientGetGroupConstrAfterScroll();
    // An element outside the group's range, or absent altogether, leaves the element list on its
    // first row. The answer is still true because the group was found.
    if (!IBClientGetConstr.locate(kConstrCode, constrCode)) IBClientGetConstr.first();
    return true;
}

bool Tdata_select_constr_form::searchGroups(Box box, const QString& text, bool shortNames)
{
    return search(IBClientGetGroupConstr, box, text, shortNames);
}

bool Tdata_select_constr_form::searchElements(Box box, const QString& text, bool shortNames)
{
    return search(IBClientGetConstr, box, text, shortNames);
}

bool Tdata_select_constr_form::search(Dataset& list, Box box, const QString& text, bool shortNames)
{
    // A closed list reports success, so the caller does not beep.
    if (!list.isOpen()) return true;
    if (text.isEmpty()) {
        if (list.isFiltered()) list.clearFilter();
        return true;
    }
    // The current row is remembered before filtering, so it can be restored if nothing matches.
    const dataset::RowId keep = list.currentRowId();
    // Attached controls stay disabled while the filter is replaced, for as long as this guard
    // lives.
    dataset::ControlsDisabled still(list);
    list.clearFilter();
    if (box == Box::Code) {
        // The text is matched as a literal, case-insensitive prefix of CODE, so "1a" matches "1A5"
        // but not "21A".
        list.setFilter([text](const dataset::RowView& row) {
            return row.asString(QStringLiteral("CODE")).startsWith(text, Qt::CaseInsensitive);
        });
    } else {
        const QString field = shortNames ? QStringLiteral("NAME_SHORT") : QStringLiteral("NAME_FULL");
        // A literal, case-insensitive substring of the chosen name column.
        list.setFilter([text, field](const dataset::RowView& row) { return row.asString(field).contains(text, Qt::CaseInsensitive); });
    }
    if (!list.isEmpty()) return true;
    list.clearFilter();
    // The saved row is restored only when the list had a current row before the search.
    if (keep >= 0) list.moveToRowId(keep);
    return false;
}

} // namespace valuation
