#pragma once
// The sun and the look of the sky. A scene has one directional Light (the
// sun: it shines along its object's forward axis) and at most one
// SceneLighting (ambient light, sky colours, fog, shadow range). Without
// them a clear midday sky is used.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Light : public Component {
  BW_COMPONENT(Light)
 public:
  Vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 1.0f;  // 0 no darkening .. 1 full

  static Light* sun();
  void OnActivate() override;
  void OnDeactivate() override;
};

class SceneLighting : public Component {
  BW_COMPONENT(SceneLighting)
 public:
  Vec4 ambientSky{0.62f, 0.72f, 0.86f, 1.0f};
  Vec4 ambientGround{0.42f, 0.38f, 0.32f, 1.0f};
  float ambientIntensity = 0.4f;
  Vec4 skyTop{0.24f, 0.5f, 0.86f, 1.0f};
  Vec4 skyHorizon{0.72f, 0.84f, 0.95f, 1.0f};
  Vec4 skyGround{0.55f, 0.6f, 0.62f, 1.0f};
  float sunSize = 1.2f;  // degrees of the sun disc
  bool fog = true;
  Vec4 fogColor{0.72f, 0.84f, 0.95f, 1.0f};
  float fogStart = 60.0f;
  float fogEnd = 400.0f;
  float shadowDistance = 70.0f;  // shadows are drawn this far from the camera

  static const SceneLighting& current();  // the scene's, or the defaults
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace bw
