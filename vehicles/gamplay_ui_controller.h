#pragma once
// The gameplay screen's controller: the control panels of the machines, in
// ControlName order, and the task-complete blink panel. The screen manager
// holds it as m_GamplayUIController. The arm sliders and the drill and
// cutter switches act on the roster's current vehicle at the moment of the
// call.
#include <vector>

#include "flow/gameplay_panels.h"
#include "game/control_name.h"
#include "platform/core/registry.h"

namespace bw {

class Animation;
class GameplayHub;
class PlayerController;
class ResetBlink;

class GamplayUIController : public GameplayPanels {
  BW_COMPONENT(GamplayUIController)
 public:
  // A change-task button; hidden when the controller is created.
  SceneObject* ChangeTaskBtn = nullptr;
  ResetBlink* blinkPanel = nullptr;
  // Entry i is the panel of the ControlName whose value is i.
  std::vector<ControlScreen> controlsUI;
  // The cutter button's animation, played while a tree is within the cutter's reach.
  Animation* cutterBtnAnim = nullptr;
  PlayerController* m_PlayerController = nullptr;
  GameplayHub* m_GameController = nullptr;

  // Shows the panel at index _controlName (none or a value past the list
  // shows none); with shouldHideOthers every other panel is hidden.
  void LockControls(ControlName _controlName, bool shouldHideOthers) override;
  void EnableBlinkPanel() override;
  Animation* cutterButtonAnimation() const override { return cutterBtnAnim; }
  // An arm slider: true when the finger goes down on it, false when lifted.
  void CraneSliderPressed(bool isPressed);
  void DrillSwitch(bool shouldTurnOn);
  void CutterSwitch(bool shouldTurnOn);

  void OnCreate() override;
  void OnFirstFrame() override;
};

}  // namespace bw
