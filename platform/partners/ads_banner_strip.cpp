/*
 * Moves a banner's body to its requested screen position. Place stores the position, writes the
 * unit id to the label, then sets the anchors and pivot of the body's LayoutRect; without such a
 * rect it stops there.
 */
#include "platform/partners/ads_banner_strip.h"

#include "platform/core/field_codec.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/text.h"

namespace bw {

BW_REGISTER_COMPONENT(AdBannerStrip)

void AdBannerStrip::Describe(TypeBuilder<AdBannerStrip>& r) {
  r.field("body", &AdBannerStrip::body);
  r.field("unitLabel", &AdBannerStrip::unitLabel);
  r.field("position", &AdBannerStrip::position);
}

namespace {
// Anchor point (and pivot) of each position, as fractions of the screen.
Vec2 AnchorOf(ads::BannerPlace p) {
  // The pivot gets the same fractions as the anchor, which keeps the body inside the edge:
  // TopRight, {1, 1}, puts its top right corner on the screen's.
  switch (p) {
    case ads::BannerPlace::Top: return {0.5f, 1.0f};
    case ads::BannerPlace::Bottom: return {0.5f, 0.0f};
    case ads::BannerPlace::TopLeft: return {0.0f, 1.0f};
    case ads::BannerPlace::TopRight: return {1.0f, 1.0f};
    case ads::BannerPlace::BottomLeft: return {0.0f, 0.0f};
    case ads::BannerPlace::BottomRight: return {1.0f, 0.0f};
    case ads::BannerPlace::Center: return {0.5f, 0.5f};
  }
  return {0.5f, 1.0f};
}
}  // namespace

void AdBannerStrip::Place(ads::BannerPlace where, const std::string& unitId) {
  position = where;
  if (unitLabel) unitLabel->text = unitId;
  LayoutRect* rect = body ? body->FindComponent<LayoutRect>() : nullptr;
  if (!rect) return;
  const Vec2 a = AnchorOf(where);
  // A strip keeps its horizontal stretch; only its vertical edge moves.
  if (rect->anchors.min.x != rect->anchors.max.x) {
    // Example: with x anchors 0 and 1, Bottom sets both y anchors to 0 and leaves the width alone.
    rect->anchors.min.y = rect->anchors.max.y = a.y;
    rect->pivot.y = a.y;
  } else {
    rect->anchors.min = rect->anchors.max = a;
    rect->pivot = a;
  }
  rect->setAnchorOffset({0.0f, 0.0f});
}

}  // namespace bw
