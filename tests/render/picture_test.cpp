// What the player sees: frames drawn off screen and read back.
#include <cstdlib>

#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_rect.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Counts pixels of a region (x, y from the top left) that pass `test`.
template <class Fn>
float Share(const Bitmap& img, int x0, int y0, int w, int h, Fn test) {
  int hits = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) hits += test(img.at(x, y)) ? 1 : 0;
  return static_cast<float>(hits) / static_cast<float>(w * h);
}

float Spread(const Bitmap& img, int x0, int y0, int w, int h) {
  double sum = 0, sq = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const double v = (img.at(x, y)[0] + img.at(x, y)[1] + img.at(x, y)[2]) / 3.0;
      sum += v;
      sq += v * v;
    }
  const double n = w * h, mean = sum / n;
  return static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)));
}

bool Yellow(const uint8_t* p) { return p[0] > 200 && p[1] > 130 && p[2] < 110; }
bool White(const uint8_t* p) { return p[0] > 215 && p[1] > 215 && p[2] > 215; }
bool Dark(const uint8_t* p) { return p[0] < 70 && p[1] < 80 && p[2] < 90; }

TEST(DemoScreenshot, ShowsTheSceneAndTheUi) {
  TempDir dir;
  const std::string png = dir / "demo.png";
  const std::string cmd = std::string(BW_GAME_BINARY) + " --headless --scene demo --data-dir " + dir.path() +
                          " --screenshot " + png + " --frames 30 > " + dir / "log.txt" + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  Bitmap img;
  std::string error;
  ASSERT_TRUE(ReadPng(png, img, error)) << error;
  ASSERT_EQ(img.width, 1280);
  ASSERT_EQ(img.height, 720);
  // The 3D scene: machines, ground and road make a busy middle, and the top edge is sky or hills.
  EXPECT_GT(Spread(img, 420, 230, 460, 200), 25.0f);
  EXPECT_LT(Share(img, 400, 0, 480, 16, Dark), 0.05f);
  // The pause button (top left) is yellow, the steering wheel (bottom left) white.
  EXPECT_GT(Share(img, 30, 28, 66, 66, Yellow), 0.3f);
  EXPECT_GT(Share(img, 70, 477, 180, 180, White), 0.15f);
  // The timer reads as white text on a dark panel.
  const float text = Share(img, 590, 30, 150, 46, White), panel = Share(img, 540, 20, 220, 66, Dark);
  EXPECT_GT(text, 0.08f);
  EXPECT_GT(panel, 0.25f);
}

class OffscreenTest : public EngineTest {
 protected:
  void SetUp() override {
    engine_.reset();
    EngineOptions o;
    o.contentDir = FixturePath("render");
    o.dataDir = data_.path();
    o.headless = true;
    o.echoLog = false;
    o.settings["render"] = "offscreen";
    o.settings["window"] = "400x300";
    engine_ = std::make_unique<Engine>(o);
    rs_ = engine_->subsystem<RenderSystem>();
    if (!rs_ || !rs_->drawing()) GTEST_SKIP() << "no off-screen GL context on this machine";
  }
  Bitmap Frame() {
    Frames(1);
    Bitmap img;
    std::string error;
    EXPECT_TRUE(rs_->Capture(img, error)) << error;
    return img;
  }
  RenderSystem* rs_ = nullptr;
};

TEST_F(OffscreenTest, RadialFillOfAQuarterFillsTheQuadrantAfterItsOrigin) {
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->Attach<Canvas>();
  canvas->Attach<Image>()->color = Vec4(0, 0, 0, 1);
  SceneObject* dial = SceneObject::Create("Dial", canvas);
  dial->Attach<LayoutRect>()->size = Vec2(960);  // 200 pixels: the canvas is scaled by 300 / 1080
  auto* img = dial->Attach<Image>();
  img->fillMode = FillMode::Radial360;
  img->fillFrom = 2;  // top, clockwise
  img->fillAmount = 0.25f;
  const Bitmap shot = Frame();
  // The dial spans 200 x 200 pixels around (200, 150).
  EXPECT_GT(Share(shot, 205, 55, 90, 90, White), 0.97f);  // top right
  EXPECT_LT(Share(shot, 105, 55, 90, 90, White), 0.01f);  // top left
  EXPECT_LT(Share(shot, 105, 155, 90, 90, White), 0.01f);
  EXPECT_LT(Share(shot, 205, 155, 90, 90, White), 0.01f);
}

TEST_F(OffscreenTest, TheSunCastsShadowsOnTheGround) {
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->setTag("MainCamera");
  cam->Attach<Camera>();
  cam->setPosition({0, 12, -0.01f});
  cam->setLocalEuler({90, 0, 0});  // looking straight down
  SceneObject* sun = SceneObject::Create("Sun");
  sun->setLocalEuler({90, 0, 0});
  sun->Attach<Light>();
  std::string error;
  auto add = [&](const char* name, Vec3 pos, Vec3 scale) {
    SceneObject* o = SceneObject::Create(name);
    o->setPosition(pos);
    o->setLocalScale(scale);
    o->Attach<MeshShape>()->mesh = LoadMesh(FixturePath("render"), "box", error);
    o->Attach<MeshDrawer>()->materials = {LoadMaterial(FixturePath("render"), "red", error)};
    return o;
  };
  add("Ground", {0, -0.5f, 0}, {30, 1, 30});
  SceneObject* box = add("Box", {3, 3, 0}, {2, 2, 2});
  const Bitmap lit = Frame();
  box->setPosition({3, 30, 0});  // above the camera: out of view, still shading the ground
  const Bitmap shaded = Frame();
  // The ground under the box, beside where the box was drawn, against open ground.
  const auto red = [](const uint8_t* p) { return static_cast<float>(p[0]); };
  const float open = red(lit.at(100, 150)), underBox = red(shaded.at(270, 150));
  EXPECT_GT(open, 120.0f);
  EXPECT_LT(underBox, open * 0.8f);
  // Back in view but drawn only into the shadow map: the shaded ground shows
  // where its lit top was.
  box->setPosition({3, 3, 0});
  box->FindComponent<MeshDrawer>()->drawnInView = false;
  const Bitmap unseen = Frame();
  EXPECT_GT(red(lit.at(270, 150)), 120.0f);
  EXPECT_LT(red(unseen.at(270, 150)), open * 0.8f);
}

}  // namespace
}  // namespace bw::test
