#include "vehicles/open_world_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(OpenWorldController)

void OpenWorldController::Describe(TypeBuilder<OpenWorldController>&) {}

}  // namespace bw
