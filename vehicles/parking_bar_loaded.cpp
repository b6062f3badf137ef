#include "vehicles/parking_bar_loaded.h"

#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(ParkingBarLoaded)

namespace {
// The bar stops short of full: 14 steps of 0.05.
constexpr int kFillSteps = 14;
constexpr float kFillStep = 0.05f;
}  // namespace

void ParkingBarLoaded::Describe(TypeBuilder<ParkingBarLoaded>& r) {
  r.field("fillBar", &ParkingBarLoaded::fillBar);
}

void ParkingBarLoaded::OnCreate() {
  SceneObject* self = sceneObject();
  if (fillBar || self->childCount() == 0 || self->child(0)->childCount() == 0) return;
  fillBar = self->child(0)->child(0)->FindComponent<Image>();
}

void ParkingBarLoaded::OnActivate() {
  Log::Debug("ParkingBarLoaded OnEnble");
  if (fillBar) fillBar->SetFillAmount(0.0f);
  StartRoutine(LoadParking());
}

// Counted in steps rather than compared against 0.7: adding 0.05 in floats
// drifts, and the bar must take exactly its 14 frames.
Routine ParkingBarLoaded::LoadParking() {
  for (int step = 1; step <= kFillSteps; ++step) {
    if (fillBar) fillBar->SetFillAmount(static_cast<float>(step) * kFillStep);
    co_await NextFrame();
  }
  co_await WaitUntilOrNow([] { return GameplayHub::Live() && GameplayHub::Live()->HasLevels(); });
  GameplayHub::Live()->ChangeTask();
  sceneObject()->SetActive(false);
}

}  // namespace bw
