/*
 * Registers a component type that describes no fields or operations.
 */
#include "vehicles/open_world_controller.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(OpenWorldController)

void OpenWorldController::Describe(TypeBuilder<OpenWorldController>&) {}

}  // namespace bw
