// render_gameplay: the gameplay scene's valley as level 1 starts, drawn off
// screen at 1280x720 from two views: the level's start view (the camera rig
// behind the first machine) and a high view over the whole valley. Each view
// reports the frame's drawing time, draw calls, triangles and heap
// allocations, against a baseline that is a lower bound for that view: only
// the triangles that view can show, in the detail the engine draws them,
// baked into one mesh per material (same materials, same shaders, same sky),
// and for the sun's shadow map only the casters' triangles inside the shadow
// view the engine fitted, baked into one mesh drawn in one call, so the
// renderer draws both passes in as few calls as it can. `ratio` is the
// renderer's time over that.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench.h"
#include "bench/bench_engine.h"
#include "platform/camera/camera_rig.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

namespace bw::bench {
namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kSettleFrames = 120, kWarmup = 5, kFrames = 20, kRounds = 3;

MaterialRef SharedMaterial(Renderer& r, int slot) {
  if (slot < static_cast<int>(r.materials.size()) && r.materials[static_cast<size_t>(slot)])
    return r.materials[static_cast<size_t>(slot)];
  const MeshRef& mesh = r.drawMesh();
  if (mesh && slot < static_cast<int>(mesh->defaultMaterials.size()) && mesh->defaultMaterials[static_cast<size_t>(slot)])
    return mesh->defaultMaterials[static_cast<size_t>(slot)];
  return DefaultMaterial();
}

// The triangles a renderer draws from `eye` (in the detail the engine picks
// there, tile by tile), in world space, with their material slots.
template <typename Visit>
void ForEachTriangle(Renderer& r, const Vec3& eye, Visit&& visit) {
  const Mat4 m = r.drawMatrix();
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  for (int t = 0; t < r.drawTileCount(); ++t) {
    const MeshRef& mesh = r.drawTile(t, eye);
    if (!mesh || mesh->indices.empty()) continue;
    for (size_t s = 0; s < mesh->submeshes.size(); ++s) {
      const SubMesh& sub = mesh->submeshes[s];
      for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount + 0u; i += 3) {
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
          const Vertex& src = mesh->vertices[mesh->indices[i + static_cast<uint32_t>(k)]];
          v[k] = {Vec3(m * Vec4(src.position, 1.0f)), glm::normalize(normalMatrix * src.normal), src.uv};
        }
        visit(static_cast<int>(s), v);
      }
    }
  }
}

// A baked mesh with its corners shared, as the models it comes from share
// them: each corner is shaded once, not once per triangle.
struct BakedMesh {
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
  std::map<std::tuple<float, float, float, float, float, float, float, float>, uint32_t> corners;

  BakedMesh() { mesh->BeginSubMesh(); }
  uint32_t Corner(const Vertex& x) {
    const auto key = std::make_tuple(x.position.x, x.position.y, x.position.z, x.normal.x, x.normal.y, x.normal.z,
                                     x.uv.x, x.uv.y);
    auto [it, added] = corners.emplace(key, static_cast<uint32_t>(mesh->vertices.size()));
    if (added) mesh->vertices.push_back(x);
    return it->second;
  }
  void Add(const Vertex (&v)[3]) { mesh->AddTriangle(Corner(v[0]), Corner(v[1]), Corner(v[2])); }
};

SceneObject* AddBaked(SceneObject* root, const std::string& name, std::shared_ptr<Mesh> mesh, MaterialRef material) {
  mesh->MarkChanged();
  SceneObject* o = SceneObject::Create(name, root);
  o->Attach<MeshShape>()->mesh = std::move(mesh);
  o->Attach<MeshDrawer>()->materials = {std::move(material)};
  return o;
}

// The triangles of every live renderer that the view can show, baked in
// world space into one renderer per material and flags, under `root`; and
// the casters' triangles that the sun's shadow view (`lightViewProj`, as the
// engine fitted it) takes in, baked into one renderer drawn only into the
// shadow map: the least either pass can draw.
void BakeVisible(const std::vector<Renderer*>& renderers, const Mat4& viewProj, const Vec3& eye,
                 const Mat4& lightViewProj, SceneObject* root) {
  const Frustum view(viewProj), light(lightViewProj);
  using Key = std::tuple<const Material*, bool, bool>;
  struct Group {
    MaterialRef material;
    std::unique_ptr<BakedMesh> baked;
    bool receiveShadows = true;
  };
  std::map<Key, Group> groups;
  BakedMesh casters;
  for (Renderer* r : renderers) {
    ForEachTriangle(*r, eye, [&](int slot, const Vertex (&v)[3]) {
      MaterialRef mat = SharedMaterial(*r, slot);
      if (r->castShadows && !mat->transparent && light.SeesTriangle(v[0].position, v[1].position, v[2].position))
        casters.Add(v);
      if (!view.SeesTriangle(v[0].position, v[1].position, v[2].position)) return;
      const bool twoSided = r->twoSided() && !mat->doubleSided;
      Group& g = groups[Key(mat.get(), twoSided, r->receiveShadows)];
      if (!g.baked) {
        g.baked = std::make_unique<BakedMesh>();
        if (twoSided) {
          auto copy = std::make_shared<Material>(*mat);
          copy->doubleSided = true;
          mat = copy;
        }
        g.material = mat;
        g.receiveShadows = r->receiveShadows;
      }
      g.baked->Add(v);
    });
  }
  int n = 0;
  for (auto& [key, g] : groups) {
    auto* drawer = AddBaked(root, "Baked" + std::to_string(n++), g.baked->mesh, g.material)->FindComponent<MeshDrawer>();
    drawer->castShadows = false;
    drawer->receiveShadows = g.receiveShadows;
  }
  if (casters.mesh->indices.empty()) return;
  AddBaked(root, "BakedCasters", casters.mesh, DefaultMaterial())->FindComponent<MeshDrawer>()->drawnInView = false;
}

struct Measured {
  double ms = 1e30, allocs = 0;
  int drawCalls = 0, triangles = 0;
};

// Draws the still scene frame after frame (no game time passes), keeping the best.
void Measure(RenderSystem& rs, Measured& best) {
  for (int i = 0; i < kWarmup; ++i) rs.Render();
  rs.WaitForGpu();
  const uint64_t before = AllocationCount();
  const double seconds = Seconds([&] {
    for (int i = 0; i < kFrames; ++i) {
      rs.Render();
      rs.WaitForGpu();
    }
  });
  const double allocs = static_cast<double>(AllocationCount() - before) / kFrames;
  const double ms = seconds * 1000.0 / kFrames;
  if (ms < best.ms) best.ms = ms;
  best.allocs = std::max(best.allocs, allocs);
  best.drawCalls = rs.stats().drawCalls;
  best.triangles = rs.stats().triangles;
}

void SetRenderersEnabled(const std::vector<Renderer*>& renderers, bool on) {
  for (Renderer* r : renderers) r->setEnabled(on);
}

// With BW_RENDER_SHOTS=DIR set, each view is also saved as DIR/NAME.png
// (drawn by the renderer) and DIR/NAME_baseline.png, for looking at side by side.
void SaveShot(RenderSystem& rs, const std::string& name) {
  const char* dir = std::getenv("BW_RENDER_SHOTS");
  if (!dir || !*dir) return;
  std::string error;
  rs.Render();
  if (!rs.SaveScreenshot(std::string(dir) + "/" + name + ".png", error)) std::fprintf(stderr, "%s\n", error.c_str());
}

Figures MeasureView(RenderSystem& rs, Camera& camera, const std::string& name) {
  const std::vector<Renderer*> renderers = Renderer::Live();
  rs.Render();  // fits the sun's shadow view to this camera
  SceneObject* baked = SceneObject::Create("BakedView");
  BakeVisible(renderers, camera.viewProjection(), camera.sceneObject()->position(), rs.sunShadowView(), baked);
  Measured real, base;
  // Rounds take turns so that a busy machine slows both alike.
  for (int round = 0; round < kRounds; ++round) {
    baked->SetActive(false);
    SetRenderersEnabled(renderers, true);
    Measure(rs, real);
    SetRenderersEnabled(renderers, false);
    baked->SetActive(true);
    Measure(rs, base);
  }
  SaveShot(rs, name + "_baseline");
  baked->SetActive(false);
  SetRenderersEnabled(renderers, true);
  SaveShot(rs, name);
  SceneObject::Destroy(baked);
  return {{"ms_per_frame", real.ms},
          {"draw_calls", real.drawCalls},
          {"triangles", real.triangles},
          {"allocations_per_frame", real.allocs},
          {"baseline_ms_per_frame", base.ms},
          {"baseline_draw_calls", base.drawCalls},
          {"baseline_triangles", base.triangles},
          {"ratio", real.ms / base.ms}};
}

// Points the camera from `eye` at `target` (yaw 0 looks along +z).
void LookFrom(Camera& camera, const Vec3& eye, const Vec3& target) {
  const Vec3 d = target - eye;
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = glm::degrees(std::atan2(-d.y, std::hypot(d.x, d.z)));
  camera.sceneObject()->setPosition(eye);
  camera.sceneObject()->setLocalEuler({pitch, yaw, 0.0f});
}

// Close looks saved only for BW_RENDER_SHOTS (not timed): the forest's edge,
// near trees and far ones, and the river's bank by the road bridge.
void SaveCloseLooks(RenderSystem& rs, Camera& camera) {
  LookFrom(camera, {-22.0f, 2.5f, 42.0f}, {-55.0f, 4.0f, 82.0f});
  SaveShot(rs, "forest_edge");
  LookFrom(camera, {24.0f, 3.5f, 110.0f}, {-2.0f, -2.0f, 138.0f});
  SaveShot(rs, "bank_bridge0");
  LookFrom(camera, {-60.0f, 6.0f, 105.0f}, {-20.0f, -2.0f, 140.0f});
  SaveShot(rs, "bank_west");
}

Figures Run() {
  const ScratchDir dataDir;
  EngineOptions options = GameContentOptions(dataDir);
  options.settings["render"] = "offscreen";
  options.settings["window"] = "1280x720";
  options.settings["level"] = "1";
  Figures out;
  {
    Engine engine(options);
    RenderSystem* rs = engine.subsystem<RenderSystem>();
    if (!rs || !rs->drawing()) {
      out["error"] = "no off-screen GL context";
    } else if (!LoadGameplayScene(engine)) {
      out["error"] = "cannot load the gameplay scene";
    } else {
      for (int i = 0; i < kSettleFrames; ++i) engine.Frame(kDt);
      Camera* camera = Camera::main();
      if (!camera) return {{"error", "the gameplay scene has no camera"}};
      // The rig would move the camera between rounds; the views hold it still.
      if (auto* rig = camera->FindComponent<CameraRig>()) rig->setEnabled(false);
      const Figures start = MeasureView(*rs, *camera, "start");
      // High over the site road, looking down the valley towards the river.
      camera->sceneObject()->setPosition({0.0f, 160.0f, -150.0f});
      camera->sceneObject()->setLocalEuler({38.0f, 0.0f, 0.0f});
      const Figures high = MeasureView(*rs, *camera, "high");
      out["start_view"] = start;
      out["high_view"] = high;
      SaveCloseLooks(*rs, *camera);
      // The worse of the two views, for the checks.
      for (const char* figure : {"ratio", "draw_calls", "allocations_per_frame"})
        out[figure] = std::max(start[figure].get<double>(), high[figure].get<double>());
    }
    engine.Shutdown();
  }
  return out;
}

}  // namespace

BW_BENCH("render_gameplay", Run);

}  // namespace bw::bench
