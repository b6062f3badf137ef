#pragma once
// bridgeworks-bench: each benchmark registers itself with BW_BENCH and
// returns its figures; main prints one JSON object per line,
// {"bench": NAME, ...figures}. `bridgeworks-bench NAME...` runs only those.
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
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

// A fresh data folder for a benchmark's engine, removed with the holder.
class ScratchDir {
 public:
  ScratchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "bw-bench-XXXXXX").string();
    if (mkdtemp(name.data())) path_ = name;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // Empty when no folder could be made (the engine then stores nothing).
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace bw::bench

#define BW_BENCH(NAME, FN) [[maybe_unused]] static const bool bwBench_##FN = ::bw::bench::Register(NAME, FN)
