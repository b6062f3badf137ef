/*
 * Gathers benchmarks into a map by name during static initialisation, before main reads it, then
 * runs the chosen ones in name order, not command-line order.
 */
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/bench.h"
#include "platform/core/field_codec.h"

namespace bw::bench {
namespace {
std::map<std::string, BenchFn>& Benches() {
  // Built on first call, so registration works whatever order the source files' statics initialise
  // in.
  static std::map<std::string, BenchFn> benches;  // NOLINT: registry filled at start-up
  return benches;
}
}  // namespace

bool Register(const char* name, BenchFn fn) {
  // A later registration under the same name replaces the earlier one.
  Benches()[name] = std::move(fn);
  return true;
}

}  // namespace bw::bench

int main(int argc, char** argv) {
  auto& benches = bw::bench::Benches();
  std::map<std::string, bw::bench::BenchFn> chosen;
  // An unknown name exits before any benchmark runs; a repeated name runs once.
  for (int i = 1; i < argc; ++i) {
    auto it = benches.find(argv[i]);
    if (it == benches.end()) {
      std::fprintf(stderr, "bridgeworks-bench: no benchmark named '%s'\n", argv[i]);
      return 2;
    }
    chosen.insert(*it);
  }
  if (chosen.empty()) chosen = benches;
  for (auto& [name, fn] : chosen) {
    nlohmann::json figures = fn();
    // A benchmark of several runs (one per level) returns a line for each.
    if (!figures.is_array()) figures = nlohmann::json::array({figures});
    for (const nlohmann::json& run : figures) {
      nlohmann::json line = {{"bench", name}};
      for (auto it = run.begin(); it != run.end(); ++it) line[it.key()] = it.value();
      std::printf("%s\n", line.dump().c_str());
      // Keeps finished lines if a later benchmark crashes.
      std::fflush(stdout);
    }
  }
  return 0;
}
