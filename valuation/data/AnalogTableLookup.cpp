/*
 * Reads the current potential analog's volume and price tables out of already opened reference
 * datasets and hands them to the valuation rules. Each public operation first picks the 13-column
 * or 16-column dataset for the table kind's layout. It then restricts the tables to the analog's
 * OBJ_TYPE and OBJ_CODE through a RangeScope, copies the rows into an AnalogTable and lifts the
 * ranges. Only after that does it compute from the copy. LookupVolumeTable also writes
 * SECTOR_NUMBER on the analogs dataset, first 0 and then the sector the rule returns.
 */
#include "valuation/data/AnalogTableLookup.h"

#include "valuation/data/RowRecords.h"

#include <algorithm>
#include <exception>

namespace valuation {
namespace {

// The range columns, in the order in which SetRangeToCalculate builds its value list.
const QStringList kAnalogKey = {QStringLiteral("OBJ_TYPE"), QStringLiteral("OBJ_CODE")};

} // namespace

// Restricts the tables for the lifetime of a lookup. A lookup that succeeds
// lifts the ranges with lift(), where a failure reaches its caller; the
// destructor lifts them only on the way out of a failed lookup.
class AnalogTableLookup::RangeScope {
public:
    // The range is set as soon as the scope exists, so the scope is built only after a dataset has
    // been found, right before the read it covers.
    explicit RangeScope(AnalogTableLookup& lookup) : lookup_(lookup) { lookup_.SetRangeToCalculate(); }
    void lift()
    {
        // Marked before the cancel, so that if lifting throws here the destructor does not try
        // again and the failure reaches the caller of lift().
        lifted_ = true;
        lookup_.CancelRangeToCalculate();
    }
    ~RangeScope()
    {
        if (lifted_) return;
        try {
            lookup_.CancelRangeToCalculate();
        } catch (const std::exception&) {
            // The failure of the lookup itself is on its way to the caller,
            // and a destructor cannot add this one to it; the next lookup
            // sets a range of its own.
        }
    }
    RangeScope(const RangeScope&) = delete;
    RangeScope& operator=(const RangeScope&) = delete;

private:
    AnalogTableLookup& lookup_;
    bool lifted_ = false;
};

AnalogTableLookup::AnalogTableLookup(dataset::Dataset& potentialAnalogs, Tables tables)
    : analogs_(potentialAnalogs), tables_(tables)
{
}

void AnalogTableLookup::SetRangeToCalculate()
{
    // The key is taken from the analogs dataset's current row, so that row must be the analog when
    // a lookup starts.
    const QVariantList key = {analogs_.value(QStringLiteral("OBJ_TYPE")), analogs_.value(QStringLiteral("OBJ_CODE"))};
    // Null or closed tables are skipped; the others all get the same two-column range.
    for (dataset::Dataset* ds : {tables_.volume13, tables_.volume16, tables_.price13, tables_.price16, tables_.golden})
        if (ds && ds->isOpen()) ds->setRange(kAnalogKey, key);
}

void AnalogTableLookup::CancelRangeToCalculate()
{
    // Every table is lifted even when one of them fails; the first failure
    // is passed on after.
    std::exception_ptr failure;
    for (dataset::Dataset* ds : {tables_.volume13, tables_.volume16, tables_.price13, tables_.price16, tables_.golden}) {
        try {
            // Only tables that carry a range are cancelled, so lifting twice, or lifting tables
            // that were never restricted, does nothing.
            if (ds && ds->isOpen() && ds->hasRange()) ds->cancelRange();
        } catch (...) {
            // Only the first failure is kept; any later ones are dropped once their table has been
            // tried.
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

dataset::Dataset* AnalogTableLookup::volumeDataset(int columns) const
{
    if (columns == kNarrowTableColumns) return tables_.volume13;
    if (columns == kWideTableColumns) return tables_.volume16;
    return nullptr;
}

dataset::Dataset* AnalogTableLookup::priceDataset(int columns) const
{
    if (columns == kNarrowTableColumns) return tables_.price13;
    if (columns == kWideTableColumns) return tables_.price16;
    return nullptr;
}

// A closed table gives an AnalogTable of the requested width with no rows. Otherwise each row is
// read as TITLE plus VAL_1..VAL_columns; a null value becomes 0.0. For example, titles 2.5, null
// and 1.0 come out in the order null (appended as 0.0), 1.0, 2.5.
AnalogTable AnalogTableLookup::readTable(const dataset::Dataset& table, int columns)
{
    AnalogTable out(columns);
    if (!table.isOpen()) return out;
    const dataset::Field& title = table.field(QStringLiteral("TITLE"));
    std::vector<const dataset::Field*> values;
    // The field handles are looked up once, before the rows. With 13 columns they run
    // VAL_1..VAL_13.
    for (int j = 1; j <= columns; ++j) values.push_back(&table.field(QStringLiteral("VAL_%1").arg(j)));
    struct Row {
        std::optional<double> title;
        std::vector<double> values;
    };
    std::vector<Row> rows;
    for (int i = 0; i < table.recordCount(); ++i) {
        const dataset::RowView view = table.rowAt(i);
        Row row{optionalDouble(view.value(title)), {}};
        for (const dataset::Field* f : values) row.values.push_back(optionalDouble(view.value(*f)).value_or(0.0));
        rows.push_back(std::move(row));
    }
    // Ascending TITLE, an empty one first; equal titles keep their order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.title < b.title; });
    for (const Row& row : rows) out.AppendRow(row.title.value_or(0.0), row.values);
    return out;
}

void AnalogTableLookup::writeSector(int sector)
{
    if (!analogs_.isOpen() || analogs_.isEmpty()) return;
    if (dataset::Field* f = analogs_.findField(QStringLiteral("SECTOR_NUMBER"))) f->setValue(sector);
}

// The sector is reset first, so that a lookup with no table, or one that fails, leaves 0 rather
// than the previous analog's sector.
double AnalogTableLookup::LookupVolumeTable(int tableKind, double ps, double storeyHeight)
{
    writeSector(0);
    const TableKindLayout layout = LayoutOfKind(tableKind);
    dataset::Dataset* ds = volumeDataset(layout.volume_columns);
    if (!ds) return 0.0;
    RangeScope range(*this);
    const AnalogTable table = readTable(*ds, layout.volume_columns);
    // The ranges are lifted before the arithmetic, so a failure in the rule leaves no table
    // restricted. A failed lift throws here, and the lookup then never runs.
    range.lift();
    const VolumeLookup result = valuation::LookupVolumeTable(tableKind, table, ps, storeyHeight);
    writeSector(result.sector);
    return result.volume;
}

// Same steps as the volume lookup, but over the price tables, and SECTOR_NUMBER is not touched.
double AnalogTableLookup::LookupPriceTable(int tableKind, double ps, double storeyHeight)
{
    const TableKindLayout layout = LayoutOfKind(tableKind);
    dataset::Dataset* ds = priceDataset(layout.price_columns);
    if (!ds) return 0.0;
    RangeScope range(*this);
    const AnalogTable table = readTable(*ds, layout.price_columns);
    range.lift();
    return valuation::LookupPriceTable(tableKind, table, ps, storeyHeight);
}

void AnalogTableLookup::FitToVolume(double& ps, double& storeyHeight, double letterVolume)
{
    // A null T_TYPE counts as kind 0.
    const int kind = optionalInt(analogs_.value(QStringLiteral("T_TYPE"))).value_or(0);
    const TableKindLayout layout = LayoutOfKind(kind);
    // Layouts without a shape fit leave ps and storeyHeight as they came in.
    if (!layout.shape_fit) return;
    dataset::Dataset* ds = volumeDataset(layout.volume_columns);
    if (!ds) return;
    RangeScope range(*this);
    const AnalogTable table = readTable(*ds, layout.volume_columns);
    range.lift();
    // Both outputs are assigned only after the fit returns, so a throw leaves them unchanged.
    const ShapePoint fitted = valuation::FitToVolume(kind, table, letterVolume, {ps, storeyHeight});
    ps = fitted.ps;
    storeyHeight = fitted.h_f;
}

} // namespace valuation
