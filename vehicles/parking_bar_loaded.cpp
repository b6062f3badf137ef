#include "vehicles/parking_bar_loaded.h"

#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"

namespace bw {

BW_REGISTER_COMPONENT(ParkingBarLoaded)

namespace {
// The bar stops short of full: 14 steps of 0.05.
constexpr int kFillSteps = 14;
constexpr float kFillStep = 0.05f;
}  // namespace

void ParkingBarLoaded::Describe(TypeBuilder<ParkingBarLoaded>& r) {
  r.field("_levelController", &ParkingBarLoaded::_levelController);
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
  while (!_levelController) {
    if (GameController* hub = GameController::instance) _levelController = hub->m_levelController;
    if (_levelController) break;
    co_await NextFrame();
  }
  _levelController->ChangeTask();
  sceneObject()->SetActive(false);
}

}  // namespace bw
