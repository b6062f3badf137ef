/*
 * Builds triangle meshes from named primitives and JSON model files, and caches the results. The
 * primitive builders emit vertices with normals and let AddFacing pick the winding, so corner
 * order need not be worked out by hand. LoadMesh looks in the shared cache under a lock; on a miss
 * it calls MakePrimitive or runs a ModelReader, which walks the parts recursively and bakes them
 * into one mesh through Append. Builders leave the bounds stale, so MarkChanged has to run once
 * the data is complete.
 */
#include "platform/render/mesh.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/outside_file.h"
#include "platform/render/material.h"
#include "platform/render/render_state.h"

namespace bw {
namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back({p, n, uv});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Adds a triangle facing along `facing`, whatever order the corners came in.
void AddFacing(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const Vec3& facing) {
  const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  // The cross product of two edges points to the side the triangle faces. For (0,0,0), (1,0,0),
  // (0,1,0) it is (0,0,1); with `facing` (0,0,-1) the dot is -1, so b and c swap.
  if (glm::dot(glm::cross(pb - pa, pc - pa), facing) >= 0) m.AddTriangle(a, b, c);
  else m.AddTriangle(a, c, b);
}

// p0 to p3 must go around the rim, since the quad is split along the p0-p2 diagonal. Its four
// vertices are its own, so neighbouring faces keep separate normals and a hard edge: a box has 24
// vertices, not 8.
void AddQuad(Mesh& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
  const uint32_t a = AddVertex(m, p0, n, {0, 0}), b = AddVertex(m, p1, n, {1, 0});
  const uint32_t c = AddVertex(m, p2, n, {1, 1}), d = AddVertex(m, p3, n, {0, 1});
  AddFacing(m, a, b, c, n);
  AddFacing(m, a, c, d, n);
}

void Box(Mesh& m) {
  const float h = 0.5f;
  // Each face: normal, then corners going around it with uv (0,0) (1,0) (1,1) (0,1).
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  AddQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  AddQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  AddQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  AddQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
}

void Wedge(Mesh& m) {
  const float h = 0.5f;
  // Full bottom and back (z = -h); the slope runs from the back top edge down to the front bottom edge.
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  AddQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  // The slope runs along (0, -1, 1), and (0, 1, 1) is at right angles to that.
  const Vec3 slope = glm::normalize(Vec3(0, 1, 1));
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, -h}, {-h, h, -h}, slope);
  for (float x : {-h, h}) {
    const Vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
    const uint32_t a = AddVertex(m, {x, -h, -h}, n, {0, 0});
    const uint32_t b = AddVertex(m, {x, -h, h}, n, {1, 0});
    const uint32_t c = AddVertex(m, {x, h, -h}, n, {0, 1});
    AddFacing(m, a, b, c, n);
  }
}

void Plane(Mesh& m) { AddQuad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0}); }
void Quad(Mesh& m) { AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1}); }

// A disc cap at height y facing `up` (+1 or -1).
void Cap(Mesh& m, int seg, float y, float r, float up) {
  const Vec3 n(0, up, 0);
  const uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  // seg + 1 rim vertices: the last repeats the first position, so triangle i can use first + i + 1
  // without wrapping round.
  for (int i = 0; i <= seg; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
    AddVertex(m, {r * std::cos(a), y, r * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int i = 0; i < seg; ++i) AddFacing(m, centre, first + i, first + i + 1, n);
}

// Side of a frustum from radius r0 at y0 to r1 at y1.
void Side(Mesh& m, int seg, float y0, float r0, float y1, float r1) {
  // How far the normal tilts upwards per unit outwards: 0 for the cylinder, (0.5 - 0.0005) / 1 =
  // 0.4995 for the cone. y0 and y1 must differ.
  const float slope = (r0 - r1) / (y1 - y0);
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  // The last pair sits on the first but has u = 1 instead of 0; sharing one pair would squeeze the
  // whole texture backwards into the last segment.
  for (int i = 0; i <= seg; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(seg);
    const float a = 2 * kPi * t;
    const Vec3 dir(std::cos(a), 0, std::sin(a));
    const Vec3 n = glm::normalize(Vec3(dir.x, slope, dir.z));
    AddVertex(m, {r0 * dir.x, y0, r0 * dir.z}, n, {t, 0});
    AddVertex(m, {r1 * dir.x, y1, r1 * dir.z}, n, {t, 1});
  }
  for (int i = 0; i < seg; ++i) {
    // Bottom vertices have even offsets and top ones odd: for i = 2, a, b, c, d are first + 4, 5,
    // 6, 7.
    const uint32_t a = first + 2 * i, b = a + 1, c = a + 2, d = a + 3;
    const Vec3 out = m.vertices[a].normal + m.vertices[c].normal;
    AddFacing(m, a, c, d, out);
    AddFacing(m, a, d, b, out);
  }
}

void Cylinder(Mesh& m, int seg) {
  Side(m, seg, -0.5f, 0.5f, 0.5f, 0.5f);
  Cap(m, seg, 0.5f, 0.5f, 1);
  Cap(m, seg, -0.5f, 0.5f, -1);
}

void Cone(Mesh& m, int seg) {
  // The tip is a ring of radius 0.0005, not a point, so the upper triangle of each side segment
  // keeps some area and a defined facing.
  Side(m, seg, -0.5f, 0.5f, 0.5f, 0.0005f);
  Cap(m, seg, -0.5f, 0.5f, -1);
}

// A sphere of radius r whose upper half is lifted by `stretch` and lower half
// lowered by it (a capsule when stretch > 0).
void Sphere(Mesh& m, int seg, float r, float stretch) {
  // A capsule needs one more band for its straight wall. With 24 segments a sphere has 12 bands
  // and a capsule 13, each row holding 25 vertices.
  const int rings = seg / 2 + (stretch > 0 ? 1 : 0);
  const uint32_t first = static_cast<uint32_t>(m.vertices.size());
  const int half = seg / 2;
  const float totalHeight = 2 * r + 2 * stretch;
  for (int j = 0; j <= rings; ++j) {
    // Rings: 0..half/2 upper hemisphere, then a duplicated equator for the capsule's straight part.
    int k = j;
    float shift = stretch;
    // With 24 segments, j = 6 and j = 7 both give k = 6, the equator, first raised by `stretch`
    // and then lowered by it.
    if (stretch > 0 && j > half / 2) {
      k = j - 1;
      shift = -stretch;
    }
    const float phi = kPi * static_cast<float>(k) / static_cast<float>(half);  // 0 at the top
    const float y = r * std::cos(phi), rr = r * std::sin(phi);
    for (int i = 0; i <= seg; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(seg);
      const float a = 2 * kPi * t;
      const Vec3 n(std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a));
      const Vec3 p(rr * std::cos(a), y + shift, rr * std::sin(a));
      // v follows height, not angle, so the straight wall gets its fair share of the texture. The
      // capsule is 2 tall: its top at y = 1 gets v = 1, its upper equator at 0.5 gets 0.75.
      AddVertex(m, p, n, {t, (p.y + totalHeight * 0.5f) / totalHeight});
    }
  }
  const uint32_t row = static_cast<uint32_t>(seg + 1);
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      const uint32_t a = first + j * row + i, b = a + 1, c = a + row, d = c + 1;
      const Vec3 out = m.vertices[a].normal + m.vertices[d].normal + m.vertices[b].normal + m.vertices[c].normal;
      // Should the four normals cancel out, their sum gives AddFacing no side to choose, so the
      // corner's own position, pointing away from the centre, stands in.
      const Vec3 facing = glm::length(out) > 1e-4f ? out : m.vertices[a].position;
      // At a pole one edge of the quad shrinks to a point: a and b meet in the top row, c and d in
      // the bottom one. The triangle using that edge has no area and is dropped, the other is
      // kept.
      if (glm::length(glm::cross(m.vertices[b].position - m.vertices[a].position,
                                 m.vertices[d].position - m.vertices[a].position)) > 1e-8f)
        AddFacing(m, a, b, d, facing);
      if (glm::length(glm::cross(m.vertices[d].position - m.vertices[a].position,
                                 m.vertices[c].position - m.vertices[a].position)) > 1e-8f)
        AddFacing(m, a, d, c, facing);
    }
}

}  // namespace

// The counter is atomic, so meshes made on several threads still get different ids.
Mesh::Mesh() : id_(TheRenderState().nextMeshId++) {}

void Mesh::MarkChanged() {
  ++version_;
  if (vertices.empty()) {
    boundsMin = boundsMax = Vec3(0.0f);
    return;
  }
  // Starts from a real vertex; starting from zero would stretch the box to the origin for a mesh
  // lying away from it.
  boundsMin = boundsMax = vertices[0].position;
  for (const Vertex& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

void Mesh::BeginSubMesh() {
  submeshes.push_back({static_cast<uint32_t>(indices.size()), 0});
}

// The last sub-mesh must end where `indices` ends, because the new indices go to the back and only
// its count grows. Bounds are left alone.
void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  if (submeshes.empty()) BeginSubMesh();
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
  submeshes.back().indexCount += 3;
}

// Flattens all sub-meshes of `other` into one. `submesh` must not be negative, and `other` must be
// a different mesh, since its vertices are read while this vector grows.
void Mesh::Append(const Mesh& other, const Mat4& m, int submesh) {
  // Sub-meshes stay contiguous: indices of `submesh` are inserted at its end.
  while (static_cast<int>(submeshes.size()) <= submesh) BeginSubMesh();
  // Keeps normals at right angles to the surface under uneven scale, where the plain matrix would
  // tilt them; the result is normalised again below.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  // A mirroring transform such as scale (-1, 1, 1) turns triangles inside out, so two corners are
  // swapped to keep them facing outwards.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  for (const Vertex& v : other.vertices)
    vertices.push_back({Vec3(m * Vec4(v.position, 1.0f)), glm::normalize(normalMatrix * v.normal), v.uv});
  std::vector<uint32_t> added;
  added.reserve(other.indices.size());
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    added.push_back(base + other.indices[i]);
    added.push_back(base + other.indices[i + (mirrored ? 2 : 1)]);
    added.push_back(base + other.indices[i + (mirrored ? 1 : 2)]);
  }
  SubMesh& s = submeshes[static_cast<size_t>(submesh)];
  // With sub-meshes {0, 36} and {36, 36}, adding 36 indices to the first inserts at 36; the second
  // must then start at 72, which the last loop sees to.
  const uint32_t at = s.firstIndex + s.indexCount;
  indices.insert(indices.begin() + at, added.begin(), added.end());
  s.indexCount += static_cast<uint32_t>(added.size());
  for (size_t i = static_cast<size_t>(submesh) + 1; i < submeshes.size(); ++i)
    submeshes[i].firstIndex += static_cast<uint32_t>(added.size());
}

bool IsPrimitiveName(const std::string& name) {
  static const char* const names[] = {"box", "cylinder", "sphere", "capsule", "cone", "wedge", "plane", "quad"};
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

std::unique_ptr<Mesh> MakePrimitive(const std::string& name, int segments) {
  if (!IsPrimitiveName(name)) return nullptr;
  auto m = std::make_unique<Mesh>();
  m->name = name;
  // Counts below 3 cannot enclose anything and mean the default, including the 0 of a caller that
  // gave none.
  const int seg = segments >= 3 ? segments : 24;
  if (name == "box") Box(*m);
  else if (name == "wedge") Wedge(*m);
  else if (name == "plane") Plane(*m);
  else if (name == "quad") Quad(*m);
  else if (name == "cylinder") Cylinder(*m, seg);
  else if (name == "cone") Cone(*m, seg);
  else if (name == "sphere") Sphere(*m, seg, 0.5f, 0.0f);
  else if (name == "capsule") Sphere(*m, seg, 0.5f, 0.5f);
  m->MarkChanged();
  return m;
}

// ---- model files --------------------------------------------------------------------

namespace {

// Models may nest and repeat each other, so a few kilobytes could ask for
// gigabytes: a model bakes at most this many vertices (the largest we ship
// has a few thousand) through at most this many nested model files.
constexpr size_t kMaxModelVertices = size_t{1} << 20;
constexpr size_t kMaxModelDepth = 16;

// State for one top-level load. Nested models go through the same reader, so they share the parsed
// files and the stack.
struct ModelReader {
  std::string contentDir;
  std::vector<std::string> stack;  // model files being read, to refuse loops
  std::map<std::string, nlohmann::json> parsed;  // each file read once, however often it is used

  std::string Chain() const {
    std::string chain;
    for (const std::string& s : stack) {
      // Cuts a path back to its model name: "content/models/car/wheel.json" becomes "car/wheel",
      // the 5 being the length of ".json".
      const size_t start = contentDir.size() + sizeof("/models/") - 1;
      chain += (chain.empty() ? "" : " -> ") + s.substr(start, s.size() - start - 5);
    }
    return chain;
  }

  // Bakes the parts of model `name` into `out`, with slot `slotBase` for its first material.
  bool Read(const std::string& name, Mesh& out, const Mat4& transform, std::string& error) {
    if (!StaysInContent(name)) {
      error = "model '" + name + "' is outside the content folder";
      return false;
    }
    const std::string file = contentDir + "/models/" + name + ".json";
    // Checked before the depth limit, so a loop is reported as a loop. Only files still open
    // count: using one model twice side by side is fine.
    for (const std::string& s : stack)
      if (s == file) {
        error = file + ": a model cannot contain itself";
        return false;
      }
    if (stack.size() >= kMaxModelDepth) {
      error = "models nested deeper than " + std::to_string(kMaxModelDepth) + " (" + Chain() + ")";
      return false;
    }
    auto known = parsed.find(file);
    if (known == parsed.end()) {
      std::string text;
      bool missing = false;
      if (!ReadOutsideFile(file, FileKind::content, text, error, &missing)) {
        if (missing) error = "no primitive or model '" + name + "' (" + file + ")";
        return false;
      }
      nlohmann::json doc;
      if (!ParseJson(text, file, doc, error)) return false;
      if (!doc.is_object()) {
        error = file + ": not a valid JSON object";
        return false;
      }
      known = parsed.emplace(file, std::move(doc)).first;
    }
    // The reference stays good while nested reads add files, because a std::map does not move its
    // entries on insert.
    const nlohmann::json& doc = known->second;
    stack.push_back(file);
    const bool ok = ReadDoc(doc, file, out, transform, error);
    stack.pop_back();
    return ok;
  }

  bool ReadDoc(const nlohmann::json& doc, const std::string& file, Mesh& out, const Mat4& transform,
               std::string& error) {
    // Returns false so that callers can report and leave in one statement.
    auto fail = [&](const std::string& where, const std::string& why) {
      error = file + ": " + where + ": " + why;
      return false;
    };
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "materials" && it.key() != "parts") return fail(it.key(), "unknown key");
    // Material slots of this file map onto slots of the mesh being built.
    std::vector<std::string> names;
    // Slots are shared by material name across nested files. If the mesh already has "steel" and
    // "rubber", a nested file listing just "rubber" gets slotOf = {1} and adds nothing.
    std::vector<int> slotOf;
    if (doc.contains("materials")) {
      const auto& mats = doc["materials"];
      if (!mats.is_array()) return fail("materials", "expected an array of material names");
      for (size_t i = 0; i < mats.size(); ++i) {
        if (!mats[i].is_string()) return fail("materials[" + std::to_string(i) + "]", "expected a material name");
        const std::string mname = mats[i].get<std::string>();
        int slot = -1;
        for (size_t s = 0; s < out.defaultMaterials.size(); ++s)
          if (out.defaultMaterials[s] && out.defaultMaterials[s]->name == mname) slot = static_cast<int>(s);
        if (slot < 0) {
          std::string why;
          MaterialRef m = LoadMaterial(contentDir, mname, why);
          if (!m) return fail("materials[" + std::to_string(i) + "]", why);
          out.defaultMaterials.push_back(m);
          slot = static_cast<int>(out.defaultMaterials.size() - 1);
        }
        names.push_back(mname);
        slotOf.push_back(slot);
      }
    }
    if (!doc.contains("parts") || !doc["parts"].is_array()) return fail("parts", "expected an array of parts");
    const auto& parts = doc["parts"];
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string where = "parts[" + std::to_string(i) + "]";
      const auto& p = parts[i];
      if (!p.is_object()) return fail(where, "expected an object");
      Vec3 pos(0.0f), rot(0.0f), scale(1.0f);
      // Without a "material" key a part takes its file's first material, or slot 0 of the whole
      // mesh if the file lists none.
      int slot = slotOf.empty() ? 0 : slotOf[0];
      int segments = 0;
      for (auto it = p.begin(); it != p.end(); ++it) {
        const std::string& k = it.key();
        const auto& v = it.value();
        auto vec = [&](Vec3& out3) {
          // Only scale may be a single number: 2 means (2, 2, 2).
          if (IsFloatValue(v) && k == "scale") {
            out3 = Vec3(v.get<float>());
            return true;
          }
          if (!v.is_array() || v.size() != 3 || !IsFloatValue(v[0]) || !IsFloatValue(v[1]) || !IsFloatValue(v[2]))
            return false;
          out3 = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
          return true;
        };
        // The type is checked here because the get<std::string> calls after this loop would throw
        // on anything else.
        if (k == "mesh" || k == "model") {
          if (!v.is_string()) return fail(where + "." + k, "expected a name");
        } else if (k == "position") {
          if (!vec(pos)) return fail(where + ".position", "expected [x, y, z]");
        } else if (k == "rotation") {
          if (!vec(rot)) return fail(where + ".rotation", "expected Euler degrees [x, y, z]");
        } else if (k == "scale") {
          if (!vec(scale)) return fail(where + ".scale", "expected [x, y, z] or a number");
        } else if (k == "segments") {
          if (!v.is_number_integer() || !FieldCodec<int>::Fits(v) || v.get<int>() < 3 || v.get<int>() > 128)
            return fail(where + ".segments", "expected a whole number from 3 to 128");
          segments = v.get<int>();
        } else if (k == "material") {
          // Stays -1 for an unknown name or a wrong type, so the range check below rejects those
          // too.
          int index = -1;
          if (v.is_number_integer() && FieldCodec<int>::Fits(v)) index = v.get<int>();
          else if (v.is_string())
            for (size_t s = 0; s < names.size(); ++s)
              if (names[s] == v.get<std::string>()) index = static_cast<int>(s);
          if (index < 0 || index >= static_cast<int>(slotOf.size()))
            return fail(where + ".material", "expected an index or a name from \"materials\"");
          slot = slotOf[static_cast<size_t>(index)];
        } else {
          return fail(where + "." + k, "unknown key");
        }
      }
      // Scales first, then rotates, then moves. The parent's transform applies last: a part at (0,
      // 1, 0) inside a model scaled by 2 and moved by (1, 0, 0) lands at (1, 2, 0).
      const Mat4 local = glm::translate(Mat4(1.0f), pos) * glm::mat4_cast(EulerToQuat(rot)) *
                         glm::scale(Mat4(1.0f), scale);
      if (p.contains("model")) {
        std::string why;
        if (!Read(p["model"].get<std::string>(), out, transform * local, why)) return fail(where + ".model", why);
        continue;
      }
      if (!p.contains("mesh")) return fail(where, "a part needs a \"mesh\" (a primitive) or a \"model\"");
      std::unique_ptr<Mesh> prim = MakePrimitive(p["mesh"].get<std::string>(), segments);
      if (!prim) return fail(where + ".mesh", "unknown primitive '" + p["mesh"].get<std::string>() + "'");
      // Tested before Append, against the total so far, nested models included, so the mesh never
      // grows past the limit.
      if (out.vertices.size() + prim->vertices.size() > kMaxModelVertices)
        return fail(where, "the model bakes more than " + std::to_string(kMaxModelVertices) + " vertices (" +
                               Chain() + ")");
      out.Append(*prim, transform * local, slot);
    }
    return true;
  }
};

}  // namespace

MeshRef LoadMesh(const std::string& contentDir, const std::string& name, std::string& error) {
  RenderState& state = TheRenderState();
  auto& cache = state.meshes;
  // Primitive names win over model files and are shared by all content folders; models are kept
  // per folder.
  const std::string key = IsPrimitiveName(name) ? name : contentDir + "/models/" + name;
  // Held through the whole load, so two threads asking for one mesh build it once. The mutex is
  // not recursive: nothing reached from here may call LoadMesh, which is why nested models use
  // Read.
  std::lock_guard<std::mutex> lock(state.meshesLock);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<Mesh> mesh;
  if (IsPrimitiveName(name)) {
    mesh = MakePrimitive(name);
  } else {
    mesh = std::make_shared<Mesh>();
    ModelReader reader{contentDir, {}};
    // A failed load is not cached, so the next request reads the file again.
    if (!reader.Read(name, *mesh, Mat4(1.0f), error)) return nullptr;
    mesh->name = name;
    mesh->MarkChanged();
  }
  cache[key] = mesh;
  return mesh;
}

}  // namespace bw
