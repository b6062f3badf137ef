/*
 * Gives the dumper its starting load once per activation, from a routine that waits until the
 * task's vehicle is ready.
 */
#include "machines/dumper_task_controller.h"

#include "machines/dumper_controller.h"
#include "platform/core/field_codec.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_config.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(DumperTaskController)

void DumperTaskController::Describe(TypeBuilder<DumperTaskController>& r) {
  r.field("maxSoilIndex", &DumperTaskController::maxSoilIndex);
}

void DumperTaskController::OnActivate() { StartRoutine(Initialize()); }

Routine DumperTaskController::Initialize() {
  co_await WaitUntilOrNow([this] { return PlayerConfig::TaskVehicleReady(*this); });
  const PlayerController* roster = GameplayHub::Live()->roster();
  DumperController* dumper = roster ? roster->FindInChildren<DumperController>(true) : nullptr;
  // The index is one below the fill level: 0 fills to 1, and -1 leaves the body empty.
  if (dumper) dumper->LockSoilInsideDumper(maxSoilIndex);
}

}  // namespace bw
