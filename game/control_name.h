#pragma once
// The control panels of the gameplay screen. Every value but none is also the
// index of its panel in GamplayUIController::controlsUI.
#include "platform/core/registry.h"

namespace bw {

BW_DECLARE_ENUM(ControlName, (none, -1), (CarUI, 0), (VehicleUI, 1), (TankUI, 2), (PlayerUI, 3), (ScoopUI, 4),
    (LifterUI, 5), (CutterUI, 6), (ForkLifterUI, 7), (StandLifterUI, 8), (DumperUI, 9), (RoadRollerUI, 10))

// One panel of the gameplay screen. The label only documents the scene: the
// panel is chosen by its position in the list.
struct ControlScreen {
  ControlName _ControlName = ControlName::none;
  SceneObject* ControlUIObject = nullptr;

  static void Describe(RecordBuilder<ControlScreen>& r);
};

}  // namespace bw
