#pragma once
// Keeps a machine afloat: every physics step a buoyancy force at a point
// below the body, growing the deeper that point sinks below the surface;
// every frame the point rocks slowly fore and aft, and a steady push along
// the water's up direction (scaled by the frame's length, so as strong per
// second at any frame rate as at 60 frames a second).
//
//   { "type": "TankFloater", "waterLevel": 0, "floatHeight": 2, "bounceDamp": 0.05, "Water": "/River" }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class PhysicsBody;

class TankFloater : public Component {
  BW_COMPONENT(TankFloater)
 public:
  float waterLevel = 0.0f;
  // Depth below the surface of full strength; the content must give > 0.
  float floatHeight = 0.0f;
  Vec3 buoyancyCentreOffset{0.0f};  // local; its z rocks between the bounds
  float bounceDamp = 0.0f;
  float minBuoyancyCentreOffset = -0.25f;
  float maxBuoyancyCentreOffset = 0.0f;
  float direction = 0.0f;  // -1 or 1 once a bound was reached
  float floatingSpeed = 10.0f;
  PhysicsBody* _body = nullptr;
  SceneObject* Water = nullptr;

  void OnActivate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
};

}  // namespace bw
