/*
 * Keeps the UI system's list of covers in step with which covers are active, and skips this when
 * there is no UI system.
 */
#include "platform/ui/screen_cover.h"

#include "platform/core/field_codec.h"
#include "platform/ui/ui_system.h"

namespace bw {

BW_REGISTER_COMPONENT(ScreenCover)

void ScreenCover::Describe(TypeBuilder<ScreenCover>&) {}

void ScreenCover::OnActivate() {
  Widget::OnActivate();
  if (UiSystem* ui = UiSystem::Get()) ui->AddCover(this);
}

void ScreenCover::OnDeactivate() {
  if (UiSystem* ui = UiSystem::Get()) ui->RemoveCover(this);
  Widget::OnDeactivate();
}

}  // namespace bw
