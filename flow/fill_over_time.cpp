/*
 * Drives a loading bar from elapsed game time, starting again from empty at each activation.
 */
#include "flow/fill_over_time.h"

#include <algorithm>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/ui/painted.h"

namespace bw {

BW_REGISTER_COMPONENT(FillOverTime)

void FillOverTime::Describe(TypeBuilder<FillOverTime>& r) {
  r.field("bar", &FillOverTime::bar);
  r.field("seconds", &FillOverTime::seconds);
}

void FillOverTime::OnActivate() {
  elapsed_ = 0.0f;
  if (bar) bar->fillAmount = 0.0f;
}

void FillOverTime::OnFrame() {
  if (!bar) return;
  elapsed_ += Clocks::frameTime();
  // With 9 seconds, 4.5 elapsed gives 0.5; a zero or negative duration fills the bar at once
  // instead of dividing by it.
  bar->fillAmount = seconds > 0.0f ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
}

}  // namespace bw
