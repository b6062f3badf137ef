/*
 * Shows the dumper's load as a filled share of an image, refreshed each frame.
 */
#include "machines/dumper_load_gauge.h"

#include <algorithm>

#include "machines/dumper_controller.h"
#include "platform/core/field_codec.h"
#include "platform/ui/image.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(DumperLoadGauge)

void DumperLoadGauge::Describe(TypeBuilder<DumperLoadGauge>& r) {
  r.field("fullLoad", &DumperLoadGauge::fullLoad);
}

void DumperLoadGauge::OnCreate() { gauge_ = FindComponent<Image>(); }

void DumperLoadGauge::OnFrame() {
  // Searched again each frame until a dumper turns up, then kept.
  if (!dumper_) {
    const GameplayHub* hub = GameplayHub::Live();
    const PlayerController* roster = hub ? hub->roster() : nullptr;
    dumper_ = roster ? roster->FindInChildren<DumperController>(true) : nullptr;
  }
  // The fullLoad test also keeps the division below from dividing by zero.
  if (!gauge_ || !dumper_ || fullLoad <= 0.0f) return;
  gauge_->SetFillAmount(std::clamp(dumper_->Load() / fullLoad, 0.0f, 1.0f));
}

}  // namespace bw
