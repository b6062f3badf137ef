/*
 * Tracks the active cameras in the shared render state and converts between world space, the 0..1
 * viewport and screen pixels. The matrices are worked out on each call from the object's pose, the
 * lens fields and the screen size, so a change needs no refresh. World points pass through clip
 * space to the viewport, then to pixels; the ray methods undo those steps with the inverse matrix.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/render/render_state.h"
#include "platform/render/screen.h"

namespace bw {

BW_REGISTER_COMPONENT(Camera)

namespace {
std::vector<Camera*>& Cameras() { return TheRenderState().cameras; }
}  // namespace

void Camera::Describe(TypeBuilder<Camera>& r) {
  r.field("fieldOfView", &Camera::fieldOfView);
  r.field("nearClipPlane", &Camera::nearClipPlane);
  r.field("farClipPlane", &Camera::farClipPlane);
}

void Camera::OnActivate() { Cameras().push_back(this); }
void Camera::OnDeactivate() {
  auto& c = Cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// A tagged camera wins wherever it stands in the list; otherwise the one active longest is used.
// Null when no camera is active.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Cameras()) {
    if (c->sceneObject()->HasTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Mat4 Camera::viewMatrix() const {
  // Our axes are x right, y up, z forward; GL eye space looks down -z.
  const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), sceneObject()->position()) * glm::mat4_cast(sceneObject()->rotation());
  // The flip must come after the inverse, in the camera's own axes: a point 5 units ahead has z 5
  // there and -5 in eye space.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
  // The limits keep the matrix finite: equal planes would divide by zero. Near 0.3 with far 0.1
  // gives a far plane of 0.3003.
  const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
  const float nearP = std::max(nearClipPlane, 1e-4f);
  const float farP = std::max(farClipPlane, nearP * 1.001f);
  return glm::perspective(glm::radians(fov), aspect(), nearP, farP);
}

Vec3 Camera::WorldToViewport(const Vec3& world) const {
  const Vec4 clip = viewProjection() * Vec4(world, 1.0f);
  // w is zero level with the camera. Behind it w is negative, which mirrors x and y, so check the
  // returned depth before using them.
  const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  const Vec3 ndc = Vec3(clip) / w;
  const float depth = glm::dot(world - sceneObject()->position(), sceneObject()->forward());
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

Vec3 Camera::WorldToScreen(const Vec3& world) const {
  const Vec3 v = WorldToViewport(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Ray Camera::RayFromViewport(const Vec2& viewport) const {
  const Mat4 inv = glm::inverse(viewProjection());
  const Vec2 ndc = viewport * 2.0f - 1.0f;
  Vec4 nearP = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farP = inv * Vec4(ndc, 1.0f, 1.0f);
  // Dividing by w undoes the perspective. The ray starts on the near plane, not at the eye.
  nearP /= nearP.w;
  farP /= farP.w;
  return {Vec3(nearP), glm::normalize(Vec3(farP - nearP))};
}

Ray Camera::RayFromScreen(const Vec2& screen) const {
  return RayFromViewport({screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height())});
}

Vec3 Camera::ScreenToWorld(const Vec3& screen) const {
  const Ray ray = RayFromScreen(Vec2(screen));
  // The ray's length to the plane `screen.z` in front of the camera.
  const float along = glm::dot(ray.direction, sceneObject()->forward());
  const Vec3 eye = sceneObject()->position();
  // A slanted ray must run further to reach the same depth: 60 degrees off forward, `along` is 0.5
  // and depth 10 takes 20 units.
  return eye + ray.direction * (screen.z / std::max(along, 1e-6f));
}

}  // namespace bw
