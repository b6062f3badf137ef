#pragma once
// The camera the scene is seen through. The main camera is the enabled
// Camera on an object tagged "MainCamera", else the first enabled Camera.
// Screen points are pixels from the bottom left (see Screen); z of a screen
// point is the distance in front of the camera, in world units.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
  BW_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  static Camera* main();

  float aspect() const;
  Mat4 viewMatrix() const;        // world to eye space (GL conventions)
  Mat4 projectionMatrix() const;  // for the current screen's aspect
  Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

  Vec3 WorldToScreen(const Vec3& world) const;
  Vec3 WorldToViewport(const Vec3& world) const;  // x, y in 0..1 on screen
  Ray RayFromScreen(const Vec2& screen) const;
  Ray RayFromViewport(const Vec2& viewport) const;
  Vec3 ScreenToWorld(const Vec3& screen) const;  // z: distance in front

  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace bw
