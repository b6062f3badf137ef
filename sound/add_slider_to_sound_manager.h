#pragma once
// Hooks a volume slider (range 0..1) and its row of state buttons to the
// stored sound or music volume. Button i shows exactly when i equals the
// whole part of the stored volume.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class AddSliderToSoundManager : public Component {
  BW_COMPONENT(AddSliderToSoundManager)
 public:
  std::vector<SceneObject*> Buttons;
  bool isMusic = false;

  void SetValue(float value);
  void OnValueChanged();
  void LockButtons();

  void OnActivate() override;
};

}  // namespace bw
