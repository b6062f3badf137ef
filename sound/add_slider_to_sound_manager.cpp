/*
 * Ties a volume slider and its row of state buttons to the SoundManager, for music or sounds
 * depending on isMusic. Activation registers the slider with the manager and pushes the stored
 * volume through SetValue.
 */
#include "sound/add_slider_to_sound_manager.h"

#include <algorithm>

#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/ui/slider.h"
#include "sound/sound_manager.h"

namespace bw {

BW_REGISTER_COMPONENT(AddSliderToSoundManager)

void AddSliderToSoundManager::Describe(TypeBuilder<AddSliderToSoundManager>& r) {
  r.field("Buttons", &AddSliderToSoundManager::Buttons);
  r.field("isMusic", &AddSliderToSoundManager::isMusic);
  r.op("SetValue", &AddSliderToSoundManager::SetValue);
  r.op("OnValueChanged", &AddSliderToSoundManager::OnValueChanged);
  r.op("LockButtons", &AddSliderToSoundManager::LockButtons);
}

void AddSliderToSoundManager::OnActivate() {
  SoundManager* manager = SoundManager::instance;
  if (!manager || !FindComponent<Slider>()) return;
  (isMusic ? manager->MusicSlider : manager->SoundsSlider) = sceneObject();
  // Must follow the registration above, because SetValue finds the slider through the manager.
  SetValue(isMusic ? SoundManager::MusicVolume() : SoundManager::SoundVolume());
}

void AddSliderToSoundManager::SetValue(float value) {
  SoundManager* manager = SoundManager::instance;
  SceneObject* sliderObject = manager ? (isMusic ? manager->MusicSlider : manager->SoundsSlider) : nullptr;
  // Quietly: the explicit OnValueChanged below is what stores and applies it.
  if (Slider* slider = sliderObject ? sliderObject->FindComponent<Slider>() : nullptr) slider->SetValueQuietly(value);
  Log::Debug("setting sound value");
  OnValueChanged();
  // Comes after OnValueChanged because it picks the button from the stored volume, not from value.
  LockButtons();
}

void AddSliderToSoundManager::OnValueChanged() {
  Log::Debug("on sound value changedd");
  SoundManager* manager = SoundManager::instance;
  if (!manager) return;
  if (isMusic) manager->OnMusicValueChanged();
  else manager->OnSoundValueChanged();
}

// Button 0 stands for silence and the others split the audible range. With 4 buttons, 0.2 gives
// 0.6, cut to 0, so button 1; 0.5 gives 1.5, cut to 1, so button 2; 1.0 gives 4, capped at 3.
size_t AddSliderToSoundManager::StateButtonFor(float volume, size_t count) {
  if (count < 2 || volume <= 0.0f) return 0;
  const auto audible = static_cast<size_t>(volume * static_cast<float>(count - 1));
  return std::min(count - 1, 1 + audible);
}

void AddSliderToSoundManager::LockButtons() {
  const float stored = isMusic ? SoundManager::MusicVolume() : SoundManager::SoundVolume();
  const size_t shown = StateButtonFor(stored, Buttons.size());
  for (size_t i = 0; i < Buttons.size(); ++i)
    if (Buttons[i]) Buttons[i]->SetActive(i == shown);
}

}  // namespace bw
