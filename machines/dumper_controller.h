#pragma once
// On the dumper truck's root object, beside its OffScreenPointerItem. While
// the excavator loads it, the loading area on its body (a trigger tagged
// "DumperStonesArea") is open and a pointer shows where the dumper stands.
// A dumper task starts it with a given load in the body.
//
//   { "type": "DumperController", "DumperStonesArea": "./Bed/StonesArea" }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class DumperAnimationController;

class DumperController : public Component {
  BW_COMPONENT(DumperController)
 public:
  SceneObject* DumperStonesArea = nullptr;

  // false opens the loading area and shows the pointer; true hides both.
  void SetTaskType(bool _isPickingTask);
  // The load in the body: fill level maxIndex + 1 (-1 is empty).
  void LockSoilInsideDumper(int maxIndex);
  // The fill level now; 0 without a load object.
  float Load() const;

  void OnCreate() override;

 private:
  SceneObject* SoilInsideDumper = nullptr;
  DumperAnimationController* dumperAnimationController = nullptr;
};

}  // namespace bw
