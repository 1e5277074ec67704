/*
 * Reads the analog tables. A table is filled row by row: the first row gives the column keys (P/S,
 * descending), and each later row gives a height key with its values. A table must pass Check
 * before a lookup uses it. Lookups interpolate linearly between the neighbouring columns and rows
 * and clamp outside the keys. FitToVolume moves a point onto the nearest cell edge that holds a
 * given volume.
 */
#include "valuation/rules/analog_tables.h"

#include <cmath>

namespace valuation {

double Interpolate(double x0, double y0, double x1, double y1, double x) {
  // This is the line through (x0, y0) and (x1, y1) taken at x: (0, 10) and (2, 20) at 1 give 15.
  // Equal x keys give y1 instead of a division by zero.
  if (x1 == x0) return y1;
  return y1 + (x - x1) * (y1 - y0) / (x1 - x0);
}

double InverseInterpolate(double x0, double y0, double x1, double y1, double y) {
  // There is no guard for y1 == y0; the caller in this file skips edges with equal ends first. (1,
  // 10) and (3, 30) at y 20 give x 2.
  return x1 - (y1 - y) * (x1 - x0) / (y1 - y0);
}

AnalogTable::AnalogTable(int columns) : columns_(columns > 0 ? columns : 0) {}

void AnalogTable::AppendRow(double title, std::span<const double> values) {
  // A row of the wrong width is dropped and flags the table. When it is the first row, the header
  // counts as taken, though no column keys are stored.
  if (static_cast<int>(values.size()) != columns_ || columns_ == 0) {
    wrong_width_ = true;
    if (!has_header_) has_header_ = true;  // the first row is the header whatever its width
    return;
  }
  if (!has_header_) {
    has_header_ = true;
    column_keys_.assign(values.begin(), values.end());
    return;
  }
  row_keys_.push_back(title);
  values_.insert(values_.end(), values.begin(), values.end());
}

AnalogTable::Problem AnalogTable::Check() const {
  if (!has_header_) return Problem::kNoHeader;
  if (wrong_width_) return Problem::kWrongRowWidth;
  for (int j = 0; j + 1 < columns_; ++j) {
    if (!(column_keys_[j] >= column_keys_[j + 1])) return Problem::kColumnKeysNotDescending;
  }
  if (row_keys_.empty()) return Problem::kNoDataRows;
  for (int i = 0; i + 1 < DataRows(); ++i) {
    if (!(row_keys_[i] <= row_keys_[i + 1])) return Problem::kRowKeysNotAscending;
  }
  return Problem::kNone;
}

TableKindLayout LayoutOfKind(int t_type) {
  switch (t_type) {
    case 1: return {kNarrowTableColumns, kNarrowTableColumns, false, true};
    case 2: return {kWideTableColumns, kWideTableColumns, true, true};
    case 4: return {kWideTableColumns, kWideTableColumns, true, false};
    case 5: return {0, kNarrowTableColumns, false, false};
    default: return {};
  }
}

namespace {

// Where x falls among the column keys: a bracket (j, j + 1) or a single column.
struct ColumnPosition {
  int column = 0;  // 0-based start of the bracket, or the single column
  bool bracket = false;
};

ColumnPosition FindColumns(const AnalogTable& table, double x) {
  const int last = table.Columns() - 1;
  // The keys descend, so x is inside when it lies between the first key and the last: with keys
  // 10, 8, 6, x 7 is bracketed at j = 1, x 12 takes column 0 alone and x 5 takes the last column.
  if (table.ColumnKey(0) >= x && x >= table.ColumnKey(last)) {
    for (int j = 0; j < last; ++j) {
      if (table.ColumnKey(j) >= x && x >= table.ColumnKey(j + 1)) return {j, true};
    }
    return {0, false};  // a table of one column, x on its key
  }
  if (x > table.ColumnKey(0)) return {0, false};
  return {last, false};
}

double RowValueAt(const AnalogTable& table, int row, ColumnPosition position, double x) {
  const int j = position.column;
  if (!position.bracket) return table.Value(row, j);
  // Keys 8 and 6 holding 40 and 30 give 35 at x 7.
  return Interpolate(table.ColumnKey(j + 1), table.Value(row, j + 1), table.ColumnKey(j),
                     table.Value(row, j), x);
}

bool Usable(const AnalogTable& table, int columns) {
  return columns > 0 && table.Columns() == columns &&
         table.Check() == AnalogTable::Problem::kNone;
}

bool Between(double value, double a, double b) {
  return (a <= value && value <= b) || (b <= value && value <= a);
}

double Distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

}  // namespace

TableLookup LookupTable(const AnalogTable& table, double x, double y) {
  const ColumnPosition position = FindColumns(table, x);
  TableLookup lookup;
  lookup.first_column = position.column + 1;

  if (y <= table.RowKey(0)) {
    lookup.value = RowValueAt(table, 0, position, x);
    lookup.row_case = TableLookup::RowCase::kAtOrBelowFirst;
    return lookup;
  }
  for (int k = 1; k < table.DataRows(); ++k) {
    // The first row whose key reaches y closes the bracket: with row keys 2.5, 3.0, 3.5 and y 3.2,
    // the loop stops at k = 2, giving closing_row 3.
    if (table.RowKey(k) >= y) {
      lookup.value = Interpolate(table.RowKey(k), RowValueAt(table, k, position, x),
                                 table.RowKey(k - 1), RowValueAt(table, k - 1, position, x), y);
      lookup.row_case = TableLookup::RowCase::kBetween;
      lookup.closing_row = k + 1;
      return lookup;
    }
  }
  lookup.value = RowValueAt(table, table.DataRows() - 1, position, x);
  lookup.row_case = TableLookup::RowCase::kAboveLast;
  return lookup;
}

int SectorOf(const TableLookup& lookup, const AnalogTable& table) {
  constexpr int kFirstRightColumn = 8;
  const bool right = lookup.first_column >= kFirstRightColumn;
  const int upper = right ? 2 : 1;
  const int lower = right ? 4 : 3;
  switch (lookup.row_case) {
    case TableLookup::RowCase::kAtOrBelowFirst:
      return lower;
    case TableLookup::RowCase::kBetween:
      // With AllRows 7, half is 3 by integer division; a closing_row of 5 gives 4, which is above
      // it, so the upper sector is chosen.
      return table.AllRows() / 2 < lookup.closing_row - 1 ? upper : lower;
    case TableLookup::RowCase::kAboveLast:
      return upper;
  }
  return 0;
}

VolumeLookup LookupVolumeTable(int t_type, const AnalogTable& volume_table, double ps,
                               double h_f) {
  const TableKindLayout layout = LayoutOfKind(t_type);
  // An unusable table, including one whose width differs from the kind's layout, yields a default
  // result rather than a value.
  if (!Usable(volume_table, layout.volume_columns)) return {};
  const TableLookup lookup = LookupTable(volume_table, ps, h_f);
  return {lookup.value, layout.sectors ? SectorOf(lookup, volume_table) : 0};
}

double LookupPriceTable(int t_type, const AnalogTable& price_table, double ps, double h_f) {
  const TableKindLayout layout = LayoutOfKind(t_type);
  if (!Usable(price_table, layout.price_columns)) return 0.0;
  return LookupTable(price_table, ps, h_f).value;
}

ShapePoint FitToVolume(int t_type, const AnalogTable& volume_table, double volume,
                       ShapePoint point) {
  const TableKindLayout layout = LayoutOfKind(t_type);
  if (!layout.shape_fit || !Usable(volume_table, layout.volume_columns)) return point;

  const double p = point.ps;
  const double h = point.h_f;
  // Only a candidate nearer than 1000 replaces the given point, so the point comes back unchanged
  // when no edge holds the volume.
  double best = 1000.0;
  ShapePoint answer = point;
  const int rows = volume_table.DataRows();
  const int columns = volume_table.Columns();
  for (int i = 0; i + 1 < rows; ++i) {
    for (int j = 0; j + 1 < columns; ++j) {
      const double here = volume_table.Value(i, j);
      const double below = volume_table.Value(i + 1, j);
      // An edge whose ends are equal is skipped, which also keeps InverseInterpolate from dividing
      // by zero.
      if (here != below && Between(volume, here, below)) {
        const double h_star = InverseInterpolate(volume_table.RowKey(i), here,
                                                 volume_table.RowKey(i + 1), below, volume);
        // The distance mixes P/S and height units as they stand; because the test is strict, the
        // first of equally near candidates is kept.
        const double d = Distance(p - volume_table.ColumnKey(j), h - h_star);
        if (d < best) {
          best = d;
          answer = {volume_table.ColumnKey(j), h_star};
        }
      }
      const double next = volume_table.Value(i, j + 1);
      if (here != next && Between(volume, here, next)) {
        const double p_star = InverseInterpolate(volume_table.ColumnKey(j), here,
                                                 volume_table.ColumnKey(j + 1), next, volume);
        const double d = Distance(p - p_star, h - volume_table.RowKey(i));
        if (d < best) {
          best = d;
          answer = {p_star, volume_table.RowKey(i)};
        }
      }
    }
  }
  return answer;
}

}  // namespace valuation
