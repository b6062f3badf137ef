#pragma once
// Hooks a volume slider (range 0..1) and its row of state buttons to the
// stored sound or music volume. The first button is the silent state and
// shows only at zero volume; any audible volume shows one of the others
// (with two, the "on" button), so a low volume never reads as muted.
#include <cstddef>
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
  // Which of `count` state buttons shows at `volume`.
  static size_t StateButtonFor(float volume, size_t count);

  void OnActivate() override;
};

}  // namespace bw
