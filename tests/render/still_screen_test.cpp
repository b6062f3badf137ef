// A still screen repeats its last frame until something it shows changes.
#include <functional>

#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/renderer.h"
#include "platform/render/still_screen.h"
#include "platform/render/texture.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// The changes below reach into the fixture, so its parts are public.
class StillScreenTest : public EngineTest {
 public:
  // Builds one of each thing the digest should notice: a camera, a light, a drawn box and a single
  // UI vertex.
  void SetUp() override {
    StartEngine(FixturePath("render"));
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 3, -10});
    camera_ = cam->Attach<Camera>();
    sun_ = SceneObject::Create("Sun")->Attach<Light>();
    std::string error;
    SceneObject* box = SceneObject::Create("Box");
    box->Attach<MeshShape>()->mesh = LoadMesh(FixturePath("render"), "box", error);
    drawer_ = box->Attach<MeshDrawer>();
    drawer_->materials = {LoadMaterial(FixturePath("render"), "red", error)};
    // The draw list is given a raw pointer, so the fixture holds the atlas for as long as the list
    // is in use.
    atlas_ = std::make_shared<Texture>("atlas");
    ui_.Use(atlas_.get(), UiClip{});
    ui_.vertices.push_back(UiVertex{Vec2(10, 10), Vec2(0), 0xffffffffu, 1.0f, Vec4(0), Vec2(0)});
    // The vertex was pushed by hand, so the batch that Use opened has to be told that it covers
    // one.
    ui_.batches.back().count = 1;
  }
  // Takes a fresh digest of the scene on each call. True means the last frame can stand; false
  // means a new one is drawn. The answer depends on earlier calls, so their order matters.
  bool Repeats(double now) { return still_.Repeats(SceneDigest(1280, 720), ui_, now); }

  Camera* camera_ = nullptr;
  Light* sun_ = nullptr;
  MeshDrawer* drawer_ = nullptr;
  std::shared_ptr<Texture> atlas_;
  UiDrawList ui_;
  StillScreen still_;
};

TEST_F(StillScreenTest, AnythingShownChangingDrawsTheNextFrame) {
  struct Change {
    const char* what;
    std::function<void(StillScreenTest&)> apply;
  };
  // The changes pile up and are not undone. The renderer is off from the fourth row on, so new
  // rows about how it looks belong above that one.
  const Change changes[] = {
      {"a renderer moves", [](StillScreenTest& t) { t.drawer_->sceneObject()->setPosition({0, 0.01f, 0}); }},
      {"its own material's colour", [](StillScreenTest& t) { t.drawer_->material(0)->color.y = 0.5f; }},
      {"its texture scrolls", [](StillScreenTest& t) { t.drawer_->material(0)->offset.x += 0.1f; }},
      {"it is switched off", [](StillScreenTest& t) { t.drawer_->setEnabled(false); }},
      {"the camera turns", [](StillScreenTest& t) { t.camera_->sceneObject()->setLocalEuler({0, 1, 0}); }},
      {"the camera zooms", [](StillScreenTest& t) { t.camera_->fieldOfView = 40.0f; }},
      {"the sun dims", [](StillScreenTest& t) { t.sun_->intensity = 0.5f; }},
      {"a UI vertex moves", [](StillScreenTest& t) { t.ui_.vertices[0].pos.x += 1.0f; }},
      {"a UI colour", [](StillScreenTest& t) { t.ui_.vertices[0].color = 0xff0000ffu; }},
      {"the glyph atlas grows", [](StillScreenTest& t) { t.atlas_->MarkChanged(); }},
      {"a UI batch is clipped", [](StillScreenTest& t) { t.ui_.batches[0].clip = UiClip{true, 0, 0, 5, 5, 0.0f}; }},
      {"a window event", [](StillScreenTest& t) { t.still_.Invalidate(); }},
  };
  double now = 0.0;
  EXPECT_FALSE(Repeats(now)) << "the first frame is drawn";
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Two steps for each of 12 changes come to 24 x 0.016 = 0.384 s, too short for the low-rate
    // redraw to upset the "nothing changed" checks.
    now += 0.016;
    EXPECT_TRUE(Repeats(now)) << "nothing changed yet";
    // Applied after a repeated frame, so the next draw can only come from this one change.
    c.apply(*this);
    now += 0.016;
    EXPECT_FALSE(Repeats(now));
  }
}

TEST_F(StillScreenTest, AStillScreenIsDrawnAgainOnlyAtItsLowRate) {
  ASSERT_FALSE(Repeats(0.0));
  int drawn = 0;
  for (int frame = 1; frame <= 180; ++frame)  // three seconds at 60 frames a second
    if (!Repeats(frame / 60.0)) ++drawn;
  // A redraw each second gives three in this span, or two if rounding makes each one a frame late:
  // 61, 122, then 183, past the end.
  EXPECT_GE(drawn, 2);
  EXPECT_LE(drawn, 3);
}

}  // namespace
}  // namespace bw::test
