// How the time of `valuate` grows with its input: the whole pipeline of the
// program (reading the JSON text, checking the document, valuing, writing the
// figures back) run in process on generated objects of two sizes, and the
// time per letter (per element) of the large one against that of the small
// one, measured in the same run.
//
//   BM_Letters:  objects of 1,000 and 30,000 letters, three elements each
//   BM_Elements: one letter with 1,000 and 30,000 elements in the 13 groups
//
// Counters: us_per_letter_1k, us_per_letter_30k (or us_per_element_…) and
// ratio = large / small. Time that grows linearly with the input gives a
// ratio near 1; a step that re-sums the whole object or letter per row
// shows as a ratio near 30.

#include <chrono>
#include <string>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include "valuation/cli/strict_json.h"
#include "valuation/cli/valuate_calculation.h"
#include "valuation/cli/valuate_input.h"
#include "valuation/cli/valuate_output.h"

namespace {

std::string Element(int group, long code, double weight, int wear) {
  return R"({"group": )" + std::to_string(group) + R"(, "CONSTR_CODE": )" + std::to_string(code) +
         R"(, "PERCENTAGE_OLD": )" + std::to_string(weight) + R"(, "KOEFF": 1, "WEAR_PERCENTAGE": )" +
         std::to_string(wear) + "}";
}

std::string Letter(const std::string& code, int purpose, const std::string& elements) {
  return R"({"OBJ_SUB_CODE": ")" + code + R"(", "PURPOSE_CODE": )" + std::to_string(purpose) +
         R"(, "B_TYPE": 1, "VOLUME": 540, "PERIMETER": 38, "AREA_FLOOR_1": 90, "DATE_OF_BUILDING": 1995,
         "PRICE": 1000, "elements": [)" + elements + "]}";
}

std::string Document(const std::string& letters) {
  return R"({"object": {"MOUNT_KOEFF": 1.1, "SEISMICITY_OBJ": 2},
      "DEVALUATION": [{"CODE": 1, "MIN_YEAR": 1900, "MAX_YEAR": 2100, "KOEFF": 0.9}],
      "letters": [)" + letters + "]}";
}

std::string ObjectOfLetters(int letters) {
  std::string text;
  for (int i = 0; i < letters; ++i) {
    if (i > 0) text += ",";
    const std::string elements =
        Element(0, 192001, 20, 30) + "," + Element(1, 193001, 50, 25) + "," + Element(5, 196001, 30, 40);
    text += Letter("L" + std::to_string(i), 1 + i % 6, elements);
  }
  return Document(text);
}

std::string LetterOfElements(int elements) {
  std::string text;
  for (int i = 0; i < elements; ++i) {
    if (i > 0) text += ",";
    // Codes out of order across the groups, as a document may type them.
    text += Element(i % 13, (i * 7919L) % 1000003L, 0.01 + i % 7, i % 90);
  }
  return Document(Letter("А", 1, text));
}

// Seconds for one whole run of the program's pipeline over the text.
double RunOnce(const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  QJsonObject document = valuate::ParseStrictJson(text).toObject();
  const valuate::ValuateInput input = valuate::ReadValuateInput(document);
  const valuate::ValuateResult result = valuate::Valuate(input);
  valuate::WriteResults(document, input, result);
  const QByteArray output = QJsonDocument(document).toJson(QJsonDocument::Indented);
  benchmark::DoNotOptimize(output.size());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Compare(benchmark::State& state, const std::string& small, int small_count,
             const std::string& large, int large_count, const std::string& unit) {
  double small_seconds = 0.0;
  double large_seconds = 0.0;
  for (auto _ : state) {
    small_seconds += RunOnce(small);
    large_seconds += RunOnce(large);
  }
  const double runs = static_cast<double>(state.iterations());
  const double small_each = small_seconds / runs / small_count * 1e6;
  const double large_each = large_seconds / runs / large_count * 1e6;
  state.counters["us_per_" + unit + "_1k"] = small_each;
  state.counters["us_per_" + unit + "_30k"] = large_each;
  state.counters["ratio"] = large_each / small_each;
}

void BM_Letters(benchmark::State& state) {
  Compare(state, ObjectOfLetters(1000), 1000, ObjectOfLetters(30000), 30000, "letter");
}

void BM_Elements(benchmark::State& state) {
  Compare(state, LetterOfElements(1000), 1000, LetterOfElements(30000), 30000, "element");
}

BENCHMARK(BM_Letters)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Elements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
