// Linked into every benchmark program: the context header of each run names
// the build its figures come from, since -O2 with debug information and -O3
// give different absolute times (and, for code bound by the compiler's
// inlining, different ratios).
#include <benchmark/benchmark.h>

namespace {

const bool kBuildContextAdded = [] {
  benchmark::AddCustomContext("build_type", TX_BUILD_TYPE);
  benchmark::AddCustomContext("build_flags", TX_BUILD_FLAGS);
  return true;
}();

}  // namespace
