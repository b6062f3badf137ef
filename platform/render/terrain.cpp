#include "platform/render/terrain.h"

#include <algorithm>
#include <cmath>

namespace bw {

BW_REGISTER_COMPONENT(Terrain)

namespace {

float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}

float Noise(float x, float y, int seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

float Fbm(float x, float y, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < 5; ++i) {
    sum += amp * Noise(x, y, seed + i * 31);
    norm += amp;
    amp *= 0.5f;
    x *= 2.03f;
    y *= 2.03f;
  }
  return sum / norm;
}

}  // namespace

void Terrain::Describe(TypeBuilder<Terrain>& r) {
  r.base<Renderer>();
  r.field("size", &Terrain::size);
  r.field("resolution", &Terrain::resolution);
  r.field("seed", &Terrain::seed);
  r.field("flatRadius", &Terrain::flatRadius);
  r.field("bumpHeight", &Terrain::bumpHeight);
  r.field("textureSize", &Terrain::textureSize);
}

float Terrain::LocalHeight(float x, float z) const {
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
  const Vec3 local = gameObject()->InverseTransformPoint(world);
  return gameObject()->TransformPoint(Vec3(local.x, LocalHeight(local.x, local.z), local.z)).y;
}

const MeshRef& Terrain::drawMesh() {
  const bool same = mesh_ && builtSize_ == size && builtResolution_ == resolution && builtSeed_ == seed &&
                    builtFlat_ == flatRadius && builtBump_ == bumpHeight && builtTexture_ == textureSize;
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

}  // namespace bw
