#include "platform/core/math.h"

#include <cmath>

namespace bw {

float WrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative can round up to 360
  return d;
}

Quat EulerToQuat(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, kRight());
  const Quat qy = glm::angleAxis(r.y, kUp());
  const Quat qz = glm::angleAxis(r.z, kForward());
  return qy * qx * qz;  // z applied first, then x, then y
}

// For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x,
// R[2][2] = cos y cos x, R[1][0] = cos x sin z, R[1][1] = cos x cos z
// (row, column). At x = +-90 degrees z is taken as 0.
Vec3 QuatToEuler(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  const float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.0f;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

}  // namespace bw
