/*
 * Unit tests of the analog table lookups. They cover interpolation, the two-way lookup with
 * clamping at the edges, the sectors of the 16-column volume table, the table checks, and fitting
 * a shape point to a volume. NarrowTable and WideTable build tables whose first row holds
 * descending column keys. Each later row holds a row key with values 100 (r + 1) + j, so every
 * expected value can be worked out by hand.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "valuation/rules/analog_tables.h"

namespace valuation {
namespace {

// A 13-column table: keys 3.0, 2.75, ..., 0.0; storey heights 2.5, 3.0, 3.5;
// value of row r (0-based) and column j (0-based) = 100 (r + 1) + j.
AnalogTable NarrowTable(std::vector<double> titles = {2.5, 3.0, 3.5}) {
  // The first appended row holds the column keys 3.0, 2.75, ..., 0.0, with row key 0.
  AnalogTable table(kNarrowTableColumns);
  std::vector<double> values(kNarrowTableColumns);
  for (int j = 0; j < kNarrowTableColumns; ++j) values[j] = 3.0 - 0.25 * j;
  table.AppendRow(0.0, values);
  for (std::size_t r = 0; r < titles.size(); ++r) {
    // Row r gets 100 (r + 1) + j; row 1 (height 3.0) at column 2 (key 2.5) holds 202.
    for (int j = 0; j < kNarrowTableColumns; ++j) values[j] = 100.0 * (r + 1) + j;
    table.AppendRow(titles[r], values);
  }
  return table;
}

// A 16-column table: keys 4.0, 3.75, ..., 0.25; four storey heights.
AnalogTable WideTable() {
  AnalogTable table(kWideTableColumns);
  std::vector<double> values(kWideTableColumns);
  for (int j = 0; j < kWideTableColumns; ++j) values[j] = 4.0 - 0.25 * j;
  table.AppendRow(0.0, values);
  const double titles[] = {2.5, 3.0, 3.5, 4.0};
  for (int r = 0; r < 4; ++r) {
    for (int j = 0; j < kWideTableColumns; ++j) values[j] = 100.0 * (r + 1) + j;
    table.AppendRow(titles[r], values);
  }
  return table;
}

TEST(Interpolate, StraightLineThroughTwoPoints) {
  // The line through (2, 20) and (1, 10) gives 15 at 1.5 and extends past the points to 30 at 3.0.
  EXPECT_EQ(Interpolate(2.0, 20.0, 1.0, 10.0, 1.5), 15.0);
  EXPECT_EQ(Interpolate(2.0, 20.0, 1.0, 10.0, 3.0), 30.0);
  // One point passed twice answers its own value; so does a vertical pair.
  EXPECT_EQ(Interpolate(2.0, 20.0, 2.0, 10.0, 2.0), 10.0);
  // The inverse answers x for a value: 15 lies halfway from 10 to 20, so x is 1.5.
  EXPECT_EQ(InverseInterpolate(2.0, 20.0, 1.0, 10.0, 15.0), 1.5);
  // 200 is the second point's value, so x is that point's key 3.0.
  EXPECT_EQ(InverseInterpolate(2.5, 100.0, 3.0, 200.0, 200.0), 3.0);
}

TEST(LookupTable, ColumnsAndRows) {
  const AnalogTable table = NarrowTable();
  ASSERT_EQ(table.Check(), AnalogTable::Problem::kNone);
  const struct {
    const char* what;
    double x;
    double y;
    double expected;
  } cases[] = {
      {"on a column key and a row key", 2.5, 3.0, 202.0},
      {"first key, first row", 3.0, 2.5, 100.0},
      {"last key", 0.0, 2.5, 112.0},
      {"above the largest key: first column", 3.5, 2.5, 100.0},
      {"below the smallest key: last column", -1.0, 3.0, 212.0},
      {"below the first storey height: first row", 2.0, 1.0, 104.0},
      {"above the last storey height: last row", 2.0, 9.0, 304.0},
      {"halfway between rows", 3.0, 2.75, 150.0},
      {"halfway between columns and rows", 2.875, 3.25, 250.5},
  };
  // Worked case: x 2.875 lies halfway between keys 3.0 and 2.75, and y 3.25 halfway between
  // heights 3.0 and 3.5. That gives 200.5 and 300.5, averaged to 250.5. Keys outside the range
  // clamp to the first or last column or row.
  for (const auto& c : cases) {
    EXPECT_EQ(LookupTable(table, c.x, c.y).value, c.expected) << c.what;
  }
  // x 2.6 sits 0.6 of the way from key 2.75 (column 1) to 2.5 (column 2), so the height-2.5 row
  // gives 101.6. It is compared with a tolerance because of rounding.
  EXPECT_NEAR(LookupTable(table, 2.6, 2.5).value, 101.6, 1e-9);
}

TEST(LookupTable, EqualColumnKeysAnswerTheEarlierColumn) {
  // x on two equal first keys: the bracket (1, 2) has no width and gives VAL_1.
  AnalogTable table(3);
  const double header[] = {1.0, 1.0, 0.5};
  const double row[] = {10.0, 20.0, 30.0};
  table.AppendRow(0.0, header);
  table.AppendRow(2.5, row);
  ASSERT_EQ(table.Check(), AnalogTable::Problem::kNone);
  EXPECT_EQ(LookupTable(table, 1.0, 2.5).value, 10.0);
}

TEST(LookupVolumeTable, SectorsOfTheSixteenColumnTable) {
  const AnalogTable table = WideTable();  // 5 rows with the header: m div 2 = 2
  const struct {
    const char* what;
    double x;
    double y;
    int sector;
  } cases[] = {
      {"left, at or below the first row", 3.9, 2.0, 3},
      {"left, between lower rows", 3.9, 2.75, 3},
      {"left, bracket closing at row 4", 3.9, 3.75, 1},
      {"left, above every row", 3.9, 10.0, 1},
      {"right, at or below the first row", 1.0, 2.0, 4},
      {"right, bracket closing at row 4", 1.0, 3.75, 2},
      {"right, above every row", 1.0, 10.0, 2},
      {"bracket starting at VAL_8 is right", 2.1, 2.0, 4},
      {"bracket starting at VAL_7 is left", 2.3, 2.0, 3},
      {"single first column is left", 5.0, 2.0, 3},
      {"single last column is right", 0.1, 10.0, 2},
  };
  for (const auto& c : cases) {
    // Each case is checked for kinds 2 and 4 alike. Sectors 3 and 1 are the left half, lower and
    // upper rows; 4 and 2 are the right half.
    EXPECT_EQ(LookupVolumeTable(2, table, c.x, c.y).sector, c.sector) << c.what;
    EXPECT_EQ(LookupVolumeTable(4, table, c.x, c.y).sector, c.sector) << c.what;
  }
  // Key 4.0 is the first column and height 3.0 the second data row, so the value is 200 + 0.
  EXPECT_EQ(LookupVolumeTable(2, table, 4.0, 3.0).volume, 200.0);
}

TEST(LookupVolumeTable, ThirteenColumnTableHasNoSector) {
  const VolumeLookup lookup = LookupVolumeTable(1, NarrowTable(), 2.5, 3.0);
  // Key 2.5 and height 3.0 give 202 as in LookupTable, and a 13-column table gives sector 0.
  EXPECT_EQ(lookup.volume, 202.0);
  EXPECT_EQ(lookup.sector, 0);
}

TEST(LookupTables, KindsWithoutATableAnswerZero) {
  const AnalogTable narrow = NarrowTable();
  const AnalogTable wide = WideTable();
  // Kind 3, kind 5 for volumes and kind 9 read no table and answer 0.
  EXPECT_EQ(LookupVolumeTable(3, narrow, 2.5, 3.0).volume, 0.0);
  EXPECT_EQ(LookupVolumeTable(5, narrow, 2.5, 3.0).volume, 0.0);
  EXPECT_EQ(LookupVolumeTable(9, wide, 2.5, 3.0).volume, 0.0);
  EXPECT_EQ(LookupPriceTable(3, narrow, 2.5, 3.0), 0.0);
  EXPECT_EQ(LookupPriceTable(5, narrow, 2.5, 3.0), 202.0);  // kind 5 prices by the narrow table
  EXPECT_EQ(LookupPriceTable(4, wide, 4.0, 3.0), 200.0);
  // A table of the wrong width for the kind is not read.
  EXPECT_EQ(LookupPriceTable(2, narrow, 2.5, 3.0), 0.0);
}

TEST(LookupTables, UnusableTablesAnswerZero) {
  // A table with no rows fails the check for lacking a header, and its lookup answers 0.
  EXPECT_EQ(AnalogTable(kNarrowTableColumns).Check(), AnalogTable::Problem::kNoHeader);
  EXPECT_EQ(LookupVolumeTable(1, AnalogTable(kNarrowTableColumns), 2.5, 3.0).volume, 0.0);

  AnalogTable header_only(kNarrowTableColumns);
  const std::vector<double> keys(kNarrowTableColumns, 1.0);
  header_only.AppendRow(0.0, keys);
  EXPECT_EQ(header_only.Check(), AnalogTable::Problem::kNoDataRows);
  EXPECT_EQ(LookupPriceTable(1, header_only, 1.0, 3.0), 0.0);

  AnalogTable ragged = NarrowTable();
  const double short_row[] = {1.0, 2.0};
  // A two-value row in a 13-column table fails the width check.
  ragged.AppendRow(4.0, short_row);
  EXPECT_EQ(ragged.Check(), AnalogTable::Problem::kWrongRowWidth);

  AnalogTable rising(3);
  const double rising_keys[] = {1.0, 2.0, 3.0};
  const double row[] = {10.0, 20.0, 30.0};
  rising.AppendRow(0.0, rising_keys);
  rising.AppendRow(2.5, row);
  EXPECT_EQ(rising.Check(), AnalogTable::Problem::kColumnKeysNotDescending);

  // Row keys 3.0, 2.5, 3.5 are out of order, so the check fails and the lookup answers 0.
  EXPECT_EQ(NarrowTable({3.0, 2.5, 3.5}).Check(), AnalogTable::Problem::kRowKeysNotAscending);
  EXPECT_EQ(LookupVolumeTable(1, NarrowTable({3.0, 2.5, 3.5}), 2.5, 3.0).volume, 0.0);
}

TEST(FitToVolume, VolumeOnAGridNodeFitsToThatNode) {
  // 202 is the value at storey height 3.0 and key 2.5: the vertical and the
  // horizontal edges through that node cross the volume there.
  const ShapePoint fitted = FitToVolume(1, NarrowTable(), 202.0, {2.6, 3.1});
  EXPECT_EQ(fitted.ps, 2.5);
  EXPECT_EQ(fitted.h_f, 3.0);
}

TEST(FitToVolume, NearestPointOnAVerticalEdge) {
  // Between storey heights 2.5 and 3.0 the volume 150 lies on key 3.0 at
  // height 2.75; the letter sits right of it.
  const ShapePoint fitted = FitToVolume(2, WideTable(), 150.0, {4.1, 2.7});
  EXPECT_EQ(fitted.ps, 4.0);
  EXPECT_EQ(fitted.h_f, 2.75);
}

TEST(FitToVolume, PointStaysWhenNothingFits) {
  const ShapePoint start{2.6, 3.1};
  const struct {
    const char* what;
    int kind;
    double volume;
    ShapePoint point;
  } cases[] = {
      {"volume below the table", 1, 50.0, start},
      {"volume above the table", 1, 1000.0, start},
      {"kind 4 is not fitted", 4, 202.0, start},
      {"kind 3 is not fitted", 3, 202.0, start},
      {"every crossing 1000 or more away", 1, 202.0, {5000.0, 3.1}},
  };
  for (const auto& c : cases) {
    // Volumes 50 and 1000 lie outside the table's 100 to 312, and kinds 3 and 4 are not fitted.
    // The start point 5000 away finds no crossing near enough. In each case the start point is
    // kept.
    const ShapePoint fitted = FitToVolume(c.kind, NarrowTable(), c.volume, c.point);
    EXPECT_EQ(fitted.ps, c.point.ps) << c.what;
    EXPECT_EQ(fitted.h_f, c.point.h_f) << c.what;
  }
}

TEST(FitToVolume, FlatEdgesAreSkippedWithoutNaN) {
  AnalogTable flat(kNarrowTableColumns);
  std::vector<double> values(kNarrowTableColumns);
  for (int j = 0; j < kNarrowTableColumns; ++j) values[j] = 3.0 - 0.25 * j;
  flat.AppendRow(0.0, values);
  std::fill(values.begin(), values.end(), 150.0);
  flat.AppendRow(2.5, values);
  flat.AppendRow(3.0, values);
  // Every data value is 150, so every edge is flat. These edges are skipped and the point keeps
  // its start instead of becoming NaN.
  const ShapePoint fitted = FitToVolume(1, flat, 150.0, {2.6, 3.1});
  EXPECT_EQ(fitted.ps, 2.6);
  EXPECT_EQ(fitted.h_f, 3.1);
}

}  // namespace
}  // namespace valuation
