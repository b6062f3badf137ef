/*
 * Appends a listener for its own click operation to the button's click list on activation and
 * takes it out again on deactivation. Both steps recognise the listener by target object,
 * component type and operation name, so repeated activation leaves one entry. The click itself
 * plays on the source held by the sound manager's singleton.
 */
#include "sound/button_click_sound_controller.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "platform/ui/button.h"
#include "sound/sound_manager.h"

namespace bw {

BW_REGISTER_COMPONENT(ButtonClickSoundController)

void ButtonClickSoundController::Describe(TypeBuilder<ButtonClickSoundController>& r) {
  r.op("PlayClickSound", &ButtonClickSoundController::PlayClickSound);
}

namespace {
// The match does not depend on who added the entry: one already in the list keeps activation from
// adding a second, and deactivation removes it too.
bool IsClickListener(const UiBinding& b, const SceneObject* self) {
  return b.target.get() == self && b.type == &ButtonClickSoundController::StaticType() && b.op &&
         b.op->name == "PlayClickSound";
}
}  // namespace

void ButtonClickSoundController::OnActivate() {
  Button* button = FindComponent<Button>();
  if (!button) return;
  for (const UiBinding& b : button->onClick)
    if (IsClickListener(b, sceneObject())) return;  // already listening
  UiBinding listener;
  listener.target.reset(sceneObject());
  listener.type = &StaticType();
  listener.op = StaticType().FindOp("PlayClickSound");
  button->onClick.push_back(listener);
}

void ButtonClickSoundController::OnDeactivate() {
  Button* button = FindComponent<Button>();
  if (!button) return;
  auto& listeners = button->onClick;
  listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                 [this](const UiBinding& b) { return IsClickListener(b, sceneObject()); }),
                  listeners.end());
}

void ButtonClickSoundController::PlayClickSound() {
  SoundManager* manager = SoundManager::instance;
  if (manager && manager->ButtonClickAudioSource) manager->ButtonClickAudioSource->Play();
}

}  // namespace bw
