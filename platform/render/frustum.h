#pragma once
// The six planes of a view-projection matrix (GL clip conventions), for
// telling whether a sphere or a box can show up in that view.
#include "platform/core/math.h"

namespace bw {

struct Frustum {
  Vec4 planes[6];  // inside where dot(xyz, p) + w >= 0

  explicit Frustum(const Mat4& viewProj) {
    const Mat4 t = glm::transpose(viewProj);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }

  bool SeesSphere(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }

  // A world-space box: out only when it lies wholly behind one plane.
  bool SeesBox(const Vec3& lo, const Vec3& hi) const {
    for (const Vec4& p : planes) {
      const Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
      if (glm::dot(Vec3(p), far) + p.w < 0) return false;
    }
    return true;
  }

  // A triangle: out only when all three corners lie behind one plane.
  bool SeesTriangle(const Vec3& a, const Vec3& b, const Vec3& c) const {
    for (const Vec4& p : planes) {
      const Vec3 n(p);
      if (glm::dot(n, a) + p.w < 0 && glm::dot(n, b) + p.w < 0 && glm::dot(n, c) + p.w < 0) return false;
    }
    return true;
  }
};

}  // namespace bw
