#pragma once
// A banner on screen: a carried root built from the kit's banner prefab of
// its size. Its `body` (a rect) is placed at the requested screen position;
// `unitLabel` shows which ad unit filled it.
// The prefabs' bodies carry a ScreenCover: canvases that keep clear of
// covers (the gameplay HUD) lay out in the rest of the screen.
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/partners/ads_sdk.h"

namespace bw {

class Text;

class AdBannerStrip : public Component {
  BW_COMPONENT(AdBannerStrip)
 public:
  SceneObject* body = nullptr;
  Text* unitLabel = nullptr;
  ads::BannerPlace position = ads::BannerPlace::Top;

  void Place(ads::BannerPlace where, const std::string& unitId);
};

}  // namespace bw
