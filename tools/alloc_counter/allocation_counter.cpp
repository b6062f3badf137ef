// Counting allocator: every heap allocation of the program goes through here, in every form the library may ask for (so that no
// allocation made by one form is freed by another, also under sanitizers).
#include "tools/alloc_counter/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialized, so allocations made by static constructors in other files are counted too.
std::atomic<uint64_t> gAllocations{0};

// Gives null on failure and leaves the reaction to the caller: the throwing forms turn it into
// bad_alloc, the nothrow forms pass it on. The count rises before the attempt, so failed requests
// count as well.
void* Allocate(std::size_t size, std::size_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the throwing forms would take for exhausted memory.
  if (size == 0) size = 1;
  // The forms without an alignment pass 0 and so end here.
  if (align <= alignof(std::max_align_t)) return std::malloc(size);
  // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 64 become 163 /
  // 64 * 64 = 128.
  const std::size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded);
}
}  // namespace

namespace bw {
// Frees never lower this total, so measure a stretch of code by the difference of two readings.
uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace bw

void* operator new(std::size_t size) {
  if (void* p = Allocate(size, 0)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which counts the request once.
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
// free takes blocks from both malloc and aligned_alloc, so every delete form can ignore its size
// and alignment arguments.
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
// The nothrow deletes run when a constructor throws inside a matching nothrow new expression.
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
