/*
 * Switches the machines' control panels and passes the panel's slider and switch events to the
 * current vehicle. OnFirstFrame takes the roster from the live hub, and each event then asks that
 * roster for its vehicle, so nothing has to be rebound when the player changes machines. An event
 * does nothing when there is no vehicle or it lacks the matching component.
 */
#include "vehicles/gamplay_ui_controller.h"

#include "platform/anim/animation.h"
#include "platform/core/field_codec.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_controller.h"
#include "vehicles/reset_blink.h"
#include "vehicles/vehicle_tools.h"

namespace bw {

BW_REGISTER_COMPONENT(GamplayUIController)

void GamplayUIController::Describe(TypeBuilder<GamplayUIController>& r) {
  r.base<GameplayPanels>();
  r.field("ChangeTaskBtn", &GamplayUIController::ChangeTaskBtn);
  r.field("blinkPanel", &GamplayUIController::blinkPanel);
  r.field("controlsUI", &GamplayUIController::controlsUI);
  r.field("cutterBtnAnim", &GamplayUIController::cutterBtnAnim);
  r.field("m_PlayerController", &GamplayUIController::m_PlayerController);
  r.field("m_GameController", &GamplayUIController::m_GameController);
  r.op("EnableBlinkPanel", &GamplayUIController::EnableBlinkPanel);
  r.op("CraneSliderPressed", &GamplayUIController::CraneSliderPressed);
  r.op("DrillSwitch", &GamplayUIController::DrillSwitch);
  r.op("CutterSwitch", &GamplayUIController::CutterSwitch);
}

void GamplayUIController::OnCreate() {
  if (ChangeTaskBtn) ChangeTaskBtn->SetActive(false);
}

void GamplayUIController::OnFirstFrame() {
  m_GameController = GameplayHub::Live();
  // A roster set by content survives when the hub is absent or has none, while m_GameController is
  // overwritten even with null.
  if (m_GameController && m_GameController->roster()) m_PlayerController = m_GameController->roster();
}

// With three panels and value 1, panel 1 is shown, and 0 and 2 are hidden or, without
// shouldHideOthers, left as they are. A value of 7 matches no index, so with shouldHideOthers all
// three are hidden.
void GamplayUIController::LockControls(ControlName _controlName, bool shouldHideOthers) {
  const int shown = static_cast<int>(_controlName);
  for (int i = 0; i < static_cast<int>(controlsUI.size()); ++i) {
    SceneObject* panel = controlsUI[static_cast<size_t>(i)].ControlUIObject;
    // An empty entry is skipped but keeps its place, since the position in the list is what ties a
    // panel to its ControlName.
    if (!panel) continue;
    if (i == shown) panel->SetActive(true);
    else if (shouldHideOthers) panel->SetActive(false);
  }
}

void GamplayUIController::EnableBlinkPanel() {
  if (blinkPanel) blinkPanel->EnableBlinkPanel();
}

namespace {
// The component on the roster's current vehicle's root object, or null.
template <class T>
T* OnCurrentVehicle(const PlayerController* roster) {
  SceneObject* vehicle = roster ? roster->m_player() : nullptr;
  return vehicle ? vehicle->FindComponent<T>() : nullptr;
}
}  // namespace

void GamplayUIController::CraneSliderPressed(bool isPressed) {
  // The arm is reached through the HeldArm interface, so this controller needs no knowledge of the
  // machine's type.
  if (auto* crane = OnCurrentVehicle<HeldArm>(m_PlayerController)) crane->SetArmHeld(isPressed);
}

void GamplayUIController::DrillSwitch(bool shouldTurnOn) {
  if (auto* tool = OnCurrentVehicle<ArmTool>(m_PlayerController)) tool->SetDrilling(shouldTurnOn);
}

void GamplayUIController::CutterSwitch(bool shouldTurnOn) {
  if (auto* tool = OnCurrentVehicle<ArmTool>(m_PlayerController)) tool->SetCutting(shouldTurnOn);
}

}  // namespace bw
