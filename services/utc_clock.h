#pragma once
// Wall-clock UTC for the ad gaps. Headless runs read the simulated real
// clock (anchored at process start), so that "31 s later" takes 31 s of
// frames, not of waiting.
#include <chrono>

namespace bw {

struct UtcClock {
  using time_point = std::chrono::system_clock::time_point;
  static time_point Now();
};

}  // namespace bw
