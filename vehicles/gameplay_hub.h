#pragma once
// The gameplay scene's hub as the vehicles and machines see it. The hub
// itself (levels/GameController) sits above them: it hands out the parts it
// holds and passes their task reports on to the level sequencing.
//
// The live hub is kept in one handle, here, because this is the lowest
// place that knows the hub: GameController::instance reads the same handle
// rather than keeping a pointer of its own, so the two names can never
// disagree. The handle is a WeakRef, so it reads null once the hub is
// destroyed, even before the hub's own OnDestroyed has let go of it.
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace bw {

class CameraRig;
class MultipleCameraAnglesUI;
class OffScreenIndicator;
class PlayerController;

class GameplayHub : public Component {
  BW_COMPONENT(GameplayHub)
 public:
  // The live gameplay scene's hub; null when there is none.
  static GameplayHub* Live() { return live_.get(); }

  // The roster of player vehicles and characters.
  virtual PlayerController* roster() const = 0;
  // Follow camera of the active vehicle.
  virtual CameraRig* followCamera() const = 0;
  virtual OffScreenIndicator* offScreenIndicator() const = 0;
  virtual MultipleCameraAnglesUI* cameraAngles() const = 0;
  // Template for the painted asphalt strips of road machines; null when the scene has none.
  virtual SceneObject* asphaltStripTemplate() const = 0;

  // Whether the scene has a level sequence to report tasks to.
  virtual bool HasLevels() const = 0;
  // The current task succeeded: it ends after `delay` seconds of game time.
  virtual void TaskComplete(float delay) = 0;
  virtual void ChangeTask() = 0;
  // The level has finished all its tasks: nothing may fail it any more.
  virtual bool LevelIsDone() const = 0;
  // The current task has reported success, or the level is over: the
  // machine in use stands still.
  virtual bool TaskIsFinished() const = 0;
  // A machine was lost (in the river): fails the level unless its last task
  // has already reported. Returns whether the level is failed.
  virtual bool FailLevel() = 0;

 protected:
  // The first hub of a scene becomes the live one; a later copy leaves it.
  void TakeLive();
  void ReleaseLive();

 private:
  static WeakRef<GameplayHub> live_;
};

}  // namespace bw
