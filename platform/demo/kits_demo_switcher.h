#pragma once
// For the kits' demo scene (and any test bench): hands the keyboard to one
// machine at a time and points the camera rig at it. A press of `switchKey`
// moves on to the next machine. The chosen machine's VehicleStandardInput is
// enabled and its TankController or WalkingCharacter reads the axes; every
// other machine lets go. It also puts the off-screen indicators on the
// listed targets, one style after another.
//
//   { "type": "KitsDemoSwitcher", "cameraRig": "/Main Camera",
//     "machines": [ { "machine": "/Dumper", "cameraTarget": "/Dumper/LookAt", "followDistance": 13 } ],
//     "indicators": "/Canvas/Indicators", "indicatorTargets": ["/Site/Spot0"] }
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace bw {

class CameraRig;
class OffScreenIndicator;

struct DemoMachine {
  SceneObject* machine = nullptr;
  SceneObject* cameraTarget = nullptr;  // empty: the machine itself
  float followDistance = 0.0f;         // 0 keeps the rig's distance
  static void Describe(RecordBuilder<DemoMachine>& r);
};

class KitsDemoSwitcher : public Component {
  BW_COMPONENT(KitsDemoSwitcher)
 public:
  std::vector<DemoMachine> machines;
  CameraRig* cameraRig = nullptr;
  std::string switchKey = "C";
  int current = 0;
  OffScreenIndicator* indicators = nullptr;
  std::vector<SceneObject*> indicatorTargets;

  void Select(int index);
  void Next();

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace bw
