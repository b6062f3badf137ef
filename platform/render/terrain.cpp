#include "platform/render/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/height_grid.h"
#include "platform/core/json_file.h"
#include "platform/core/noise.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"

namespace bw {

BW_REGISTER_COMPONENT(Terrain)

void Terrain::Describe(TypeBuilder<Terrain>& r) {
  r.base<Renderer>();
  r.field("size", &Terrain::size);
  r.field("resolution", &Terrain::resolution);
  r.field("seed", &Terrain::seed);
  r.field("flatRadius", &Terrain::flatRadius);
  r.field("bumpHeight", &Terrain::bumpHeight);
  r.field("textureSize", &Terrain::textureSize);
  r.field("heightmap", &Terrain::heightmap);
}

void Terrain::LoadGrid() const {
  gridLoaded_ = true;
  loadedHeightmap_ = heightmap;
  std::string error;
  if (!StaysInContent(heightmap)) App::RefuseContent("heightmap '" + heightmap + "' is outside the content folder");
  else if (!grid_.Read(App::ContentPath(heightmap), error)) App::RefuseContent(error);
}

// The collider's surface: each cell is split along the diagonal from its
// (+x, -z) corner to its (-x, +z) corner, and heights are planar per triangle.
float Terrain::GridHeight(float x, float z) const {
  if (!gridLoaded_ || loadedHeightmap_ != heightmap) LoadGrid();
  return grid_.Sample(x / std::max(size.x, 1e-6f), z / std::max(size.z, 1e-6f)) * size.y;
}

float Terrain::LocalHeight(float x, float z) const {
  if (!heightmap.empty()) return GridHeight(x, z);
  const float halfX = size.x * 0.5f, halfZ = size.z * 0.5f;
  const float dist = std::sqrt(x * x + z * z);
  const float edge = std::max(std::min(halfX, halfZ), flatRadius + 1.0f);
  const float t = std::clamp((dist - flatRadius) / (edge - flatRadius), 0.0f, 1.0f);
  const float rise = t * t * (3 - 2 * t);
  const float hills = size.y * rise * (0.45f + 0.55f * Fbm(x / 60.0f, z / 60.0f, seed));
  const float bumps = bumpHeight * (Fbm(x / 6.0f, z / 6.0f, seed + 7) - 0.5f) * 2.0f;
  return hills + bumps;
}

float Terrain::SampleHeight(const Vec3& world) const {
  const Vec3 local = sceneObject()->WorldToLocalPoint(world);
  return sceneObject()->LocalToWorldPoint(Vec3(local.x, LocalHeight(local.x, local.z), local.z)).y;
}

const MeshRef& Terrain::drawMesh() {
  const bool same = mesh_ && builtSize_ == size && builtResolution_ == resolution && builtSeed_ == seed &&
                    builtFlat_ == flatRadius && builtBump_ == bumpHeight && builtTexture_ == textureSize &&
                    builtHeightmap_ == heightmap;
  if (!same) Build();
  return meshRef_;
}

void Terrain::Build() {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "terrain";
    meshRef_ = mesh_;
  }
  builtSize_ = size;
  builtResolution_ = resolution;
  builtSeed_ = seed;
  builtFlat_ = flatRadius;
  builtBump_ = bumpHeight;
  builtTexture_ = textureSize;
  builtHeightmap_ = heightmap;
  if (!heightmap.empty()) {
    BuildFromGrid();
    return;
  }
  Mesh& m = *mesh_;
  m.vertices.clear();
  m.indices.clear();
  m.submeshes.clear();
  const int n = std::clamp(resolution, 2, 1025);
  const float stepX = size.x / static_cast<float>(n - 1), stepZ = size.z / static_cast<float>(n - 1);
  const float x0 = -size.x * 0.5f, z0 = -size.z * 0.5f;
  const float uvScale = 1.0f / std::max(textureSize, 0.01f);
  m.vertices.reserve(static_cast<size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = x0 + stepX * static_cast<float>(i), z = z0 + stepZ * static_cast<float>(j);
      const float h = LocalHeight(x, z);
      const float hx = LocalHeight(x + stepX * 0.5f, z) - LocalHeight(x - stepX * 0.5f, z);
      const float hz = LocalHeight(x, z + stepZ * 0.5f) - LocalHeight(x, z - stepZ * 0.5f);
      const Vec3 normal = glm::normalize(Vec3(-hx / stepX, 1.0f, -hz / stepZ));
      m.vertices.push_back({{x, h, z}, normal, {x * uvScale, z * uvScale}});
    }
  m.BeginSubMesh();
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const uint32_t a = static_cast<uint32_t>(j * n + i), b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
      // Faces up: cross(b - a, c - a) points +y for x right, z forward.
      m.AddTriangle(a, c, b);
      m.AddTriangle(b, c, d);
    }
  m.MarkChanged();
}

Vec3 Terrain::GridNormal(int i, int j) const {
  auto at = [this](int c, int r) {
    c = std::clamp(c, 0, grid_.columns - 1);
    r = std::clamp(r, 0, grid_.rows - 1);
    return grid_.at(c, r) * size.y;
  };
  const float stepX = size.x / static_cast<float>(grid_.columns - 1), stepZ = size.z / static_cast<float>(grid_.rows - 1);
  const float dx = (at(i + 1, j) - at(i - 1, j)) / (2 * stepX), dz = (at(i, j + 1) - at(i, j - 1)) / (2 * stepZ);
  return glm::normalize(Vec3(-dx, 1.0f, -dz));
}

// A cell is flat when its corners share one height and so do their
// neighbours, so their normals point straight up.
bool Terrain::FlatCell(int i, int j) const {
  const int cols = grid_.columns, rows = grid_.rows;
  auto at = [&](int c, int r) {
    return grid_.at(std::clamp(c, 0, cols - 1), std::clamp(r, 0, rows - 1));
  };
  const float h = at(i, j);
  for (int dj = -1; dj <= 2; ++dj)
    for (int di = -1; di <= 2; ++di)
      if (((di != -1 && di != 2) || (dj != -1 && dj != 2)) && at(i + di, j + dj) != h) return false;
  return true;
}

// Flat ground is drawn in rectangles of cells, each fanned from its centre to
// every grid vertex on its rim: far fewer triangles than two per cell, and
// no vertex of a neighbouring cell lies on a long edge, so no cracks.
void Terrain::AddFlatPatch(Mesh& m, int i0, int j0, std::vector<uint8_t>& merged) const {
  constexpr int kMaxCells = 24;
  const int cols = grid_.columns, rows = grid_.rows;
  const float h = grid_.at(i0, j0);
  const int zone = grid_.zones[static_cast<size_t>(j0 * (cols - 1) + i0)];
  auto joins = [&](int i, int j) {
    const size_t cell = static_cast<size_t>(j * (cols - 1) + i);
    return !merged[cell] && grid_.zones[cell] == zone && grid_.at(i, j) == h && FlatCell(i, j);
  };
  int i1 = i0 + 1;
  while (i1 < cols - 1 && i1 - i0 < kMaxCells && joins(i1, j0)) ++i1;
  int j1 = j0 + 1;
  for (; j1 < rows - 1 && j1 - j0 < kMaxCells; ++j1) {
    bool rowJoins = true;
    for (int i = i0; i < i1 && rowJoins; ++i) rowJoins = joins(i, j1);
    if (!rowJoins) break;
  }
  for (int j = j0; j < j1; ++j)
    for (int i = i0; i < i1; ++i) merged[static_cast<size_t>(j * (cols - 1) + i)] = 1;

  const float stepX = size.x / static_cast<float>(cols - 1), stepZ = size.z / static_cast<float>(rows - 1);
  const float uvScale = 1.0f / std::max(textureSize, 0.01f);
  const float cx = stepX * static_cast<float>(i0 + i1) * 0.5f, cz = stepZ * static_cast<float>(j0 + j1) * 0.5f;
  const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{cx, h * size.y, cz}, {0.0f, 1.0f, 0.0f}, {cx * uvScale, cz * uvScale}});
  auto index = [cols](int i, int j) { return static_cast<uint32_t>(j * cols + i); };
  // The rim counter-clockwise seen from above: -z edge, +x edge, +z edge, -x edge.
  auto fan = [&](uint32_t from, uint32_t to) { m.AddTriangle(centre, to, from); };
  for (int i = i0; i < i1; ++i) fan(index(i, j0), index(i + 1, j0));
  for (int j = j0; j < j1; ++j) fan(index(i1, j), index(i1, j + 1));
  for (int i = i1; i > i0; --i) fan(index(i, j1), index(i - 1, j1));
  for (int j = j1; j > j0; --j) fan(index(i0, j), index(i0, j - 1));
}

void Terrain::BuildFromGrid() {
  if (!gridLoaded_ || loadedHeightmap_ != heightmap) LoadGrid();
  Mesh& m = *mesh_;
  m.vertices.clear();
  m.indices.clear();
  m.submeshes.clear();
  const int cols = grid_.columns, rows = grid_.rows;
  const float stepX = size.x / static_cast<float>(cols - 1), stepZ = size.z / static_cast<float>(rows - 1);
  const float uvScale = 1.0f / std::max(textureSize, 0.01f);
  m.vertices.reserve(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      const float x = stepX * static_cast<float>(i), z = stepZ * static_cast<float>(j);
      const float h = grid_.at(i, j) * size.y;
      m.vertices.push_back({{x, h, z}, GridNormal(i, j), {x * uvScale, z * uvScale}});
    }
  const int zoneCount = grid_.zones.empty() ? 1 : *std::max_element(grid_.zones.begin(), grid_.zones.end()) + 1;
  std::vector<uint8_t> merged(grid_.zones.size(), 0);
  for (int zone = 0; zone < zoneCount; ++zone) {
    m.BeginSubMesh();
    for (int j = 0; j + 1 < rows; ++j)
      for (int i = 0; i + 1 < cols; ++i) {
        const size_t cell = static_cast<size_t>(j * (cols - 1) + i);
        if (grid_.zones[cell] != zone || merged[cell]) continue;
        if (FlatCell(i, j)) {
          AddFlatPatch(m, i, j, merged);
          continue;
        }
        const uint32_t a = static_cast<uint32_t>(j * cols + i), b = a + 1, c = a + static_cast<uint32_t>(cols), d = c + 1;
        m.AddTriangle(a, c, b);
        m.AddTriangle(b, c, d);
      }
  }
  m.MarkChanged();
}

}  // namespace bw
