#pragma once
// Counts the heap allocations of the program that links this library: every
// form of operator new is replaced in allocation_counter.cpp. For the
// benchmarks and the allocation tests only; never linked into the game.
#include <cstdint>

namespace bw {
uint64_t AllocationCount();
}
