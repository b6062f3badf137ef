/*
 * Clears its object's own active flag on deactivation, so showing an ancestor again does not bring
 * it back.
 */
#include "vehicles/reset_panel.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(ResetPanel)

void ResetPanel::Describe(TypeBuilder<ResetPanel>&) {}

void ResetPanel::OnDeactivate() { sceneObject()->SetActive(false); }

}  // namespace bw
