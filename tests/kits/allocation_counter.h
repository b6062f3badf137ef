#pragma once
// Counts the heap allocations of this test program (every form of operator
// new is replaced in allocation_counter.cpp).
#include <cstdint>

namespace bw::test {
uint64_t AllocationCount();
}
