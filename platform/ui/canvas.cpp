/*
 * Describes a canvas's fields, works out its scale against the reference resolution, and keeps it
 * listed with the UI system from OnActivate to OnDeactivate.
 */
#include "platform/ui/canvas.h"

#include "platform/core/field_codec.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace bw {

BW_REGISTER_COMPONENT(Canvas)

void Canvas::Describe(TypeBuilder<Canvas>& r) {
  r.field("referenceResolution", &Canvas::referenceResolution);
  r.field("scaleMode", &Canvas::scaleMode);
  r.field("match", &Canvas::match);
  r.field("drawOrder", &Canvas::drawOrder);
  r.field("keepClearOfCovers", &Canvas::keepClearOfCovers);
}

float Canvas::ScaleFor(float width, float height) const {
  const float sx = width / std::max(referenceResolution.x, 1.0f);
  const float sy = height / std::max(referenceResolution.y, 1.0f);
  if (scaleMode == CanvasScaleMode::Expand) return std::min(sx, sy);
  const float t = std::clamp(match, 0.0f, 1.0f);
  // Blends the ratios geometrically: with 2 and 0.5 at match 0.5 the logs cancel and the scale is
  // 1, where a plain average would give 1.25.
  return std::exp(std::log(sx) * (1 - t) + std::log(sy) * t);
}

void Canvas::OnActivate() {
  Widget::OnActivate();
  if (UiSystem* ui = UiSystem::Get()) ui->AddCanvas(this);
}

void Canvas::OnDeactivate() {
  if (UiSystem* ui = UiSystem::Get()) ui->RemoveCanvas(this);
  Widget::OnDeactivate();
}

}  // namespace bw
