#pragma once
// The gameplay screen's controller: the control panels of the machines, in
// ControlName order, and the task-complete blink panel. The screen manager
// holds it as m_GamplayUIController.
//
// The arm, drill and cutter switches and the roster reference arrive with
// the machines and the roster.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "vehicles/control_name.h"

namespace bw {

class Animation;
class GameController;
class ResetBlink;

class GamplayUIController : public Component {
  BW_COMPONENT(GamplayUIController)
 public:
  // A change-task button; hidden when the controller is created.
  GameObject* ChangeTaskBtn = nullptr;
  ResetBlink* blinkPanel = nullptr;
  // Entry i is the panel of the ControlName whose value is i.
  std::vector<ControlScreen> controlsUI;
  // The cutter button's animation, played while a tree is within the cutter's reach.
  Animation* cutterBtnAnim = nullptr;
  GameController* m_GameController = nullptr;

  // Shows the panel at index _controlName (none or a value past the list
  // shows none); with shouldHideOthers every other panel is hidden.
  void LockControls(ControlName _controlName, bool shouldHideOthers);
  void EnableBlinkPanel();

  void Awake() override;
  void Start() override;
};

}  // namespace bw
