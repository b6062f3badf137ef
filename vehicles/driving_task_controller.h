#pragma once
// On driving tasks, beside the PlayerConfig: once the vehicle is set up it
// either frees the vehicle's rigid body, or holds it fixed and switches to
// the vehicle's second camera view.
//
//   { "type": "DrivingTaskController", "shouldMove": false }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class PlayerController;

class DrivingTaskController : public Component {
  BW_COMPONENT(DrivingTaskController)
 public:
  PlayerController* m_PlayerController = nullptr;
  bool shouldMove = true;

  void OnActivate() override;

 private:
  Routine Initialize();
};

}  // namespace bw
