#include "vehicles/gamplay_ui_controller.h"

#include "levels/game_controller.h"
#include "platform/anim/animation.h"
#include "vehicles/reset_blink.h"

namespace bw {

BW_REGISTER_COMPONENT(GamplayUIController)

void GamplayUIController::Describe(TypeBuilder<GamplayUIController>& r) {
  r.field("ChangeTaskBtn", &GamplayUIController::ChangeTaskBtn);
  r.field("blinkPanel", &GamplayUIController::blinkPanel);
  r.field("controlsUI", &GamplayUIController::controlsUI);
  r.field("cutterBtnAnim", &GamplayUIController::cutterBtnAnim);
  r.field("m_GameController", &GamplayUIController::m_GameController);
  r.op("EnableBlinkPanel", &GamplayUIController::EnableBlinkPanel);
}

void GamplayUIController::Awake() {
  if (ChangeTaskBtn) ChangeTaskBtn->SetActive(false);
}

void GamplayUIController::Start() { m_GameController = GameController::instance; }

void GamplayUIController::LockControls(ControlName _controlName, bool shouldHideOthers) {
  const int shown = static_cast<int>(_controlName);
  for (int i = 0; i < static_cast<int>(controlsUI.size()); ++i) {
    GameObject* panel = controlsUI[static_cast<size_t>(i)].ControlUIObject;
    if (!panel) continue;
    if (i == shown) panel->SetActive(true);
    else if (shouldHideOthers) panel->SetActive(false);
  }
}

void GamplayUIController::EnableBlinkPanel() {
  if (blinkPanel) blinkPanel->EnableBlinkPanel();
}

}  // namespace bw
