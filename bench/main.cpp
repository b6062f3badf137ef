#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "bench/bench.h"

namespace bw::bench {
namespace {
std::map<std::string, BenchFn>& Benches() {
  static std::map<std::string, BenchFn> benches;  // NOLINT: registry filled at start-up
  return benches;
}
uint64_t gAllocations = 0;  // the bench is single-threaded where it counts
}  // namespace

bool Register(const char* name, BenchFn fn) {
  Benches()[name] = std::move(fn);
  return true;
}

uint64_t AllocationCount() { return gAllocations; }

}  // namespace bw::bench

// Counting allocator: every heap allocation of the process goes through
// here, in every form the library may ask for (so that no allocation made by
// one form is freed by another).
namespace {
void* Allocate(std::size_t size, std::size_t align) {
  ++bw::bench::gAllocations;
  if (size == 0) size = 1;
  if (align <= alignof(std::max_align_t)) return std::malloc(size);
  const std::size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size, 0)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = Allocate(size, static_cast<std::size_t>(align))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(align));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

int main(int argc, char** argv) {
  auto& benches = bw::bench::Benches();
  std::map<std::string, bw::bench::BenchFn> chosen;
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
    nlohmann::json line = {{"bench", name}};
    for (auto it = figures.begin(); it != figures.end(); ++it) line[it.key()] = it.value();
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
  }
  return 0;
}
