/*
 * Passes the task and level calls that arrive through GameplayHub on to the levels controller, and
 * gives fixed answers when the scene has none. OnCreate finds that controller and makes this hub
 * the live one, which GameController::instance then reads until OnDestroyed gives the place up. On
 * the first frame LockModes picks the branch of the scene to play from SceneController's mode
 * number.
 */
#include "levels/game_controller.h"

#include "flow/scene_controller.h"
#include "game/stored_keys.h"
#include "levels/bridge_controller.h"
#include "levels/levels_controller.h"
#include "levels/timer.h"
#include "platform/camera/camera_rig.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"
#include "platform/hud/off_screen_indicator.h"
#include "vehicles/multiple_camera_angles_ui.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(GameController)

// GameController is the only hub there is, so the live hub is one.
LiveGameController::operator GameController*() const { return static_cast<GameController*>(GameplayHub::Live()); }
// Converts through the operator above, so it yields null while no hub is live; test the instance
// before calling through it.
GameController* LiveGameController::operator->() const { return *this; }

void GameController::Describe(TypeBuilder<GameController>& r) {
  r.base<GameplayHub>();
  r.field("timerScript", &GameController::timerScript);
  r.field("m_playerController", &GameController::m_playerController);
  r.field("cameraController", &GameController::cameraController);
  r.field("m_OffScreenIndicator", &GameController::m_OffScreenIndicator);
  r.field("m_multipleCameraAngles", &GameController::m_multipleCameraAngles);
  r.field("m_levelController", &GameController::m_levelController);
  r.field("asphaltRoadLineRenderer", &GameController::asphaltRoadLineRenderer);
  r.field("bridgeControllers", &GameController::bridgeControllers);
  r.op("LockModes", &GameController::LockModes);
}

// The lookup comes before TakeLive, so whoever reaches the live hub finds m_levelController
// already set.
void GameController::OnCreate() {
  m_levelController = sceneObject()->FindInChildren<LevelsController>(true);
  TakeLive();
}

void GameController::OnDestroyed() { ReleaseLive(); }

void GameController::TaskComplete(float delay) {
  if (m_levelController) m_levelController->TaskComplete(delay);
}

void GameController::ChangeTask() {
  if (m_levelController) m_levelController->ChangeTask();
}

// Without a levels controller nothing ever counts as done or finished.
bool GameController::LevelIsDone() const { return m_levelController && m_levelController->LevelIsDone(); }

bool GameController::TaskIsFinished() const { return m_levelController && m_levelController->TaskIsFinished(); }

// Without a level sequence (a showroom) a fall still ends the run.
bool GameController::FailLevel() { return !m_levelController || m_levelController->LevelFail(); }

// The hub's object comes alive before the levels below it, so this runs
// before the levels controller copies the current level.
void GameController::OnFirstFrame() { LockModes(); }

// Without a scene controller the mode is 0. A child's index is its mode number: with three
// children, mode 1 leaves them off, on, off. A number past the last child switches them all off.
void GameController::LockModes() {
  SceneController* scenes = SceneController::instance;
  const int mode = scenes ? scenes->modeNumber : 0;
  if (mode == 1) {
    Prefs::WriteInt(StoredKeys::ModeUnlocked, 0);
    if (scenes) scenes->currentLevel = 1;
  }
  SceneObject* self = sceneObject();
  for (int i = 0; i < self->childCount(); ++i) self->child(i)->SetActive(i == mode);
}

}  // namespace bw
