#include "vehicles/reset_blink.h"

#include "flow/dialog_manager.h"
#include "platform/anim/animation.h"
#include "platform/core/field_codec.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(ResetBlink)

void ResetBlink::Describe(TypeBuilder<ResetBlink>& r) {
  r.op("EnableBlinkPanel", &ResetBlink::EnableBlinkPanel);
  r.op("HideBlinkPanel", &ResetBlink::HideBlinkPanel);
}

void ResetBlink::EnableBlinkPanel() { sceneObject()->SetActive(true); }

void ResetBlink::HideBlinkPanel() { sceneObject()->SetActive(false); }

namespace {
// The panel sits under the screen manager, and both singletons let go when
// their objects are destroyed: with either gone, the scene is being torn
// down (a scene switch or quitting), and no task may start or complete.
GameplayHub* LiveLevels() {
  if (!DialogManager::instance) return nullptr;
  GameplayHub* hub = GameplayHub::Live();
  return hub && hub->HasLevels() ? hub : nullptr;
}
}  // namespace

// A showing cut short (the gameplay screen hidden) leaves the clip part-way:
// every showing plays it from the start, so the next one blinks whole.
void ResetBlink::OnActivate() {
  if (Animation* animation = sceneObject()->FindComponent<Animation>()) {
    animation->Stop();
    animation->Play();
  }
}

void ResetBlink::OnDeactivate() {
  if (GameplayHub* levels = LiveLevels()) levels->ChangeTask();
  // Hidden through an ancestor: come back hidden when the ancestor is shown.
  sceneObject()->SetActive(false);
}

}  // namespace bw
