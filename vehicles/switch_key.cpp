/*
 * Looks up the Toggle once at creation, then inverts it on a key press while it is interactable;
 * an empty key or missing toggle does nothing.
 */
#include "vehicles/switch_key.h"

#include "platform/core/field_codec.h"
#include "platform/input/input.h"
#include "platform/ui/toggle.h"

namespace bw {

BW_REGISTER_COMPONENT(SwitchKey)

void SwitchKey::Describe(TypeBuilder<SwitchKey>& r) { r.field("key", &SwitchKey::key); }

void SwitchKey::OnCreate() { toggle_ = FindComponent<Toggle>(); }

void SwitchKey::OnFrame() {
  if (toggle_ && !key.empty() && toggle_->interactableNow() && Input::KeyPressed(key)) toggle_->SetIsOn(!toggle_->isOn);
}

}  // namespace bw
