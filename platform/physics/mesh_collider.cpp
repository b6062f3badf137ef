/*
 * Builds Bullet shapes from a point list, either the collider's own or one generated for a named
 * primitive. Shape building and the local box both take their points from hullPoints(), which
 * generates a primitive once and caches it; the volume estimate follows from the box. Convex
 * colliders become a hull, others a triangle mesh that the collider must keep alive. Change
 * detection compares the public fields with a remembered snapshot, using a hash for the arrays.
 */
#include "platform/physics/mesh_collider.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_access.h"

namespace bw {

BW_REGISTER_COMPONENT(MeshCollider)
void MeshCollider::Describe(TypeBuilder<MeshCollider>& r) {
  r.base<Collider>();
  r.field("convex", &MeshCollider::convex);
  r.field("primitive", &MeshCollider::primitive);
  r.field("points", &MeshCollider::points);
  r.field("triangles", &MeshCollider::triangles);
}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

namespace {

constexpr float kPi = 3.14159265f;

// Rings of points around the y axis from y0 to y1 (radius r), for round primitives.
void AddRing(std::vector<Vec3>& out, float y, float r, int segments) {
  // The angle stops one step short of a full turn, so the first point isn't repeated: 12 segments
  // stand 30 degrees apart.
  for (int i = 0; i < segments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    out.emplace_back(r * PortableCos(a), y, r * PortableSin(a));
  }
}

// Points of the unit primitives (the renderer's sizes): cube 1, sphere
// diameter 1, cylinder and capsule diameter 1 and height 2, plane 10 x 10,
// quad 1 x 1 facing -z.
bool PrimitivePoints(const std::string& name, std::vector<Vec3>& out) {
  out.clear();
  if (name == "cube") {
    // The three low bits of i pick the signs of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) out.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
  } else if (name == "sphere") {
    out.emplace_back(0.0f, 0.5f, 0.0f);
    out.emplace_back(0.0f, -0.5f, 0.0f);
    // Five rings 30 degrees apart; the poles were added singly because a ring there would shrink
    // to one point. Ring 3 is the equator, at y 0 with radius 0.5.
    for (int ring = 1; ring < 6; ++ring) {
      const float t = kPi * static_cast<float>(ring) / 6.0f;
      AddRing(out, 0.5f * PortableCos(t), 0.5f * PortableSin(t), 12);
    }
  } else if (name == "cylinder") {
    AddRing(out, 1.0f, 0.5f, 16);
    AddRing(out, -1.0f, 0.5f, 16);
  } else if (name == "capsule") {
    out.emplace_back(0.0f, 1.0f, 0.0f);
    out.emplace_back(0.0f, -1.0f, 0.0f);
    // Each pass adds a ring to both caps, at 30, 60 and 90 degrees from the pole. The last pair,
    // at y 0.5 and -0.5 with full radius, bounds the straight side.
    for (int ring = 1; ring <= 3; ++ring) {
      const float t = 0.5f * kPi * static_cast<float>(ring) / 3.0f;
      AddRing(out, 0.5f + 0.5f * PortableCos(t), 0.5f * PortableSin(t), 12);
      AddRing(out, -0.5f - 0.5f * PortableCos(t), 0.5f * PortableSin(t), 12);
    }
  } else if (name == "plane") {
    for (int i = 0; i < 4; ++i) out.emplace_back((i & 1) ? 5.0f : -5.0f, 0.0f, (i & 2) ? 5.0f : -5.0f);
  } else if (name == "quad") {
    for (int i = 0; i < 4; ++i) out.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, 0.0f);
  } else {
    // `out` is already cleared, so an unknown name leaves no points and BuildShape returns no
    // shape.
    return false;
  }
  return true;
}

// A cheap fingerprint of the point and index arrays: replacing or
// resizing them, or moving their ends, counts as a change.
size_t Fingerprint(const std::vector<Vec3>& points, const std::vector<int>& triangles) {
  size_t h = points.size() * 1000003u + triangles.size();
  auto mix = [&h](float f) {
    uint32_t bits;
    // Copies the float's bits, so the comparison is exact; even 0.0 and -0.0 differ.
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  // Reads only the end points and, below, the last index, so the cost doesn't grow with the mesh.
  if (!points.empty()) {
    for (int i = 0; i < 3; ++i) mix(points.front()[i]);
    for (int i = 0; i < 3; ++i) mix(points.back()[i]);
  }
  if (!triangles.empty()) h = (h ^ static_cast<size_t>(triangles.back())) * 1099511628211ull;
  return h;
}

}  // namespace

const std::vector<Vec3>& MeshCollider::hullPoints() const {
  if (primitive.empty()) return points;
  if (primitiveBuiltFor_ != primitive) {
    if (!PrimitivePoints(primitive, primitivePoints_))
      Log::Error(sceneObject()->path() + ": MeshCollider: unknown primitive '" + primitive + "'");
    // Stored even after a failure, so an unknown name is logged once and not on every call.
    primitiveBuiltFor_ = primitive;
  }
  return primitivePoints_;
}

ShapeBuild MeshCollider::BuildShape(const Vec3& scale) const {
  const std::vector<Vec3>& pts = hullPoints();
  if (pts.empty()) return {};
  if (convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounding box update, which is done once after the loop. Scale is
    // baked into the points here.
    for (const Vec3& p : pts) hull->addPoint(ToBt(p * scale), false);
    hull->recalcLocalAabb();
    // Reduces the points to the hull's own vertices, so inner points cost nothing in collision
    // tests.
    hull->optimizeConvexHull();
    return {std::move(hull), Vec3(0.0f)};
  }
  // Primitives supply points but no triangle indices, so they can only be convex.
  if (!primitive.empty() || triangles.size() < 3) {
    Log::Error(sceneObject()->path() + ": MeshCollider: a non-convex mesh needs points and triangles");
    return {};
  }
  // Bullet's triangle shape refers to this mesh without copying it, so the collider owns it in a
  // member.
  triangles_ = std::make_unique<btTriangleMesh>();
  const int count = static_cast<int>(pts.size());
  // Leftover indices are ignored: 7 of them make two triangles.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    // One bad index abandons the whole shape, not just its triangle.
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      Log::Error(sceneObject()->path() + ": MeshCollider: triangle index out of range");
      return {};
    }
    triangles_->addTriangle(ToBt(pts[static_cast<size_t>(a)] * scale), ToBt(pts[static_cast<size_t>(b)] * scale),
                            ToBt(pts[static_cast<size_t>(c)] * scale));
  }
  return {std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true), Vec3(0.0f)};
}

void MeshCollider::LocalBox(Vec3& min, Vec3& max) const {
  const std::vector<Vec3>& pts = hullPoints();
  if (pts.empty()) {
    min = max = Vec3(0.0f);
    return;
  }
  // Starting from a real point keeps the origin out of the box: x values 2 and 5 span 2 to 5, not
  // 0 to 5.
  min = max = pts.front();
  for (const Vec3& p : pts) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

bool MeshCollider::ShapeFieldsChanged(bool remember) {
  const size_t print = Fingerprint(points, triangles);
  // The first call reports a change even with default fields, since nothing has been built yet.
  // Without `remember` the snapshot stays, so a change keeps being reported.
  const bool changed = !built_ || convex != builtConvex_ || primitive != builtPrimitive_ || print != builtPointsHash_;
  if (remember) {
    built_ = true;
    builtConvex_ = convex;
    builtPrimitive_ = primitive;
    builtPointsHash_ = print;
  }
  return changed;
}

float MeshCollider::LocalVolume() const {
  Vec3 lo, hi;
  LocalBox(lo, hi);
  const Vec3 s = hi - lo;
  // This is the box's volume, not the hull's. The floor keeps flat shapes above zero: the 10 x 10
  // plane counts as 10 * 0.001 * 10 = 0.1.
  return std::max(s.x, 1e-3f) * std::max(s.y, 1e-3f) * std::max(s.z, 1e-3f);
}

}  // namespace bw
