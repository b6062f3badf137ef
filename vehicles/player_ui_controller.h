#pragma once
// On each vehicle's root object: the control panels this vehicle needs.
// When the vehicle becomes the current one, Initialize hides every panel
// and shows its own (driving or walking, then arm and tool panels).
//
//   { "type": "PlayerUIController", "controlNames": ["VehicleUI"], "craneControlsNames": ["ScoopUI"] }
#include <vector>

#include "game/control_name.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class DialogManager;
class GameplayPanels;

class PlayerUIController : public Component {
  BW_COMPONENT(PlayerUIController)
 public:
  std::vector<ControlName> controlNames;
  std::vector<ControlName> craneControlsNames;
  DialogManager* dialogManager = nullptr;
  GameplayPanels* gamplayUIController = nullptr;

  // Rebuilds the visible panels when this vehicle is the current one.
  Routine Initialize();
  void ResetUI();
  void DeactivateAllUI();
  void ActivateRequiredUI(const std::vector<ControlName>& controls);
  void ActivatePlayerUI();
  void ActivateCraneUI();
};

}  // namespace bw
