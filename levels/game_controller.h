#pragma once
// The hub of the gameplay scene: other gameplay components reach the timer,
// the follow camera, the off-screen indicators, the level sequencing and the
// road strip template, the roster, the camera switcher and the bridges
// through its instance; the vehicles and machines, below this folder,
// through GameplayHub. Its object has one child per game mode, in mode
// order; only the current mode's child is active.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

class BridgeController;
class CameraRig;
class LevelsController;
class MultipleCameraAnglesUI;
class OffScreenIndicator;
class PlayerController;
class Timer;

class GameController;

// Reads as a GameController pointer: the hub of the live gameplay scene, or
// null. It keeps nothing itself; it reads GameplayHub's one handle (see
// vehicles/gameplay_hub.h for why the handle lives there).
struct LiveGameController {
  operator GameController*() const;  // NOLINT: implicit on purpose, like a pointer
  GameController* operator->() const;
};

class GameController final : public GameplayHub {
  BW_COMPONENT(GameController)
 public:
  // The hub of the live gameplay scene; null when there is none.
  static constexpr LiveGameController instance{};

  Timer* timerScript = nullptr;
  // The roster of player vehicles and characters.
  PlayerController* m_playerController = nullptr;
  // Follow camera of the active vehicle.
  CameraRig* cameraController = nullptr;
  // Screen-edge pointers to targets off screen.
  OffScreenIndicator* m_OffScreenIndicator = nullptr;
  // Steps the follow camera through the current vehicle's views.
  MultipleCameraAnglesUI* m_multipleCameraAngles = nullptr;
  // The first levels controller among the descendants, inactive ones too.
  LevelsController* m_levelController = nullptr;
  // Template for the painted asphalt strips of road machines.
  SceneObject* asphaltRoadLineRenderer = nullptr;
  // The bridges under construction; tasks name them by index.
  std::vector<BridgeController*> bridgeControllers;

  // Mode 1 always plays level 1. Then only the mode's root stays active.
  void LockModes();

  PlayerController* roster() const override { return m_playerController; }
  CameraRig* followCamera() const override { return cameraController; }
  OffScreenIndicator* offScreenIndicator() const override { return m_OffScreenIndicator; }
  MultipleCameraAnglesUI* cameraAngles() const override { return m_multipleCameraAngles; }
  SceneObject* asphaltStripTemplate() const override { return asphaltRoadLineRenderer; }
  bool HasLevels() const override { return m_levelController != nullptr; }
  void TaskComplete(float delay) override;
  void ChangeTask() override;
  bool LevelIsDone() const override;
  bool TaskIsFinished() const override;
  bool FailLevel() override;

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;
};

}  // namespace bw
