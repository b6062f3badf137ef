#pragma once
// Meshes: vertices with normal and texture coordinates, indexed triangles in
// sub-meshes (one material each), and bounds. Meshes come from primitives
// (box, cylinder, sphere, capsule, cone, wedge, plane, quad), from model files
// (content/models/NAME.json: several primitive parts with local transforms
// and material slots, baked into one mesh), or from code (terrain, lines).
//
// Winding: a triangle (a, b, c) faces where cross(b - a, c - a) points; the
// backend culls the other side.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Material;

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh();
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> submeshes;
  // Default material per sub-mesh (model files name them); may be shorter.
  std::vector<std::shared_ptr<Material>> defaultMaterials;
  Vec3 boundsMin{0.0f}, boundsMax{0.0f};

  // Call after changing the data: bounds are recomputed and GPU copies renewed.
  void MarkChanged();
  uint32_t version() const { return version_; }
  uint32_t id() const { return id_; }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }

  // Builders. Each appends to the last sub-mesh (one is made when there is none).
  void BeginSubMesh();
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Adds `other` transformed by `m` (normals by its inverse transpose) into
  // sub-mesh `submesh` of this mesh (made when missing).
  void Append(const Mesh& other, const Mat4& m, int submesh);

 private:
  uint32_t version_ = 1;
  uint32_t id_;
};

using MeshRef = std::shared_ptr<const Mesh>;

// Unit primitives, centred on the origin and fitting a 1x1x1 box (the capsule
// is 1 wide and 2 tall): "box", "cylinder" and "cone" along y, "sphere",
// "capsule", "wedge" (a ramp rising towards -z), "plane" (x-z, facing up) and
// "quad" (x-y, facing -z). Null for other names.
std::unique_ptr<Mesh> MakePrimitive(const std::string& name, int segments = 0);
bool IsPrimitiveName(const std::string& name);

// A shared mesh by scene-file name: a primitive or a model of content/models.
// Null with `error` set when there is no such mesh or the model file is bad.
MeshRef LoadMesh(const std::string& contentDir, const std::string& name, std::string& error);

}  // namespace bw
