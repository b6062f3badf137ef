// Renderers, their material instances, the camera's projections and line strips.
#include "platform/core/hooks.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Checks how scene objects end up on screen: material sharing between renderers, near and far
// models, camera projections and the mesh built for a line strip. The fixture starts an engine
// without a window on the "render" fixtures, and its helper builds a ready renderer from a mesh
// and a material by name. Tests then change one object and read back both it and its neighbours,
// so a change that leaks through a shared material shows up. The camera tests add a tagged, tilted
// camera on top of the same start-up, which has to run before objects are created.
class RenderSceneTest : public EngineTest {
 protected:
  void SetUp() override { StartEngine(FixturePath("render")); }
  // A null material leaves the renderer's own list empty, which is how a test reaches the model's
  // materials. Load errors go to a local string that is not reported, so a missing fixture shows
  // only in the checks that follow.
  MeshDrawer* Renderable(const std::string& name, const char* mesh, const char* material) {
    std::string error;
    SceneObject* o = SceneObject::Create(name);
    o->Attach<MeshShape>()->mesh = LoadMesh(FixturePath("render"), mesh, error);
    auto* r = o->Attach<MeshDrawer>();
    if (material) r->materials = {LoadMaterial(FixturePath("render"), material, error)};
    return r;
  }
};

TEST_F(RenderSceneTest, HeadlessRunsWithoutPicturesHaveNoGl) {
  RenderSystem* rs = engine().subsystem<RenderSystem>();
  ASSERT_NE(rs, nullptr);
  EXPECT_FALSE(rs->drawing());
  EXPECT_FALSE(engine().hasWindow());
  // The camera tests count on this size: their mid-screen point is 1280 / 2 = 640 and 720 / 2 =
  // 360.
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
}

TEST_F(RenderSceneTest, ChangingOneRenderersMaterialLeavesTheOthersAlone) {
  MeshDrawer* a = Renderable("A", "box", "red");
  MeshDrawer* b = Renderable("B", "box", "red");
  // Taken before the first call to material(0), so it still refers to the common material after A
  // has its own instance.
  const MaterialRef shared = a->materials[0];
  // Compares addresses, not values: both renderers must start from one material object, or the
  // later checks on B would prove nothing.
  ASSERT_EQ(&a->baseMaterial(0), &b->baseMaterial(0));
  a->material(0)->color = Vec4(0, 1, 0, 1);
  a->material(0)->offset = Vec2(0.5f, 0);  // the same instance, made once
  EXPECT_EQ(a->baseMaterial(0).color, Vec4(0, 1, 0, 1));
  EXPECT_EQ(a->baseMaterial(0).offset, Vec2(0.5f, 0));
  EXPECT_EQ(b->baseMaterial(0).color, Vec4(1, 0, 0, 1));
  EXPECT_EQ(shared->color, Vec4(1, 0, 0, 1));
  EXPECT_NE(a->baseMaterial(0).id(), b->baseMaterial(0).id());  // they no longer batch together
}

TEST_F(RenderSceneTest, ModelSlotsFallBackToTheModelsMaterials) {
  MeshDrawer* r = Renderable("Model", "two_part", nullptr);
  EXPECT_EQ(r->materialCount(), 2);
  EXPECT_EQ(r->baseMaterial(1).name, "blue");
  // Writing through material(1) must make an instance even when the slot came from the model.
  // Loading "blue" afterwards has to give the unchanged colour.
  r->material(1)->color = Vec4(1);
  std::string error;
  EXPECT_EQ(LoadMaterial(FixturePath("render"), "blue", error)->color, Vec4(0, 0, 1, 1));
}

// A prop with a far model draws it only beyond its distance, which grows with
// the prop's scale (a big tree switches further out, at the same size on screen).
TEST_F(RenderSceneTest, FarModelsAreDrawnOnlyBeyondTheirScaledDistance) {
  MeshDrawer* r = Renderable("Tree", "box", "red");
  auto* shape = r->FindComponent<MeshShape>();
  std::string error;
  const MeshRef nearMesh = shape->mesh, farMesh = LoadMesh(FixturePath("render"), "sphere", error);
  // With the scale of 1.5 below, the switch lies at 20 x 1.5 = 30 units from the prop, between the
  // eyes at 29 and 31. The eyes share the prop's x of 10, so only one axis counts in each case.
  shape->farDistance = 20.0f;
  r->sceneObject()->setPosition({10, 0, 0});
  r->sceneObject()->setLocalScale(Vec3(1.5f));
  struct Case {
    Vec3 eye;
    bool withFarMesh;
    const MeshRef* drawn;
  };
  const Case cases[] = {{{10, 0, 29}, true, &nearMesh},    // 29 m: inside 20 m x 1.5
                        {{10, 0, -31}, true, &farMesh},    // 31 m: beyond it
                        {{10, 40, 0}, true, &farMesh},     // straight above counts too
                        {{10, 0, -31}, false, &nearMesh}}; // no far model: the near one always
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z);
    // Set on every pass, because the last case needs the far model taken away again.
    shape->farMesh = c.withFarMesh ? farMesh : nullptr;
    EXPECT_EQ(r->drawTile(0, c.eye), *c.drawn);
    EXPECT_EQ(r->drawMesh(), nearMesh);  // materials and picking keep to the near model
  }
}

TEST_F(RenderSceneTest, AnimationTextureOffsetsReachOnlyTheirRenderer) {
  MeshDrawer* a = Renderable("A", "box", "blue");
  MeshDrawer* b = Renderable("B", "box", "blue");
  EXPECT_TRUE(SetUvOffset(*a->sceneObject(), 0, Vec2(2, 1)));
  EXPECT_EQ(a->baseMaterial(0).offset, Vec2(2, 1));
  EXPECT_EQ(b->baseMaterial(0).offset, Vec2(0, 0));
  // The box has one material, so slot 3 does not exist and the call reports false. An object with
  // no renderer gives the same answer below.
  EXPECT_FALSE(SetUvOffset(*a->sceneObject(), 3, Vec2(1)));
  EXPECT_FALSE(SetUvOffset(*SceneObject::Create("Empty"), 0, Vec2(1)));
}

// Adds a main camera that is off the origin and turned about two axes, so a projection that left
// out the position or either angle would miss the expected points.
class CameraTest : public RenderSceneTest {
 protected:
  Camera* cam_ = nullptr;
  void SetUp() override {
    RenderSceneTest::SetUp();
    SceneObject* o = SceneObject::Create("Main Camera");
    o->setTag("MainCamera");
    o->setPosition({2, 3, -10});
    o->setLocalEuler({10, 20, 0});
    cam_ = o->Attach<Camera>();
  }
};

TEST_F(CameraTest, TheMainCameraIsTheTaggedOne) {
  SceneObject::Create("Other")->Attach<Camera>();
  EXPECT_EQ(Camera::main(), cam_);
}

TEST_F(CameraTest, PointsAheadLandMidScreenAtTheirDistance) {
  // The third screen component is the distance ahead in world units, so 25 units forward must come
  // back as z = 25.
  const Vec3 ahead = cam_->sceneObject()->position() + cam_->sceneObject()->forward() * 25.0f;
  const Vec3 s = cam_->WorldToScreen(ahead);
  EXPECT_NEAR(s.x, 640.0f, 1e-2f);
  EXPECT_NEAR(s.y, 360.0f, 1e-2f);
  EXPECT_NEAR(s.z, 25.0f, 1e-3f);
  // Right and up in the camera's frame are right and up on screen.
  const Vec3 r = cam_->WorldToScreen(ahead + cam_->sceneObject()->right());
  const Vec3 u = cam_->WorldToScreen(ahead + cam_->sceneObject()->up());
  EXPECT_GT(r.x, s.x + 1);
  EXPECT_NEAR(r.y, s.y, 1e-2f);
  // Screen y grows upwards, so a step along the camera's up raises it.
  EXPECT_GT(u.y, s.y + 1);
}

TEST_F(CameraTest, ScreenRaysPassThroughWhatTheyPointAt) {
  const Vec3 points[] = {{0, 0, 0}, {5, 1, 4}, {-3, 6, 20}, {10, -2, 40}};
  for (const Vec3& p : points) {
    const Vec3 s = cam_->WorldToScreen(p);
    const Ray ray = cam_->RayFromScreen(Vec2(s));
    // The point on the ray nearest to p, found by projecting p onto the direction; this needs a
    // direction of unit length. The tolerance grows with distance: 20 units away allows 0.02.
    const Vec3 onRay = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
    EXPECT_LT(glm::length(onRay - p), 1e-3f * glm::length(p - ray.origin));
    EXPECT_LT(glm::length(cam_->ScreenToWorld(s) - p), 1e-3f * s.z);
  }
}

TEST_F(CameraTest, TheFieldOfViewIsVertical) {
  // The identity turn (glm puts w first) removes the tilt from SetUp, so ahead is plain +Z and up
  // is +Y.
  cam_->sceneObject()->setRotation(Quat(1, 0, 0, 0));
  cam_->fieldOfView = 90.0f;
  // Were the angle horizontal, a 16:9 screen would put the point below at 360 + 360 x 16 / 9 =
  // 1000 instead of 720.
  const Vec3 eye = cam_->sceneObject()->position();
  // At 90 degrees the top edge is one unit up per unit ahead.
  EXPECT_NEAR(cam_->WorldToScreen(eye + Vec3(0, 1, 1)).y, 720.0f, 1e-2f);
}

TEST_F(RenderSceneTest, LineStripLiesFlatOnTheSurfaceItIsTurnedTowards) {
  SceneObject* o = SceneObject::Create("Strip");
  o->setLocalEuler({90, 0, 0});  // forward points down: the strip faces up
  auto* line = o->Attach<LineRenderer>();
  line->alignment = LineAlignment::TransformZ;
  line->textureMode = LineTextureMode::Tile;
  line->widthMultiplier = 4.0f;
  line->setPointCount(3);
  line->SetPosition(0, {0, 2, 0});
  line->SetPosition(1, {0, 2, 5});
  line->SetPosition(2, {3, 2, 9});
  const MeshRef& m = line->drawMesh();
  ASSERT_NE(m, nullptr);
  // Each point gives two vertices, one on each edge of the strip: 3 x 2 = 6.
  ASSERT_EQ(m->vertices.size(), 6u);
  for (const Vertex& v : m->vertices) {
    EXPECT_NEAR(v.position.y, 2.0f + line->surfaceOffset, 1e-5f);
    EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f);
  }
  // Vertices 0 and 1 are the two edges at the first point, so their gap is the full width, not
  // half of it.
  EXPECT_NEAR(glm::length(m->vertices[0].position - m->vertices[1].position), 4.0f, 1e-4f);
  for (size_t i = 0; i < m->indices.size(); i += 3) {
    const Vec3 a = m->vertices[m->indices[i]].position, b = m->vertices[m->indices[i + 1]].position,
               c = m->vertices[m->indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);  // seen from above
  }
  // Tile mode: u counts world units along the strip.
  EXPECT_NEAR(m->vertices[2].uv.x, 5.0f, 1e-4f);
  // The second stretch runs 3 across and 4 along, so it is 5 long and the total is 5 + 5 = 10.
  EXPECT_NEAR(m->vertices[4].uv.x, 10.0f, 1e-4f);
  // The vertices are already in world space. The object's own turn must not be applied a second
  // time.
  EXPECT_EQ(line->drawMatrix(), Mat4(1.0f));

  // Kept as a number, since m is a reference and would show any later version as well.
  const uint32_t before = m->version();
  line->drawMesh();
  EXPECT_EQ(m->version(), before);  // unchanged points: no rebuild
  line->setPointCount(4);
  line->SetPosition(3, {3, 2, 12});
  EXPECT_EQ(line->drawMesh()->vertices.size(), 8u);
  // One point has no length to draw, so the mesh stays but has no triangles.
  line->setPointCount(1);
  EXPECT_TRUE(line->drawMesh()->indices.empty());
}

}  // namespace
}  // namespace bw::test
