// render_frame: a frame of 2,000 mesh renderers in 20 materials under a full
// HUD (60 widgets, 20 of them texts), 1280x720, drawn off screen. The
// baseline draws the same triangles pre-baked into one mesh per material, in
// the same run; `ratio` compares the two (the renderer batches by material
// and mesh, so it should stay close to the baseline).
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "bench/bench_engine.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/text.h"

namespace bw::bench {
namespace {

// Each MeasureMs call runs 5 warm-up and 20 timed frames, so three rounds over two scenes draw 150
// frames in all. kMaterials also serves as a divisor and must stay above zero.
constexpr int kRenderers = 2000, kMaterials = 20, kWarmup = 5, kFrames = 20, kRounds = 3;

// There are ten kinds for twenty materials, so materials i and i + 10 share kind and smoothness;
// their seed and colour still differ.
std::vector<MaterialRef> MakeMaterials() {
  const char* kinds[] = {"metal", "asphalt", "cement", "soil", "grass", "wood", "hazard", "gravel", "tread", "checker"};
  std::vector<MaterialRef> out;
  for (int i = 0; i < kMaterials; ++i) {
    auto m = std::make_shared<Material>();
    m->name = "bench" + std::to_string(i);
    TextureSpec spec;
    spec.kind = kinds[i % 10];
    spec.size = 128;
    spec.seed = static_cast<uint32_t>(i + 1);
    m->mainTexture = ProceduralTexture(spec);
    // Over i = 0 to 19 red climbs from 0.6 to 0.98 and green falls from 0.9 to 0.52. From i = 21
    // on, red would pass 1.
    m->color = Vec4(0.6f + 0.02f * static_cast<float>(i), 0.9f - 0.02f * static_cast<float>(i), 0.8f, 1.0f);
    m->smoothness = 0.05f * static_cast<float>(i % 10);
    out.push_back(m);
  }
  return out;
}

// Both the separate renderers and the baked meshes are built here, so the two measured scenes use
// the same components and differ only in how the triangles are split up.
SceneObject* Renderable(const std::string& name, SceneObject* parent, MeshRef mesh, MaterialRef material) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->Attach<MeshShape>()->mesh = std::move(mesh);
  o->Attach<MeshDrawer>()->materials = {std::move(material)};
  return o;
}

// The canvas gets no parent, so it stays active while the two renderer trees are switched, and its
// cost is part of both times.
void BuildHud() {
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->Attach<Canvas>();
  for (int i = 0; i < 40; ++i) {
    SceneObject* b = SceneObject::Create("Button" + std::to_string(i), canvas);
    auto* rt = b->Attach<LayoutRect>();
    rt->anchors = {Vec2(0.0f), Vec2(0.0f)};
    rt->size = Vec2(120.0f, 90.0f);
    // Ten buttons to a row: i = 23 is column 3, row 2, at x = 620, y = 360.
    b->setLocalPosition({80.0f + 180.0f * static_cast<float>(i % 10), 80.0f + 140.0f * static_cast<float>(i / 10), 0.0f});
    auto* img = b->Attach<Image>();
    img->shape = i % 2 ? ImageShape::Circle : ImageShape::RoundedRect;
    img->color = Vec4(1.0f, 0.7f, 0.1f, 0.9f);
    img->shadowColor = Vec4(0, 0, 0, 0.4f);
    img->outlineWidth = 3;
    // Ten of the forty buttons get an icon, all of them rounded rectangles because i is even here.
    if (i % 4 == 0) img->icon = Icon::Pause;
    b->Attach<Button>();
  }
  for (int i = 0; i < 20; ++i) {
    SceneObject* t = SceneObject::Create("Text" + std::to_string(i), canvas);
    auto* rt = t->Attach<LayoutRect>();
    rt->anchors = {Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f)};
    rt->size = Vec2(420.0f, 50.0f);
    // Four texts to a row, with offsets going negative from the anchor at y = 1: i = 6 lands at x
    // = 1160, y = -100.
    t->setLocalPosition({240.0f + 460.0f * static_cast<float>(i % 4), -40.0f - 60.0f * static_cast<float>(i / 4), 0.0f});
    auto* text = t->Attach<Text>();
    text->text = "Score " + std::to_string(1000 * i) + " / Level " + std::to_string(i);
    text->fontSize = 36;
    text->font = FontStyle::Bold;
    text->outlineWidth = 2;
  }
}

// Returns the mean time of a frame. Both reference results are overwritten by each call, so the
// caller ends up with those of its last round.
double MeasureMs(Engine& engine, RenderSystem& rs, int& drawCalls, double& allocsPerFrame) {
  for (int i = 0; i < kWarmup; ++i) engine.Frame(1.0 / 60.0);
  // Finishes the warm-up frames' GPU work, which would otherwise be charged to the first timed
  // frame.
  rs.WaitForGpu();
  const uint64_t before = AllocationCount();
  const double seconds = Seconds([&] {
    for (int i = 0; i < kFrames; ++i) {
      engine.Frame(1.0 / 60.0);
      // Waiting inside the loop makes the GPU's work part of each frame's time; without it the
      // clock could stop with frames still queued.
      rs.WaitForGpu();
    }
  });
  allocsPerFrame = static_cast<double>(AllocationCount() - before) / kFrames;
  drawCalls = rs.stats().drawCalls;
  // For example, 0.05 s for 20 frames gives 2.5 ms.
  return seconds * 1000.0 / kFrames;
}

Figures RenderFrame() {
  // Declared outside the engine's block so that the engine is destroyed before the directory, on
  // the early return too.
  const ScratchDir dataDir;
  Figures out;
  {
    EngineOptions options = GameContentOptions(dataDir);
    options.settings["render"] = "offscreen";
    options.settings["window"] = "1280x720";
    Engine engine(options);
    RenderSystem* rs = engine.subsystem<RenderSystem>();
    if (!rs || !rs->drawing()) {
      return {{"error", "no off-screen GL context"}};
    }
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->setTag("MainCamera");
    // The grid's farthest corner is about 140 units from the camera, well inside this far plane.
    cam->Attach<Camera>()->farClipPlane = 500;
    cam->setPosition({0, 30, -60});
    cam->setLocalEuler({28, 0, 0});
    SceneObject* sun = SceneObject::Create("Sun");
    sun->setLocalEuler({50, -30, 0});
    sun->Attach<Light>();

    const std::vector<MaterialRef> materials = MakeMaterials();
    const char* shapes[] = {"box", "cylinder", "sphere", "capsule", "cone", "wedge"};
    std::string error;
    SceneObject* scene = SceneObject::Create("Renderers");
    struct Placed {
      MeshRef mesh;
      Mat4 world;
      int material;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < kRenderers; ++i) {
      MeshRef mesh = LoadMesh(BW_DEFAULT_CONTENT_DIR, shapes[i % 6], error);
      // Dividing by 6 gives each run of six shapes one material, so all 120 pairs of shape and
      // material occur; i % 20 would reach only 60. Renderer 125 is a wedge in material 0.
      const int material = (i / 6) % kMaterials;
      SceneObject* o = Renderable("R" + std::to_string(i), scene, mesh, materials[static_cast<size_t>(material)]);
      // A grid of 50 columns and 40 rows, 2.2 apart: i = 127 is column 27, row 2, at x = 4.4, z =
      // -15.6.
      o->setPosition({static_cast<float>(i % 50) * 2.2f - 55.0f, 0.6f, static_cast<float>(i / 50) * 2.2f - 20.0f});
      o->setLocalEuler({0, static_cast<float>(i * 37 % 360), 0});
      // The matrix must be taken after position and rotation are set, since the baseline is baked
      // from it.
      placed.push_back({mesh, o->localToWorld(), material});
    }
    BuildHud();

    // The same triangles baked into one mesh per material.
    SceneObject* baked = SceneObject::Create("Baked");
    std::vector<std::shared_ptr<Mesh>> meshes(kMaterials);
    for (auto& m : meshes) m = std::make_shared<Mesh>();
    // The world matrix goes into the baked vertices, so the baked objects themselves are left
    // unmoved.
    for (const Placed& p : placed) meshes[static_cast<size_t>(p.material)]->Append(*p.mesh, p.world, 0);
    for (int i = 0; i < kMaterials; ++i) {
      meshes[static_cast<size_t>(i)]->MarkChanged();
      Renderable("Baked" + std::to_string(i), baked, meshes[static_cast<size_t>(i)], materials[static_cast<size_t>(i)]);
    }

    // Rounds take turns so that a busy machine slows both alike; each keeps its best round.
    int calls = 0, baselineCalls = 0;
    // The huge start values let the first round's time win the min.
    double allocs = 0, baselineAllocs = 0, ms = 1e30, baseline = 1e30;
    for (int round = 0; round < kRounds; ++round) {
      // One tree is switched off before the other is timed, or the triangles would be drawn twice.
      scene->SetActive(true);
      baked->SetActive(false);
      ms = std::min(ms, MeasureMs(engine, *rs, calls, allocs));
      scene->SetActive(false);
      baked->SetActive(true);
      baseline = std::min(baseline, MeasureMs(engine, *rs, baselineCalls, baselineAllocs));
    }

    // The two best times may come from different rounds, while draw calls and allocations are
    // those of the last round.
    out = {{"ms_per_frame", ms},
           {"draw_calls", calls},
           {"baseline_ms_per_frame", baseline},
           {"baseline_draw_calls", baselineCalls},
           {"ratio", ms / baseline},
           {"allocations_per_frame", allocs},
           {"renderers", kRenderers},
           {"materials", kMaterials}};
  }
  return out;
}

}  // namespace

BW_BENCH("render_frame", RenderFrame);

}  // namespace bw::bench
