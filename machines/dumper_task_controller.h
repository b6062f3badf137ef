#pragma once
// On a dumper task's object, beside its PlayerConfig: once the task's
// vehicle is set up, the dumper starts the task with this load in its body.
//
//   { "type": "DumperTaskController", "maxSoilIndex": 0 }   // fill level 1
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class DumperTaskController : public Component {
  BW_COMPONENT(DumperTaskController)
 public:
  // The fill level to start with, less one (-1: empty).
  int maxSoilIndex = -1;

  void OnActivate() override;

 private:
  Routine Initialize();
};

}  // namespace bw
