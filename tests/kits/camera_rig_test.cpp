// The camera rig: each mode honours the settings the game writes into it,
// from the next frame on.
#include "platform/camera/camera_rig.h"
#include "platform/camera/screen_drag.h"
#include "tests/kits/kits_bench.h"

namespace bw::test {
namespace {

class CameraRigTest : public KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    camera = MainCamera(Vec3(0, 50, 0));
    rig = camera->sceneObject()->Attach<CameraRig>();
    target = SceneObject::Create("Target");
  }
  SceneObject* Eye() const { return camera->sceneObject(); }
  void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
  void ExpectLooksAt(const Vec3& point) {
    const Vec3 want = glm::normalize(point - Eye()->position());
    EXPECT_GT(glm::dot(Eye()->forward(), want), 0.9999f);
  }

  Camera* camera = nullptr;
  CameraRig* rig = nullptr;
  SceneObject* target = nullptr;
};

TEST_F(CameraRigTest, FixedStandsAtTheFixedTargetAndLooksAtTheTarget) {
  SceneObject* post = SceneObject::Create("Post");
  post->setPosition(Vec3(10, 5, -3));
  post->setWorldEuler(Vec3(20, 200, 0));
  target->setPosition(Vec3(2, 1, 4));
  rig->mode = CameraRigMode::Fixed;
  rig->fixedPositionTarget = post;
  rig->target = target;
  Frames(1);
  ExpectNear(Eye()->position(), post->position());
  ExpectLooksAt(target->position());

  // The view object as its own target: it shows the view as placed.
  rig->target = post;
  Frames(1);
  EXPECT_GT(std::fabs(glm::dot(Eye()->rotation(), post->rotation())), 0.99999f);
  // A moving fixed target carries the camera along from the next frame.
  post->setPosition(Vec3(-4, 8, 1));
  Frames(1);
  ExpectNear(Eye()->position(), Vec3(-4, 8, 1));
}

TEST_F(CameraRigTest, SmoothFollowEndsUpBehindAtTheSetDistanceAndHeight) {
  target->setPosition(Vec3(3, 2, 1));
  target->setWorldEuler(Vec3(0, 90, 0));  // facing +x
  rig->mode = CameraRigMode::SmoothFollow;
  rig->target = target;
  rig->smoothFollowDistance = 8.0f;
  rig->viewHeightRatio = 0.5f;
  rig->height = 1.0f;
  Frames(1);
  // A new target: straight into place behind it.
  ExpectNear(Eye()->position(), Vec3(3 - 8, 2 + 4 + 1, 1));
  ExpectLooksAt(Vec3(3, 3, 1));

  // The target turns round to face -z: the camera swings round behind it, in time.
  target->setWorldEuler(Vec3(0, 180, 0));
  Frames(1);
  EXPECT_LT(Eye()->position().z, 1.0f + 7.0f);
  Seconds(5);
  ExpectNear(Eye()->position(), Vec3(3, 7, 1 + 8), 0.05f);

  // New settings show from the next frame.
  rig->smoothFollowDistance = 4.0f;
  rig->viewHeightRatio = 0.0f;
  rig->height = 0.0f;
  rig->heightDamping = 1000.0f;
  Frames(1);
  const Vec3 offset = Eye()->position() - target->position();
  EXPECT_NEAR(std::hypot(offset.x, offset.z), 4.0f, 0.01f);
  EXPECT_NEAR(offset.y, 0.0f, 0.01f);
}

TEST_F(CameraRigTest, SmoothFollowKeepsOutOfWallsAndGround) {
  Floor();
  target->setPosition(Vec3(0, 0.2f, 0));
  rig->target = target;
  rig->smoothFollowDistance = 8.0f;
  rig->viewHeightRatio = 0.0f;
  // Level with the target, the camera would sit in the ground: it keeps its clearance.
  Frames(1);
  EXPECT_NEAR(Eye()->position().y, rig->groundClearance, 0.01f);
  EXPECT_NEAR(Eye()->position().z, -8.0f, 0.01f);

  // A wall behind the target: the camera stays on the target's side of it.
  Wall(Vec3(0, 2, -4), Vec3(10, 4, 0.5f));
  rig->viewHeightRatio = 0.25f;
  Frames(1);
  EXPECT_GT(Eye()->position().z, -3.75f);
  EXPECT_LT(Eye()->position().z, 0.0f);

  // The target's own machine is no obstacle.
  VehicleController* truck = Truck(Vec3(20, 0, 0));
  rig->target = truck->sceneObject();
  Frames(1);
  EXPECT_NEAR(Eye()->position().z, -8.0f, 0.01f);
}

TEST_F(CameraRigTest, OrbitCirclesTheTargetFromTheGivenAngles) {
  struct Case {
    float x, y;
    Vec3 offset;  // camera from target at distance 5
  };
  const Case cases[] = {
      {0, 20, {0, 5 * std::sin(glm::radians(20.0f)), -5 * std::cos(glm::radians(20.0f))}},
      {90, 30, {-5 * std::cos(glm::radians(30.0f)), 5 * std::sin(glm::radians(30.0f)), 0}},
      {180, 10, {0, 5 * std::sin(glm::radians(10.0f)), 5 * std::cos(glm::radians(10.0f))}},
  };
  target->setPosition(Vec3(1, 2, 3));
  rig->mode = CameraRigMode::Orbit;
  rig->target = target;
  rig->minDistance = 1.0f;
  rig->maxDistance = 10.0f;
  rig->minVerticalAngle = 0.0f;
  rig->maxVerticalAngle = 80.0f;
  rig->orbitDistance = 5.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    rig->orbitX = c.x;
    rig->orbitY = c.y;
    Frames(1);
    ExpectNear(Eye()->position(), target->position() + c.offset);
    ExpectLooksAt(target->position());
  }
}

TEST_F(CameraRigTest, OrbitKeepsAnglesAndDistanceInsideTheLimits) {
  target->setPosition(Vec3(0, 1, 0));
  rig->mode = CameraRigMode::Orbit;
  rig->target = target;
  rig->minVerticalAngle = 10.0f;
  rig->maxVerticalAngle = 45.0f;
  rig->minDistance = 2.0f;
  rig->maxDistance = 6.0f;
  rig->orbitY = 80.0f;
  rig->orbitDistance = 20.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(rig->orbitY, 45.0f);
  EXPECT_FLOAT_EQ(rig->orbitDistance, 6.0f);
  EXPECT_NEAR(glm::length(Eye()->position() - target->position()), 6.0f, 1e-3f);
  rig->orbitY = -30.0f;
  rig->orbitDistance = 0.1f;
  Frames(1);
  EXPECT_FLOAT_EQ(rig->orbitY, 10.0f);
  EXPECT_FLOAT_EQ(rig->orbitDistance, 2.0f);

  // A view's defaults (6 to 6 degrees) pin the elevation.
  rig->minVerticalAngle = 6.0f;
  rig->maxVerticalAngle = 6.0f;
  rig->orbitY = 0.0f;
  Frames(1);
  EXPECT_FLOAT_EQ(rig->orbitY, 6.0f);
}

TEST_F(CameraRigTest, DraggingTurnsAndZoomsOnlyTheOrbit) {
  target->setPosition(Vec3(0, 1, 0));
  rig->target = target;
  rig->minVerticalAngle = 0.0f;
  rig->maxVerticalAngle = 60.0f;
  rig->minDistance = 1.0f;
  rig->maxDistance = 10.0f;
  rig->orbitX = 0.0f;
  rig->orbitY = 30.0f;
  rig->orbitDistance = 5.0f;
  ScreenDrag* drag = ScreenDrag::Get();
  ASSERT_NE(drag, nullptr);

  // Followed, the drag does nothing to the orbit angles.
  rig->mode = CameraRigMode::SmoothFollow;
  drag->Inject(Vec2(72, 0));
  Frames(1);
  EXPECT_EQ(rig->orbitX, 0.0f);

  rig->mode = CameraRigMode::Orbit;
  const float screen = 720.0f;  // headless screen height
  drag->Inject(Vec2(72, 36), 0.0f, 2.0f);
  Frames(1);
  EXPECT_NEAR(rig->orbitX, 72 / screen * rig->xSpeed, 1e-3f);
  EXPECT_NEAR(rig->orbitY, 30 - 36 / screen * rig->ySpeed, 1e-3f);
  EXPECT_NEAR(rig->orbitDistance, 5 - 2 * rig->zoomSpeed, 1e-3f);
  // A pinch spreading the fingers moves in; the drag is spent after one frame.
  drag->Inject(Vec2(0), 72.0f);
  Frames(1);
  EXPECT_NEAR(rig->orbitDistance, 4 - 72 / screen * rig->pinchSpeed, 1e-3f);
  const float x = rig->orbitX;
  Frames(1);
  EXPECT_EQ(rig->orbitX, x);
}

}  // namespace
}  // namespace bw::test
