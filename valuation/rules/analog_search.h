// Choosing an analog for a letter: which potential analogs the search lists,
// the figures it computes for each, how the list may be ordered, and what
// the choice writes into the letter.
//
// Parametric search (letters of purpose 1):
//   1. the analogs of the letter's purpose whose reduced number of storeys N
//      lies within the letter's N - 0.5 ... N + 0.5 (both bounds taken to two
//      decimals, as the search has always written them); none: the search
//      stops ("за параметром n");
//   2. of those, the analogs whose A_MIN ... A_MAX holds the letter's A (taken
//      to ten decimals); none: the shape filter is dropped and step 1's list
//      goes on (a notice, not a stop);
//   3. every analog that passes is computed: its volume and price at the
//      letter's P/S and storey height from its tables (kind 3: its own volume
//      and price) and the deviation |V - C_VOLUME| * 100 / V;
//   4. an analog stays when its deviation is at most 3 %, or at most 20 % for
//      an analog with tables of kind 1 or 2; none: the 20 % becomes "below
//      100 %" (a notice), and when still none stays the search stops.
// Keyword search (every other purpose): the analogs of the letter's purpose,
// and with a keyword only those whose name contains it; none: the search
// stops. Kind 4 gives a signed deviation (V - C_VOLUME) * 100 / V, negative
// when the analog is larger, so it sorts first; kind 5 the analog's own
// volume with the price from its table; any other kind, or a letter without a
// perimeter, the analog's own volume and price.
//
// Guards: a deviation needs a positive letter volume (the checks before the
// search make sure of it); without one it stays empty and the analog passes
// no deviation rule. A price from the fitted point needs a price table: an
// analog without one keeps its price at the letter's shape.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "valuation/rules/records.h"

namespace valuation {

// A row of the potential analogs (OBJECT_PARAMETERS_VIEW) as the search reads it.
struct PotentialAnalog {
  int OBJ_TYPE = 0;
  int OBJ_CODE = 0;
  std::optional<double> N;
  std::optional<double> A_MIN;
  std::optional<double> A_MAX;
  std::optional<double> VOLUME;   // the analog's own volume
  std::optional<double> B_PRICE;  // the analog's own cost of a unit
  std::optional<int> T_TYPE;      // kind of its tables, 1 to 5
};

// What the search computes for a potential analog at the letter's shape.
struct AnalogFigures {
  std::optional<double> C_VOLUME;
  std::optional<double> C_PRICE;
  std::optional<double> DELTA_V;
};

// The analog's tables by P/S, looked up for the analog being computed.
class AnalogTableSource {
 public:
  virtual ~AnalogTableSource() = default;
  virtual double Volume(int t_type, double ps, double h_f) = 0;
  virtual double Price(int t_type, double ps, double h_f) = 0;
};

// --- Filters ----------------------------------------------------------------

bool PassesStoreyFilter(const PotentialAnalog& analog, int purpose, double letter_n);
bool PassesShapeFilter(const PotentialAnalog& analog, double letter_a);

enum class DeviationBound {
  k20Percent,        // at most 3 %, or at most 20 % for kinds 1 and 2
  kBelow100Percent,  // at most 3 %, or below 100 % for kinds 1 and 2
};
bool PassesDeviationRule(const PotentialAnalog& analog, std::optional<double> delta_v,
                         DeviationBound bound);

// |V - C| * 100 / V and (V - C) * 100 / V; empty while V is not positive.
std::optional<double> VolumeDeviation(std::optional<double> letter_volume, double c_volume);
std::optional<double> SignedVolumeDeviation(std::optional<double> letter_volume, double c_volume);

// --- Figures ----------------------------------------------------------------

AnalogFigures ParametricFigures(const LetterRecord& letter, const PotentialAnalog& analog,
                                AnalogTableSource& tables);
AnalogFigures KeywordFigures(const LetterRecord& letter, const PotentialAnalog& analog,
                             AnalogTableSource& tables);

// --- The two searches -------------------------------------------------------

enum class SearchNotice {
  kNoAnalogsByStoreys,   // stops
  kShapeFilterDropped,   // goes on
  kNoneWithin20Percent,  // goes on with every analog below 100 %
  kNoAnalogs,            // stops
  kNoKeywordMatch,       // stops
};

struct SearchResult {
  std::vector<std::size_t> listed;     // indexes of the analogs shown, in the given order
  std::vector<SearchNotice> notices;   // in the order they are shown
  bool stopped = false;                // the search ended on its last notice
};

// Computes the figures of analog i (the caller writes them where it keeps them).
using FigureFunction = std::function<AnalogFigures(std::size_t index)>;

SearchResult ParametricSearch(const LetterRecord& letter, std::span<const PotentialAnalog> analogs,
                              const FigureFunction& compute);
// name_matches(i): analog i's name contains the letter's keyword; not asked
// when the letter has no keyword.
SearchResult KeywordSearch(const LetterRecord& letter, bool has_keyword,
                           std::span<const PotentialAnalog> analogs,
                           const std::function<bool(std::size_t)>& name_matches,
                           const FigureFunction& compute);

// --- Ordering the list ------------------------------------------------------

// The items of "Відсортувати за :" in their order.
enum class AnalogSortKey {
  kCode = 0,
  kName = 1,
  kWallMaterial = 2,
  kDeviation = 3,
  kStoreys = 4,
  kK = 5,
  kAMin = 6,
  kA = 7,
  kAMax = 8,
  kVolume = 9,
  kPrice = 10,
};
inline constexpr int kAnalogSortKeyCount = 11;

// The parametric columns (wall material, N, K, A_MIN, A, A_MAX) mean
// nothing for a letter that was searched by keyword.
bool SortKeyRefused(int item, std::optional<int> purpose);

// --- The choice -------------------------------------------------------------

// Analogs that are sized by the letter's perimeter: 2-1 ... 2-4, 3-1, 3-2,
// 3-3, 3-5, 3-6, 4-23, 4-24.
bool AnalogNeedsPerimeter(int obj_type, int obj_code);
// Simplified analogs (1-17 ... 1-20) may be raised by the factor 1.2.
bool IsSimplifiedAnalog(int obj_type, int obj_code);
inline constexpr double kSimplifiedAnalogFactor = 1.2;

// Whether the letter's price comes from its point fitted onto the analog's
// iso-volume line: a house analog more than 3 % away that has a price table.
bool PriceFromFittedPoint(std::optional<double> analog_delta, int obj_type,
                          std::optional<int> t_type);

// A letter of purpose 6 takes a foundation with plinth of 0.65 m.
std::optional<double> BasementHeightOnChoice(std::optional<int> purpose);

// The runners-up handed to the database with the chosen analog: the first
// rows of the list, in its order, whose code differs from the chosen one's,
// at most four.
inline constexpr std::size_t kRunnersUp = 4;
std::vector<std::size_t> RunnersUp(std::span<const std::string> codes, const std::string& chosen);

}  // namespace valuation
