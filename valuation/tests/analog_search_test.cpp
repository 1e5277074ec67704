/*
 * Unit tests of the analog search rules. They cover the storey, shape and deviation filters, the
 * parametric and keyword searches, volume deviations, sort keys and the rules applied when an
 * analog is chosen. Analog and House build minimal records. FakeTables answers the volume and
 * price lookups from a map keyed by analog code and logs the kind each lookup asked for.
 * Parametric runs ParametricSearch with a callback that computes figures for one analog index at a
 * time, so a test can see which analogs were computed and which were listed.
 */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "valuation/rules/analog_search.h"

namespace valuation {
namespace {

// The base price is 1000 + code, so an analog priced by its own figures is recognisable; code 3
// gives 1003.
PotentialAnalog Analog(int type, int code, double n, int kind, double volume = 100,
                       double a_min = 0.05, double a_max = 0.07) {
  PotentialAnalog a;
  a.OBJ_TYPE = type;
  a.OBJ_CODE = code;
  a.N = n;
  a.A_MIN = a_min;
  a.A_MAX = a_max;
  a.VOLUME = volume;
  a.B_PRICE = 1000 + code;
  a.T_TYPE = kind;
  return a;
}

// A letter of purpose 1 with fixed perimeter 38, PS 0.42 and H_F 3; N, A and volume come from the
// test.
LetterRecord House(double n, double a, double volume) {
  LetterRecord l;
  l.PURPOSE_CODE = 1;
  l.N = n;
  l.A = a;
  l.VOLUME = volume;
  l.PERIMETER = 38;
  l.PS = 0.42;
  l.H_F = 3;
  return l;
}

// Table volumes and prices by analog code; the last kind asked is kept.
class FakeTables : public AnalogTableSource {
 public:
  explicit FakeTables(std::map<int, double> volumes) : volumes_(std::move(volumes)) {}
  // Must be called before each lookup, so that Volume and Price answer for that analog.
  void SetAnalog(int code) { code_ = code; }
  double Volume(int t_type, double, double) override {
    volume_kinds.push_back(t_type);
    // A code missing from the map is inserted by operator[] and answers 0.
    return volumes_[code_];
  }
  double Price(int t_type, double, double) override {
    price_kinds.push_back(t_type);
    // The table price is 500 + code, e.g. 501 for code 1, which keeps it apart from the analog's
    // own 1000 + code.
    return 500.0 + code_;
  }
  std::vector<int> volume_kinds, price_kinds;

 private:
  std::map<int, double> volumes_;
  int code_ = 0;
};

// Runs the parametric search with the fake tables; answers the listed codes.
struct SearchRun {
  SearchResult result;
  std::vector<int> codes;
  std::vector<AnalogFigures> figures;
};
SearchRun Parametric(const LetterRecord& letter, const std::vector<PotentialAnalog>& analogs,
               std::map<int, double> table_volumes) {
  FakeTables tables(std::move(table_volumes));
  SearchRun run;
  run.figures.resize(analogs.size());
  // The callback first switches the tables to the analog's code, then stores the figures at index
  // i. Analogs that are never computed keep default figures with no DELTA_V.
  run.result = ParametricSearch(letter, analogs, [&](std::size_t i) {
    tables.SetAnalog(analogs[i].OBJ_CODE);
    run.figures[i] = ParametricFigures(letter, analogs[i], tables);
    return run.figures[i];
  });
  // Maps the listed indices back to codes, in listing order.
  for (std::size_t i : run.result.listed) run.codes.push_back(analogs[i].OBJ_CODE);
  return run;
}

TEST(StoreyFilter, KeepsTheLetterPurposeWithinHalfAStorey) {
  struct Case {
    int type;
    double analog_n;
    double letter_n;
    bool passes;
  } cases[] = {
      {1, 2.0, 2.0, true},    {1, 1.5, 2.0, true},   {1, 2.5, 2.0, true},
      {1, 1.49, 2.0, false},  {1, 2.51, 2.0, false}, {2, 2.0, 2.0, false},  // other purpose
      // The bounds carry two decimals: N 1.234 gives 0.73 ... 1.73.
      {1, 1.734, 1.234, false}, {1, 1.73, 1.234, true}, {1, 0.73, 1.234, true},
  };
  for (const Case& c : cases) {
    // The letter's purpose is passed as 1, so the type-2 case fails on purpose alone.
    EXPECT_EQ(PassesStoreyFilter(Analog(c.type, 1, c.analog_n, 1), 1, c.letter_n), c.passes)
        << "analog N " << c.analog_n << ", letter N " << c.letter_n;
  }
  PotentialAnalog no_storeys = Analog(1, 1, 1, 1);
  no_storeys.N.reset();
  EXPECT_FALSE(PassesStoreyFilter(no_storeys, 1, 1));
}

TEST(ShapeFilter, TheAnalogRangeMustHoldTheLetterA) {
  const PotentialAnalog a = Analog(1, 1, 1, 1, 100, 0.0575, 0.0625);
  EXPECT_TRUE(PassesShapeFilter(a, 0.0575));
  EXPECT_TRUE(PassesShapeFilter(a, 0.0625));
  EXPECT_TRUE(PassesShapeFilter(a, 0.0623269));
  EXPECT_FALSE(PassesShapeFilter(a, 0.0626));
  EXPECT_FALSE(PassesShapeFilter(a, 0.04));
  // A square plan gives A = 0.0625 up to the last bits: the ten decimals of
  // the filter still find the range's end.
  EXPECT_TRUE(PassesShapeFilter(a, 0.0625 + 1e-13));
}

TEST(DeviationRule, ThreePercentForAllTwentyForTableKinds) {
  struct Case {
    int kind;
    double delta;
    DeviationBound bound;
    bool passes;
  } cases[] = {
      {3, 3.0, DeviationBound::k20Percent, true},
      {3, 3.01, DeviationBound::k20Percent, false},
      {3, 10, DeviationBound::k20Percent, false},  // own volume 10 % away: dropped
      {1, 10, DeviationBound::k20Percent, true},   // table volume 10 % away: stays
      {2, 10, DeviationBound::k20Percent, true},
      {4, 10, DeviationBound::k20Percent, false},
      {1, 20, DeviationBound::k20Percent, true},
      {2, 20.01, DeviationBound::k20Percent, false},
      {1, 99.9, DeviationBound::kBelow100Percent, true},
      {2, 100, DeviationBound::kBelow100Percent, false},
      {3, 9.61, DeviationBound::kBelow100Percent, false},  // widening keeps kind 3 at 3 %
      {3, 2.5, DeviationBound::kBelow100Percent, true},
  };
  for (const Case& c : cases) {
    // In these cases only kinds 1 and 2 pass beyond 3 %; kinds 3 and 4 stay at 3 % under either
    // bound.
    EXPECT_EQ(PassesDeviationRule(Analog(1, 1, 1, c.kind), c.delta, c.bound), c.passes)
        << "kind " << c.kind << ", deviation " << c.delta;
  }
  // A deviation without a value fails even for a table kind.
  EXPECT_FALSE(PassesDeviationRule(Analog(1, 1, 1, 1), std::nullopt, DeviationBound::k20Percent));
}

TEST(ParametricSearch, ListsWithinTheRulesAndComputesOnlyWhatPassedTheFilters) {
  const std::vector<PotentialAnalog> analogs = {
      Analog(1, 1, 1.0, 1),                 // table volume 10 % away: listed
      Analog(1, 2, 1.0, 3, 110),            // own volume 10 % away: dropped
      Analog(1, 3, 1.0, 3, 101),            // own volume 1 % away: listed
      Analog(1, 4, 2.0, 1),                 // other storeys
      Analog(1, 5, 1.0, 2, 100, 0.01, 0.02),  // A outside
      Analog(2, 6, 1.0, 1),                 // other purpose
  };
  // Only code 1 has a table volume (110), giving (100 − 110) / 100 × 100 in absolute value = 10 %.
  // Code 3 uses its own volume 101, which is 1 % away and within kind 3's 3 %.
  const SearchRun run = Parametric(House(1.0, 0.06, 100), analogs, {{1, 110}});
  EXPECT_FALSE(run.result.stopped);
  EXPECT_TRUE(run.result.notices.empty());
  EXPECT_EQ(run.codes, (std::vector<int>{1, 3}));
  EXPECT_DOUBLE_EQ(*run.figures[0].DELTA_V, 10.0);
  EXPECT_EQ(run.figures[0].C_PRICE, 501.0);  // from the price table
  EXPECT_EQ(run.figures[2].C_VOLUME, 101.0);  // kind 3: own volume and price
  EXPECT_EQ(run.figures[2].C_PRICE, 1003.0);
  // Indices 3, 4 and 5 failed the storey, shape and purpose filters, so their figures were never
  // computed.
  for (std::size_t skipped : {3u, 4u, 5u}) EXPECT_FALSE(run.figures[skipped].DELTA_V.has_value());
}

TEST(ParametricSearch, NoAnalogByStoreysStops) {
  // The letter's 3 storeys are 2 away from the analog's 1, beyond half a storey, so nothing
  // survives and the search stops.
  const SearchRun run = Parametric(House(3.0, 0.06, 100), {Analog(1, 1, 1.0, 1)}, {{1, 100}});
  EXPECT_TRUE(run.result.stopped);
  EXPECT_EQ(run.result.notices, (std::vector<SearchNotice>{SearchNotice::kNoAnalogsByStoreys}));
  EXPECT_TRUE(run.codes.empty());
}

TEST(ParametricSearch, ShapeFilterFallsBackToTheStoreyFilter) {
  const std::vector<PotentialAnalog> analogs = {Analog(1, 1, 1.0, 1, 100, 0.05, 0.06),
                                                Analog(1, 2, 1.0, 2, 100, 0.055, 0.0625)};
  // A = 0.04: outside both ranges; both are computed and listed.
  const SearchRun run = Parametric(House(1.0, 0.04, 100), analogs, {{1, 101}, {2, 98}});
  EXPECT_FALSE(run.result.stopped);
  // The shape filter is dropped when it would leave nothing, and a notice says so. Both analogs
  // then pass on storeys, and their table volumes 101 and 98 lie 1 % and 2 % away.
  EXPECT_EQ(run.result.notices, (std::vector<SearchNotice>{SearchNotice::kShapeFilterDropped}));
  EXPECT_EQ(run.codes, (std::vector<int>{1, 2}));
}

TEST(ParametricSearch, NothingWithin20PercentShowsEveryTableAnalogBelow100) {
  const std::vector<PotentialAnalog> analogs = {
      Analog(1, 1, 1.0, 1), Analog(1, 2, 1.0, 2), Analog(1, 3, 1.0, 3, 110), Analog(1, 4, 1.0, 1)};
  // Table volumes 135, 68 and 250 against 100 give 35 %, 32 % and 150 %. None is within 20 %, so
  // the bound widens to below 100 %.
  const SearchRun run = Parametric(House(1.0, 0.06, 100), analogs, {{1, 135}, {2, 68}, {4, 250}});
  EXPECT_FALSE(run.result.stopped);
  EXPECT_EQ(run.result.notices, (std::vector<SearchNotice>{SearchNotice::kNoneWithin20Percent}));
  // 35 % and 32 % stay; the kind 3 at 10 % and the 150 % do not.
  EXPECT_EQ(run.codes, (std::vector<int>{1, 2}));
}

TEST(ParametricSearch, NothingBelow100PercentStops) {
  // Table volume 300 is 200 % away, and the own volume 50 is 50 % away, beyond kind 3's 3 %. The
  // widened bound keeps nothing, so the search stops after both notices.
  const SearchRun run = Parametric(House(1.0, 0.06, 100), {Analog(1, 1, 1.0, 1), Analog(1, 2, 1.0, 3, 50)},
                             {{1, 300}});
  EXPECT_TRUE(run.result.stopped);
  EXPECT_EQ(run.result.notices, (std::vector<SearchNotice>{SearchNotice::kNoneWithin20Percent,
                                                           SearchNotice::kNoAnalogs}));
}

TEST(KeywordSearch, KindFourIsSignedAndTheOthersUseTheirOwnVolume) {
  LetterRecord shed;
  shed.PURPOSE_CODE = 3;
  shed.VOLUME = 60;
  shed.PERIMETER = 20;
  shed.PS = 0.83;
  shed.H_F = 2.5;
  const std::vector<PotentialAnalog> analogs = {
      Analog(3, 1, 1, 4), Analog(3, 2, 1, 5, 34.5), Analog(3, 7, 1, 3, 26.4), Analog(4, 1, 1, 4),
      Analog(3, 9, 1, 4)};
  // Table volume 60.168 for code 1 gives (60 − 60.168) / 60 × 100 = −0.28. The own volumes 34.5
  // and 26.4 give 42.5 and 56.
  FakeTables tables({{1, 60.168}, {9, 50}});
  std::vector<AnalogFigures> figures(analogs.size());
  // The keyword predicate rejects code 9, and the type-4 analog does not match purpose 3, so only
  // indices 0 to 2 are computed and listed.
  const SearchResult result = KeywordSearch(
      shed, true, analogs, [&](std::size_t i) { return analogs[i].OBJ_CODE != 9; },
      [&](std::size_t i) {
        tables.SetAnalog(analogs[i].OBJ_CODE);
        return figures[i] = KeywordFigures(shed, analogs[i], tables);
      });
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.listed, (std::vector<std::size_t>{0, 1, 2}));
  // The analog larger than the letter shows a negative deviation.
  EXPECT_NEAR(*figures[0].DELTA_V, -0.28, 1e-9);
  EXPECT_EQ(figures[0].C_PRICE, 501.0);
  EXPECT_NEAR(*figures[1].DELTA_V, 42.5, 1e-9);  // kind 5: own volume, table price
  EXPECT_EQ(figures[1].C_PRICE, 502.0);
  EXPECT_NEAR(*figures[2].DELTA_V, 56.0, 1e-9);  // kind 3: own volume and price
  EXPECT_EQ(figures[2].C_PRICE, 1007.0);
  // Only kind 4 read the volume table, and only kinds 4 and 5 read the price table; kind 3 read
  // neither.
  EXPECT_EQ(tables.volume_kinds, (std::vector<int>{4}));
  EXPECT_EQ(tables.price_kinds, (std::vector<int>{4, 5}));
}

TEST(KeywordSearch, WithoutAPerimeterTheTablesAreNotRead) {
  LetterRecord shed;
  shed.PURPOSE_CODE = 3;
  shed.VOLUME = 60;
  shed.PERIMETER = 0.5;  // rounds to 0
  FakeTables tables(std::map<int, double>{{1, 1000}});
  // With the perimeter rounded to 0, the kind-4 analog falls back on its own volume 48 and price
  // 1001, so (60 − 48) / 60 × 100 = 20.
  const AnalogFigures figures = KeywordFigures(shed, Analog(3, 1, 1, 4, 48), tables);
  EXPECT_EQ(figures.C_VOLUME, 48.0);
  EXPECT_EQ(figures.C_PRICE, 1001.0);
  EXPECT_NEAR(*figures.DELTA_V, 20.0, 1e-9);
  EXPECT_TRUE(tables.volume_kinds.empty());
  EXPECT_TRUE(tables.price_kinds.empty());
}

TEST(KeywordSearch, NoMatchStopsAndNoKeywordListsThePurpose) {
  LetterRecord shed;
  shed.PURPOSE_CODE = 3;
  shed.VOLUME = 60;
  const std::vector<PotentialAnalog> analogs = {Analog(3, 1, 1, 3), Analog(3, 2, 1, 3), Analog(2, 1, 1, 3)};
  const auto nothing = [](std::size_t) { return false; };
  const auto figures = [](std::size_t) { return AnalogFigures{}; };
  // With keyword matching on and no analog matching, the search stops. With it off, every analog
  // of purpose 3 is listed, here indices 0 and 1.
  const SearchResult none = KeywordSearch(shed, true, analogs, nothing, figures);
  EXPECT_TRUE(none.stopped);
  EXPECT_EQ(none.notices, (std::vector<SearchNotice>{SearchNotice::kNoKeywordMatch}));
  const SearchResult all = KeywordSearch(shed, false, analogs, nothing, figures);
  EXPECT_FALSE(all.stopped);
  EXPECT_EQ(all.listed, (std::vector<std::size_t>{0, 1}));
}

TEST(VolumeDeviation, NeedsAPositiveLetterVolume) {
  // VolumeDeviation is |letter − analog| / letter × 100, and the signed form is (letter − analog)
  // / letter × 100. So 200 and 210 give 5 and −5. A letter volume that is 0, negative or missing
  // answers no value.
  EXPECT_FALSE(VolumeDeviation(0, 10).has_value());
  EXPECT_FALSE(VolumeDeviation(std::nullopt, 10).has_value());
  EXPECT_FALSE(SignedVolumeDeviation(-5, 10).has_value());
  EXPECT_DOUBLE_EQ(*VolumeDeviation(200, 210), 5.0);
  EXPECT_DOUBLE_EQ(*SignedVolumeDeviation(200, 210), -5.0);
}

TEST(SortKeys, ParametricKeysAreRefusedAboveThePurposeOfHouses) {
  // Checked for purposes 1, 2 and 6. Every item is allowed for 1, and items 2 and 4 to 8 are
  // refused for 2 and 6.
  for (int item = 0; item < kAnalogSortKeyCount; ++item) {
    EXPECT_FALSE(SortKeyRefused(item, 1)) << item;
    const bool parametric = item == 2 || (item >= 4 && item <= 8);
    EXPECT_EQ(SortKeyRefused(item, 2), parametric) << item;
    EXPECT_EQ(SortKeyRefused(item, 6), parametric) << item;
  }
}

TEST(AnalogChoice, PerimeterSimplifiedAndBasementHeight) {
  // Each pair is an analog type and code.
  const std::pair<int, int> need[] = {{2, 1}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 5}, {3, 6}, {4, 23}, {4, 24}};
  const std::pair<int, int> do_not[] = {{2, 5}, {2, 15}, {3, 4}, {3, 7}, {4, 1}, {4, 2}, {1, 1}, {6, 1}};
  for (auto [t, c] : need) EXPECT_TRUE(AnalogNeedsPerimeter(t, c)) << t << "-" << c;
  for (auto [t, c] : do_not) EXPECT_FALSE(AnalogNeedsPerimeter(t, c)) << t << "-" << c;

  // In these checks the simplified analogs are type 1 codes 17 to 20, both ends included.
  EXPECT_FALSE(IsSimplifiedAnalog(1, 16));
  EXPECT_TRUE(IsSimplifiedAnalog(1, 17));
  EXPECT_TRUE(IsSimplifiedAnalog(1, 20));
  EXPECT_FALSE(IsSimplifiedAnalog(1, 21));
  EXPECT_FALSE(IsSimplifiedAnalog(2, 18));

  EXPECT_EQ(BasementHeightOnChoice(6), 0.65);
  EXPECT_FALSE(BasementHeightOnChoice(1).has_value());
  EXPECT_FALSE(BasementHeightOnChoice(std::nullopt).has_value());
}

TEST(AnalogChoice, FittedPriceAboveThreePercentForHousesWithTables) {
  // A deviation of 3.0 is not enough and 3.01 is, for type 1 with kinds 1 and 2.
  EXPECT_FALSE(PriceFromFittedPoint(3.0, 1, 1));
  EXPECT_TRUE(PriceFromFittedPoint(3.01, 1, 1));
  EXPECT_TRUE(PriceFromFittedPoint(6.05, 1, 2));
  EXPECT_FALSE(PriceFromFittedPoint(6.05, 2, 4));  // not a house analog
  // An analog without a price table would price the letter at 0.
  EXPECT_FALSE(PriceFromFittedPoint(6.05, 1, 3));
}

TEST(AnalogChoice, RunnersUpSkipTheChosenCodeAndStopAtFour) {
  const std::vector<std::string> codes = {"ТИП № 1-1", "ТИП № 1-2", "ТИП № 1-3", "ТИП № 1-2",
                                          "ТИП № 1-18", "ТИП № 1-9"};
  // Both entries equal to the chosen code (indices 1 and 3) are skipped, leaving four.
  EXPECT_EQ(RunnersUp(codes, "ТИП № 1-2"), (std::vector<std::size_t>{0, 2, 4, 5}));
  // Only index 0 matches the chosen code; the walk stops after four, so index 5 is left out.
  EXPECT_EQ(RunnersUp(codes, "ТИП № 1-1"), (std::vector<std::size_t>{1, 2, 3, 4}));
  // A short list ends the walk at its end.
  const std::vector<std::string> two = {"ТИП № 1-1", "ТИП № 1-1"};
  // Both entries equal the chosen code, so nothing is left to list.
  EXPECT_TRUE(RunnersUp(two, "ТИП № 1-1").empty());
}

}  // namespace
}  // namespace valuation
