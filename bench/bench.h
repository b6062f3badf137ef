#pragma once
// bridgeworks-bench: each benchmark registers itself with BW_BENCH and
// returns its figures; main prints one JSON object per line,
// {"bench": NAME, ...figures}. `bridgeworks-bench NAME...` runs only those.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/alloc_counter/allocation_counter.h"

namespace bw::bench {

using Figures = nlohmann::json;
using BenchFn = std::function<Figures()>;

bool Register(const char* name, BenchFn fn);

// Heap allocations made by this process so far (operator new is counted).
using ::bw::AllocationCount;

// Seconds taken by `fn`.
template <class Fn>
double Seconds(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bw::bench

#define BW_BENCH(NAME, FN) [[maybe_unused]] static const bool bwBench_##FN = ::bw::bench::Register(NAME, FN)
