#include "platform/ui/clip_to_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(ClipToRect)

void ClipToRect::Describe(TypeBuilder<ClipToRect>& r) {
  r.field("area", &ClipToRect::area);
  r.field("cornerRadius", &ClipToRect::cornerRadius);
  r.field("inset", &ClipToRect::inset);
}

namespace {
// The node's rect (shrunk by `inset` units) as whole screen pixels.
UiClip ScreenBox(const UiNode& n, float inset) {
  Vec2 lo(1e9f), hi(-1e9f);
  const Vec2 corners[] = {{n.min.x + inset, n.min.y + inset}, {n.max.x - inset, n.min.y + inset},
                          {n.min.x + inset, n.max.y - inset}, {n.max.x - inset, n.max.y - inset}};
  for (const Vec2& c : corners) {
    const glm::vec3 p = n.toScreen * glm::vec3(c, 1.0f);
    lo = glm::min(lo, Vec2(p.x, p.y));
    hi = glm::max(hi, Vec2(p.x, p.y));
  }
  UiClip clip;
  clip.enabled = true;
  clip.x = static_cast<int>(std::lround(lo.x));
  clip.y = static_cast<int>(std::lround(lo.y));
  clip.width = std::max(0, static_cast<int>(std::lround(hi.x)) - clip.x);
  clip.height = std::max(0, static_cast<int>(std::lround(hi.y)) - clip.y);
  return clip;
}

UiClip Intersect(const UiClip& inner, const UiClip& outer) {
  if (!outer.enabled) return inner;
  UiClip c = inner;
  c.x = std::max(inner.x, outer.x);
  c.y = std::max(inner.y, outer.y);
  c.width = std::max(0, std::min(inner.x + inner.width, outer.x + outer.width) - c.x);
  c.height = std::max(0, std::min(inner.y + inner.height, outer.y + outer.height) - c.y);
  return c;
}
}  // namespace

UiClip ClipToRect::ClipFor(const UiNode& self, const UiClip& outer) const {
  if (!enabled()) return outer;
  // The area is laid out before this object when it comes earlier in the
  // hierarchy (a backdrop behind the row); otherwise the own rect serves.
  const Widget* other = area ? area->FindComponent<Widget>() : nullptr;
  const UiNode* box = other && other->node() ? other->node() : &self;
  UiClip clip = ScreenBox(*box, inset);
  clip.radius = std::max(0.0f, cornerRadius - inset) * box->pixelsPerUnit();
  return Intersect(clip, outer);
}

}  // namespace bw
