// The walking character: where the stick sends it, seen from the camera,
// and the ground it stands on.
#include "platform/input/input.h"
#include "tests/kits/kits_bench.h"

namespace bw::test {
namespace {

using CharacterTest = KitsTest;

TEST_F(CharacterTest, WalksWhereTheAxesPointAsTheCameraSeesIt) {
  struct Case {
    const char* name;
    float cameraYaw;
    Vec2 stick;
    Vec3 way;  // expected walking direction in the world
  };
  // Yaw 90 turns "ahead" from +z to +x and "right" from +x to -z. In the last case the camera's
  // ahead is -z and its right -x, so the stick (-1, -1) gives (1, 0, 1), normalized to 0.7071
  // each. That stick is longer than 1, yet the speed must still be walkSpeed.
  const Case cases[] = {
      {"ahead, camera north", 0, {0, 1}, {0, 0, 1}},
      {"right, camera north", 0, {1, 0}, {1, 0, 0}},
      {"ahead, camera east", 90, {0, 1}, {1, 0, 0}},
      {"right, camera east", 90, {1, 0}, {0, 0, -1}},
      {"back-left, camera south", 180, {-1, -1}, {0.7071f, 0, 0.7071f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot();
    Floor();
    // The camera also looks 35 degrees down, which must not tilt or slow the walk.
    MainCamera(Vec3(0, 10, 0), Vec3(35, c.cameraYaw, 0));
    WalkingCharacter* worker = Worker(Vec3(0));
    Seconds(0.5f);
    Input::SetVirtualAxis("Horizontal", c.stick.x);
    Input::SetVirtualAxis("Vertical", c.stick.y);
    Seconds(2);
    SceneObject* o = worker->sceneObject();
    const Vec3 p = o->position();
    // At walking speed after the first steps, in the right direction, facing it.
    EXPECT_NEAR(glm::length(worker->velocity()), worker->walkSpeed, 0.01f);
    // The worker starts at the origin, so its flattened position is the direction walked; 0.999
    // allows about 2.6 degrees off.
    EXPECT_GT(glm::dot(glm::normalize(Vec3(p.x, 0, p.z)), c.way), 0.999f);
    EXPECT_GT(glm::dot(o->forward(), c.way), 0.999f);
    EXPECT_NEAR(p.y, 0.0f, 0.01f);
    EXPECT_TRUE(worker->isGrounded());
  }
}

TEST_F(CharacterTest, StopsWhenTheStickIsReleased) {
  Floor();
  WalkingCharacter* worker = Worker(Vec3(0));
  worker->useInputAxes = false;
  worker->move = Vec2(0, 1);
  Seconds(2);
  worker->move = Vec2(0);
  Seconds(0.5f);
  const Vec3 stopped = worker->sceneObject()->position();
  Seconds(1);
  // Compared exactly, because even a slow creep after the stop would be wrong.
  EXPECT_EQ(worker->sceneObject()->position(), stopped);
  EXPECT_EQ(glm::length(worker->velocity()), 0.0f);
}

TEST_F(CharacterTest, FallsOntoTheGroundAndNeverThroughIt) {
  Floor();
  struct Case {
    const char* name;
    Vec3 start;
  };
  for (const Case c : {Case{"dropped from 3 m", {0, 3, 0}}, Case{"placed sunk into the ground", {4, -0.4f, 0}}}) {
    SCOPED_TRACE(c.name);
    WalkingCharacter* worker = Worker(c.start);
    Seconds(2);
    EXPECT_NEAR(worker->sceneObject()->position().y, 0.0f, 0.01f);
    EXPECT_TRUE(worker->isGrounded());
    worker->useInputAxes = false;
    // Walking on for five seconds shows that the ground also holds under a moving worker.
    worker->move = Vec2(1, 0);
    Seconds(5);
    EXPECT_NEAR(worker->sceneObject()->position().y, 0.0f, 0.01f);
    SceneObject::Destroy(worker->sceneObject());
    Frames(1);
  }
}

TEST_F(CharacterTest, StepsUpKerbsButNotWallsAndWalksSlopes) {
  Floor();
  // Walls are given by centre and size: centre 0.125 with height 0.25 stands on the floor, and
  // centre z 5 with depth 4 puts the near face at z = 3.
  Wall(Vec3(0, 0.125f, 5), Vec3(4, 0.25f, 4));    // a kerb, 0.25 high, from z = 3
  Wall(Vec3(10, 0.6f, 5), Vec3(4, 1.2f, 4));      // a wall, 1.2 high
  Ramp(25.0f, Vec3(-10, 0, 3), 20.0f);            // a slope it can walk
  struct Case {
    const char* name;
    float x;
    bool climbs;
  };
  // The x of each case picks the lane, so the worker meets just one obstacle walking towards +z.
  for (const Case c : {Case{"kerb", 0, true}, Case{"wall", 10, false}, Case{"slope", -10, true}}) {
    SCOPED_TRACE(c.name);
    WalkingCharacter* worker = Worker(Vec3(c.x, 0, 0));
    worker->useInputAxes = false;
    worker->move = Vec2(0, 1);
    Seconds(2.5f);
    const Vec3 p = worker->sceneObject()->position();
    if (c.climbs) {
      EXPECT_GT(p.z, 4.0f);
      EXPECT_GT(p.y, 0.2f);
      EXPECT_TRUE(worker->isGrounded());
    } else {
      // The worker's position stops 0.3 short of the face, at z = 2.7.
      EXPECT_NEAR(p.z, 3.0f - 0.3f, 0.05f);  // against the wall's face
      EXPECT_NEAR(p.y, 0.0f, 0.01f);
    }
    SceneObject::Destroy(worker->sceneObject());
    Frames(1);
  }
}

TEST_F(CharacterTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
  Floor();
  Wall(Vec3(0, 1, 3), Vec3(40, 2, 1));
  WalkingCharacter* worker = Worker(Vec3(0));
  worker->useInputAxes = false;
  // The stick has length 1, with half of it along the wall. The near face is at 3 - 0.5 = 2.5, so
  // z must end at 2.2 while x keeps growing.
  worker->move = Vec2(0.5f, 0.866f);  // 30 degrees right of the wall's normal
  Seconds(4);
  const Vec3 p = worker->sceneObject()->position();
  EXPECT_NEAR(p.z, 2.5f - 0.3f, 0.05f);
  EXPECT_GT(p.x, 3.0f);
}

TEST_F(CharacterTest, SwingsItsLegsWhileWalking) {
  Floor();
  WalkingCharacter* worker = Worker(Vec3(0));
  SceneObject* leg = SceneObject::Create("LegL", worker->sceneObject());
  worker->leftLeg = leg;
  worker->useInputAxes = false;
  Seconds(1);
  EXPECT_NEAR(leg->localEuler().x, 0.0f, 0.01f);
  worker->move = Vec2(0, 1);
  float widest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    // Brings the angle into -180 to 180: a backward swing read as 350 counts as -10, not as the
    // widest swing.
    const float a = std::remainder(leg->localEuler().x, 360.0f);
    widest = std::max(widest, std::fabs(a));
  }
  // The lower bound leaves room for frames that miss the peak of the swing; the upper one holds
  // the leg to its limit.
  EXPECT_GT(widest, 0.8f * worker->legSwing);
  EXPECT_LE(widest, worker->legSwing + 0.01f);
}

}  // namespace
}  // namespace bw::test
