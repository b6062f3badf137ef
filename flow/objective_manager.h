#pragma once
// The objective panel: shows the current level's objective text (child
// currentLevel - 1 of ObjectivesParent) and, on OK, either opens the loading
// screen (before the gameplay scene) or returns to play (in game). Expects a
// GenericUIFunctions on the same object.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class ObjectiveManager : public Component {
  BW_COMPONENT(ObjectiveManager)
 public:
  SceneObject* ObjectivesParent = nullptr;
  bool shouldActivateLoadingScreenOnOk = false;

  void LockObjects(SceneObject* objectUI, int levelNo);
  void ok();
  void ActivateLoadingScreen();

  void OnFirstFrame() override;
};

}  // namespace bw
