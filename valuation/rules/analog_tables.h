// The analog's tables by P/S and the computations over them.
//
// An analog's volume table and its table of the cost of 1 m3 are two-way
// tables: the first row (smallest TITLE) is the header, whose values are the
// column keys, values of P/S in descending order; every further row has a
// storey height as its key (TITLE, ascending) and one value per column key.
// Tables of kind 1 have 13 columns, those of kind 2 have 16.
//
// Lookup at P/S x and storey height y:
//   columns: while c1 >= x >= cn the first pair cj >= x >= cj+1 is the bracket
//            and a row's value at x is the straight line between the two
//            columns; beyond the first or last key the value of that column
//            (never extrapolated);
//   rows:    y at or below the first row key gives the first row's value; else
//            the first row rk with key >= y and the row before it bracket y
//            and the answer lies on the line between them; y above every key
//            gives the last row's value.
// Sector (volume lookup of the 16-column tables only): the bracket lies in the
// right half when it starts at VAL_8 or later; with m rows (header included)
// and k the bracketing row above: y at or below the first key gives 3 (left) or
// 4 (right); a bracket closing at rk gives 1 or 2 when m div 2 < k - 1, else 3
// or 4; y above every key gives 1 or 2.
// Shape fit: the point of the analog's iso-volume line (where the interpolated
// table volume equals the letter's volume) nearest to the letter's own point
// (P/S, storey height), searched over the edges of the table's grid; a later
// edge wins only when strictly nearer, and nothing farther than 1000 counts.
//
// What the table kind T_TYPE selects:
//   1  volume and price tables of 13 columns, shape fit
//   2  volume and price tables of 16 columns, sectors, shape fit
//   3  no tables (the analog's fixed volume and price)
//   4  volume and price tables of 16 columns, sectors
//   5  volume answers 0; price table of 13 columns
// Any other kind answers 0.
//
// Guards: a table without a header or data rows, with a row of the wrong
// width, with column keys out of descending order or row keys out of ascending
// order answers 0 (sector 0) and fits nothing. An edge of the grid whose two
// values are equal is skipped by the fit: it crosses the letter's volume
// either nowhere or along its whole length.
//
// The lookups and the fit read the table in place and allocate nothing.
#pragma once

#include <span>
#include <vector>

namespace valuation {

inline constexpr int kNarrowTableColumns = 13;  // V_TABLE_TYPE1, P_TABLE_TYPE1
inline constexpr int kWideTableColumns = 16;    // V_TABLE_TYPE2, P_TABLE_TYPE2

// The straight line through (x0, y0) and (x1, y1) at x: y1 when x1 = x0,
// otherwise y1 + (x - x1) * (y1 - y0) / (x1 - x0). The first point of a bracket
// in table order is passed as (x1, y1).
double Interpolate(double x0, double y0, double x1, double y1, double x);

// Where that line takes y: x1 - (y1 - y) * (x1 - x0) / (y1 - y0). The caller
// makes sure that y0 != y1.
double InverseInterpolate(double x0, double y0, double x1, double y1, double y);

// One analog's table, filled row by row in ascending TITLE: the first row
// appended is the header.
class AnalogTable {
 public:
  AnalogTable() = default;
  explicit AnalogTable(int columns);

  // An empty value of the row counts as 0, as the caller reads it.
  void AppendRow(double title, std::span<const double> values);

  int Columns() const { return columns_; }
  bool HasHeader() const { return has_header_; }
  int DataRows() const { return static_cast<int>(row_keys_.size()); }
  // Rows of the analog, header included (the m of the sector rule).
  int AllRows() const { return DataRows() + (has_header_ ? 1 : 0); }
  double ColumnKey(int column) const { return column_keys_[column]; }  // 0-based
  double RowKey(int row) const { return row_keys_[row]; }              // 0-based
  double Value(int row, int column) const { return values_[row * columns_ + column]; }

  enum class Problem {
    kNone,
    kNoHeader,
    kNoDataRows,
    kWrongRowWidth,
    kColumnKeysNotDescending,
    kRowKeysNotAscending,
  };
  // Why lookups on this table answer 0; kNone for a usable table.
  Problem Check() const;

 private:
  int columns_ = 0;
  bool has_header_ = false;
  bool wrong_width_ = false;
  std::vector<double> column_keys_;
  std::vector<double> row_keys_;
  std::vector<double> values_;
};

// Which tables a kind uses: the width of its volume and price tables (0 when
// it has none), whether its volume lookup gives a sector, whether it is fitted.
struct TableKindLayout {
  int volume_columns = 0;
  int price_columns = 0;
  bool sectors = false;
  bool shape_fit = false;
};
TableKindLayout LayoutOfKind(int t_type);

// The two-way interpolation itself, with where it fell (for the sector).
struct TableLookup {
  double value = 0.0;
  int first_column = 0;   // 1-based column where the bracket starts (or the single column)
  enum class RowCase { kAtOrBelowFirst, kBetween, kAboveLast } row_case = RowCase::kAtOrBelowFirst;
  int closing_row = 0;    // 1-based data row rk that closes the bracket (kBetween)
};
// The table must pass Check().
TableLookup LookupTable(const AnalogTable& table, double x, double y);
int SectorOf(const TableLookup& lookup, const AnalogTable& table);

struct VolumeLookup {
  double volume = 0.0;
  int sector = 0;  // SECTOR_NUMBER, 0 to 4
};
VolumeLookup LookupVolumeTable(int t_type, const AnalogTable& volume_table, double ps, double h_f);
double LookupPriceTable(int t_type, const AnalogTable& price_table, double ps, double h_f);

struct ShapePoint {
  double ps = 0.0;
  double h_f = 0.0;
};
// The letter's point moved onto the analog's iso-volume line; unchanged for a
// kind without a fit, an unusable table, or when no edge crosses the volume.
ShapePoint FitToVolume(int t_type, const AnalogTable& volume_table, double volume,
                       ShapePoint point);

}  // namespace valuation
