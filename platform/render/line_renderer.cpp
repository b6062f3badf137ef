/*
 * Turns a list of points into a flat strip mesh, with two vertices per point and two triangles per
 * segment. Asking for the mesh first works out which way the strip should face and then refills
 * the mesh if its stored inputs differ. The draw matrix must match the space of the points, so it
 * is identity for world points and the object's transform otherwise.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/field_codec.h"
#include "platform/render/camera.h"

namespace bw {

BW_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::Describe(TypeBuilder<LineRenderer>& r) {
  r.base<Renderer>();
  r.field("positions", &LineRenderer::positions);
  r.field("widthMultiplier", &LineRenderer::widthMultiplier);
  r.field("useWorldSpace", &LineRenderer::useWorldSpace);
  r.field("alignment", &LineRenderer::alignment);
  r.field("normal", &LineRenderer::normal);
  r.field("textureMode", &LineRenderer::textureMode);
  r.field("surfaceOffset", &LineRenderer::surfaceOffset);
}

// A negative count empties the list, and added points start at the origin.
void LineRenderer::setPointCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count)), Vec3(0.0f)); }

// An index out of range is ignored; this does not grow the list.
void LineRenderer::SetPosition(int index, const Vec3& p) {
  if (index >= 0 && index < pointCount()) positions[static_cast<size_t>(index)] = p;
}

Mat4 LineRenderer::drawMatrix() const { return useWorldSpace ? Mat4(1.0f) : sceneObject()->localToWorld(); }

const MeshRef& LineRenderer::drawMesh() {
  Rebuild();
  return meshRef_;
}

void LineRenderer::Rebuild() {
  // The direction the strip faces, in the space of its points.
  Vec3 facing = normal;
  if (alignment == LineAlignment::TransformZ) {
    facing = -sceneObject()->forward();
    // World directions are brought into the object's space here because the draw matrix will
    // rotate them back.
    if (!useWorldSpace) facing = sceneObject()->WorldToLocalDir(facing);
  } else if (alignment == LineAlignment::View) {
    Camera* cam = Camera::main();
    // Uses the camera's view direction, not its position, so one facing serves the whole strip.
    facing = cam ? -cam->sceneObject()->forward() : Vec3(0, 0, -1);
    if (!useWorldSpace) facing = sceneObject()->WorldToLocalDir(facing);
  }
  // A zero vector cannot be normalised, so it falls back to up.
  if (glm::length(facing) < 1e-6f) facing = Vec3(0, 1, 0);
  facing = glm::normalize(facing);
  const bool same = mesh_ && builtPositions_ == positions && builtWidth_ == widthMultiplier && builtFacing_ == facing;
  if (same) return;
  // The mesh object is made once and refilled later, so references handed out earlier stay valid.
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "line";
    meshRef_ = mesh_;
  }
  builtPositions_ = positions;
  builtWidth_ = widthMultiplier;
  builtFacing_ = facing;

  Mesh& m = *mesh_;
  m.vertices.clear();
  m.indices.clear();
  m.submeshes.clear();
  const size_t n = positions.size();
  if (n >= 2) {
    float total = 0;
    for (size_t i = 1; i < n; ++i) total += glm::length(positions[i] - positions[i - 1]);
    const float half = widthMultiplier * 0.5f;
    float along = 0;
    Vec3 lastSide(1, 0, 0);
    for (size_t i = 0; i < n; ++i) {
      if (i > 0) along += glm::length(positions[i] - positions[i - 1]);
      // The direction at a point runs from its previous to its next neighbour; the ends use
      // themselves for the missing one. At a right-angle bend between equal segments the side is
      // turned 45 degrees, so the strip narrows to about 0.71 of its width there.
      const Vec3 a = positions[i > 0 ? i - 1 : 0], b = positions[i + 1 < n ? i + 1 : n - 1];
      Vec3 side = glm::cross(facing, b - a);
      // Repeated points, or a line running along the facing, give no side, so the previous one is
      // reused.
      side = glm::length(side) > 1e-6f ? glm::normalize(side) : lastSide;
      lastSide = side;
      // For points at 0, 1 and 4 along a line, Tile gives u = 0, 1, 4 and Stretch gives 0, 0.25,
      // 1. A total of zero would otherwise divide by zero.
      const float u = textureMode == LineTextureMode::Tile ? along : (total > 0 ? along / total : 0.0f);
      const Vec3 p = positions[i] + facing * surfaceOffset;
      m.vertices.push_back({p - side * half, facing, {u, 0.0f}});
      m.vertices.push_back({p + side * half, facing, {u, 1.0f}});
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
      const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
      // Keep both triangles facing `facing`.
      const Vec3 pa = m.vertices[a].position, pc = m.vertices[c].position, pd = m.vertices[d].position;
      // A sharp fold can reverse a segment's winding. The lit shader flips normals on back faces,
      // so the order matters even though the strip is two-sided.
      if (glm::dot(glm::cross(pc - pa, pd - pa), facing) >= 0) {
        m.AddTriangle(a, c, d);
        m.AddTriangle(a, d, b);
      } else {
        m.AddTriangle(a, d, c);
        m.AddTriangle(a, b, d);
      }
    }
  }
  m.MarkChanged();
}

}  // namespace bw
