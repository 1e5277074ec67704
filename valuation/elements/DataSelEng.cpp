/*
 * Provides three read-only lists on the connection's transaction: the groups and items of one
 * dictionary class, and a notes view keyed by analog and element code. The items carry a
 * calculated weight column and a filter, and both read the other two lists and the letter stored
 * by setLetter. setLetter should therefore come before open(), which opens the notes first, then
 * the groups, then the items, and installs the filter. refreshItems() applies the filter again
 * after the current group moves. close() removes the filter, closes the lists and forgets the
 * letter.
 */
#include "valuation/elements/DataSelEng.h"

#include "db/connection/DataZnt.h"
#include "db/errors/ErrorTranslator.h"
#include "platform/widgets/MessageService.h"
#include "valuation/rules/corrections.h"
#include "valuation/rules/rounding.h"

namespace valuation {
namespace {

using dataset::Dataset;

const QString kConstrCode = QStringLiteral("CONSTR_CODE");
// The one class number that both procedure commands below are built with, so the group list and
// the item list always come from the same class.
constexpr int kEngineeringClass = 207;

// Group and item share their thousands: round(code / 1000), ties to even.
double thousands(double code) { return RoundHalfEven(code / 1000.0); }

} // namespace

Tfrm_data_sel_eng::Tfrm_data_sel_eng(db::Tdata_znt_form& znt, QObject* parent)
    : QObject(parent),
      cds_group_eng(QStringLiteral("cds_group_eng")),
      cds_items_eng(QStringLiteral("cds_items_eng")),
      cds_check_view(QStringLiteral("cds_check_view"))
{
    // All three lists share the connection's transaction and are read-only, so nothing done
    // through this object writes to the database.
    for (Dataset* ds : {&cds_group_eng, &cds_items_eng, &cds_check_view}) {
        ds->setTransaction(&znt.transaction());
        ds->setReadOnly(true);
    }
    cds_group_eng.setCommand(QStringLiteral("select * from GET_GROUP_CONSTR_ELEMS(%1)").arg(kEngineeringClass));
    cds_items_eng.setCommand(QStringLiteral("select * from GET_CONSTR_ELEMS(%1)").arg(kEngineeringClass));
    cds_check_view.setCommand(QStringLiteral("select * from NDI_VIEW_NOTES"));
    // Sorted on the same three columns that noteRow() passes to lookupRow().
    cds_check_view.setOrder(dataset::orderBy(QStringLiteral("OBJ_TYPE;OBJ_CODE;CONSTR_CODE")));
    cds_group_eng.declareField(QStringLiteral("CODE")).setLabel(QStringLiteral("Код"));
    cds_group_eng.declareField(QStringLiteral("NAME_SHORT")).setLabel(QStringLiteral("Назва"));
    cds_group_eng.declareField(QStringLiteral("NAME_FULL")).setLabel(QStringLiteral("Назва"));
    cds_items_eng.declareField(QStringLiteral("CODE")).setLabel(QStringLiteral("Код"));
    cds_items_eng.declareField(QStringLiteral("NAME_SHORT")).setLabel(QStringLiteral("Назва"));
    cds_items_eng.declareField(QStringLiteral("NAME_FULL")).setLabel(QStringLiteral("Назва"));
    // The column has no stored value: each row's value comes from workPercentage(), which depends
    // on the letter state held in this object. The lambda captures this, which holds because the
    // dataset is a member of the same object.
    cds_items_eng
        .addCalculatedField(QStringLiteral("WORK_PERCENAGE"), dataset::FieldType::Double,
                            [this](const dataset::RowView& row) { return workPercentage(row); })
        .setLabel(QStringLiteral("%"))
        .setDisplayFormat(QStringLiteral("0.00"));
}

void Tfrm_data_sel_eng::setLetter(std::optional<int> analogType, std::optional<int> analogCode, std::optional<double> volume)
{
    analogType_ = analogType;
    analogCode_ = analogCode;
    volume_ = volume;
    // Values already worked out for the previous letter are dropped, so the column is recomputed
    // with the new analog and volume.
    cds_items_eng.invalidateCalculated();
}

bool Tfrm_data_sel_eng::InGraphic(double constrCode) const { return IsVolumeDependentEquipment(constrCode); }

// The stored volume goes to the rule unchanged, so a letter without a volume reaches it as an
// empty optional.
double Tfrm_data_sel_eng::CalcGraphic(double constrCode) const { return VolumeDependentWeight(constrCode, volume_); }

dataset::RowId Tfrm_data_sel_eng::noteRow(double constrCode) const
{
    // Before open(), after close(), or for a letter without an analog type or code, no item counts
    // as listed in the notes.
    if (!cds_check_view.isOpen() || !analogType_ || !analogCode_) return -1;
    return cds_check_view.lookupRow(QStringList{QStringLiteral("OBJ_TYPE"), QStringLiteral("OBJ_CODE"), kConstrCode},
                                    QVariantList{*analogType_, *analogCode_, constrCode});
}

QVariant Tfrm_data_sel_eng::workPercentage(const dataset::RowView& item) const
{
    const double code = item.asDouble(kConstrCode);
    // A volume-dependent code takes its weight from the volume even when the analog's notes also
    // list it.
    if (InGraphic(code)) return CalcGraphic(code);
    const dataset::RowId note = noteRow(code);
    // An empty QVariant leaves the item's cell blank.
    if (note < 0) return {};
    // The note's PERCENTAGE is read through a view of the found row id.
    return dataset::RowView(&cds_check_view, note).value(QStringLiteral("PERCENTAGE"));
}

bool Tfrm_data_sel_eng::itemOffered(const dataset::RowView& item) const
{
    // With the group list closed or empty there is no current group, so no item is offered.
    if (!cds_group_eng.isOpen() || cds_group_eng.isEmpty()) return false;
    const double code = item.asDouble(kConstrCode);
    // Group code 12000 and item 12345 give 12.0 and 12.345, which both round to 12, so the item
    // belongs to the group. Item 12500 rounds by the tie rule to 12 and stays in group 12000,
    // while 13500 rounds to 14.
    if (thousands(cds_group_eng.field(kConstrCode).asDouble()) != thousands(code)) return false;
    return InGraphic(code) || noteRow(code) >= 0;
}

bool Tfrm_data_sel_eng::open()
{
    // The items are unfiltered while the lists open. The filter is installed again below, after
    // every open attempt has finished.
    if (cds_items_eng.isFiltered()) cds_items_eng.setFiltered(false);
    bool opened = true;
    try {
        // The notes and groups open before the items, because the items' column and filter read
        // them. Lists that are already open are left alone. An exception ends the loop, so any
        // list after the failing one stays closed.
        for (Dataset* ds : {&cds_check_view, &cds_group_eng, &cds_items_eng})
            if (!ds->isOpen()) ds->open();
    } catch (const std::exception& e) {
        // What could not be opened stays closed, and the dialog offers less.
        widgets::messages().stop(db::kZntCaption, db::translateApplicationError(e));
        opened = false;
    }
    // The filter is set even after a failure. With the group list closed, itemOffered() answers
    // false, so the item list shows nothing.
    cds_items_eng.setFilter([this](const dataset::RowView& row) { return itemOffered(row); });
    return opened;
}

void Tfrm_data_sel_eng::refreshItems()
{
    if (!cds_items_eng.isOpen()) return;
    cds_items_eng.invalidateCalculated();
    // The same predicate is set again so that every row is tested against the new current group,
    // together with the weights just invalidated.
    cds_items_eng.setFilter([this](const dataset::RowView& row) { return itemOffered(row); });
}

void Tfrm_data_sel_eng::close()
{
    // Lists are closed in the reverse of the order open() uses, with the filter removed first.
    cds_items_eng.clearFilter();
    for (Dataset* ds : {&cds_items_eng, &cds_group_eng, &cds_check_view}) ds->close();
    // The letter is forgotten, so the next use must call setLetter() again before open().
    analogType_.reset();
    analogCode_.reset();
    volume_.reset();
}

} // namespace valuation
