// The machines' arms on the drive pad, worked from their panel sliders the way
// a player holds them: every part goes the way its slider says, at the steady
// pace of hydraulics (a whole sweep in a few seconds), and comes to rest at
// the end of its travel still on its joint; telescopic parts run out stage by
// stage; the hook hangs plumb and unstretched; an arm that runs into the ground can only be backed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "machines/arm_movement.h"
#include "machines/crane_operator.h"
#include "machines/tree_cutting_controller.h"
#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/physics/physics_body.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/player_controller.h"

namespace bw::test {
namespace {

constexpr float kDeg = 180.0f / 3.14159265f;
constexpr int kSecond = 60;

// The machine's own frame, so that a machine settling on its wheels does not count as arm motion.
Vec3 Local(const SceneObject* machine, const Vec3& world) { return machine->WorldToLocalPoint(world); }
Vec3 LocalDir(const SceneObject* machine, const Vec3& world) { return machine->WorldToLocalDir(world); }

// Readings of a part, in degrees or metres. Turns are read against the
// part's parent, so each joint is seen on its own.
Vec3 ForwardInParent(const SceneObject* part) { return part->parent()->WorldToLocalDir(part->forward()); }
float Heading(const SceneObject*, const SceneObject* part) {
  const Vec3 f = ForwardInParent(part);
  return std::atan2(f.x, f.z) * kDeg;
}
// Positive raised, all the way round without a jump at the vertical.
float Raise(const SceneObject*, const SceneObject* part) {
  const Vec3 f = ForwardInParent(part);
  return std::atan2(f.y, f.z) * kDeg;
}
float LeanForward(const SceneObject* m, const SceneObject* part) {
  const Vec3 u = LocalDir(m, part->up());
  return std::atan2(u.z, u.y) * kDeg;
}
float Height(const SceneObject* m, const SceneObject* part) { return Local(m, part->position()).y; }
float Along(const SceneObject* m, const SceneObject* part) { return Local(m, part->position()).z; }
// How far the rope's top sits out from the boom's pivot (rope, tip, mid section, boom).
float ReachFromBoomPivot(const SceneObject*, const SceneObject* rope) {
  return glm::length(rope->position() - rope->parent()->parent()->parent()->position());
}

using Reading = float (*)(const SceneObject*, const SceneObject*);

struct SliderCase {
  PlayerName machine;
  const char* axis;
  const char* part;  // below the machine's root
  Reading reading;
  float sign;              // which way +1 moves the reading
  float minRate, maxRate;  // per second at full deflection
  float minTravel;         // from rest to the stop; 0 for a swing that goes all the way round
};

class ArmsTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine(FixturePath("roster"));
    ASSERT_TRUE(engine().LoadProject());
  }
  void TearDown() override {
    if (op_)
      for (const Crane& c : op_->craneParts) Input::SetVirtualAxis(c.virtualInputName, 0.0f);
    EngineTest::TearDown();
  }

  // A freshly loaded pad (the drive pad, or the one with a tree beside the
  // cutter crane's bay) with `name` switched in and settled.
  SceneObject* Bring(PlayerName name, int scene = 1) {
    op_ = nullptr;
    const bool loaded = engine().LoadSceneNow(scene);
    EXPECT_TRUE(loaded);
    if (!loaded) return nullptr;
    Frames(1);
    SceneObject* rosterObject = SceneObject::Find("/Roster");
    auto* roster = rosterObject ? rosterObject->FindComponent<PlayerController>() : nullptr;
    EXPECT_NE(roster, nullptr);
    if (!roster) return nullptr;
    roster->SetVehicle(name);
    SceneObject* machine = roster->m_player();
    EXPECT_NE(machine, nullptr);
    if (!machine) return nullptr;
    op_ = machine->FindComponent<CraneOperator>();
    EXPECT_NE(op_, nullptr) << machine->name();
    Frames(kSecond);
    return machine;
  }

  SceneObject* Part(SceneObject* machine, const std::string& path) {
    SceneObject* o = machine->FindChild(path);
    EXPECT_NE(o, nullptr) << machine->name() << "/" << path;
    return o;
  }

  // Holds the slider at `value` until the reading stands still (or `limit` seconds pass); the seconds held.
  float HoldToStop(const std::string& axis, float value, SceneObject* m, SceneObject* part, Reading read,
                   float limit = 30.0f) {
    Input::SetVirtualAxis(axis, value);
    int frames = 0;
    float last = read(m, part);
    int still = 0;
    while (frames < limit * kSecond && still < kSecond / 2) {
      Frames(1);
      ++frames;
      const float now = read(m, part);
      still = std::fabs(now - last) < 1e-5f ? still + 1 : 0;
      last = now;
    }
    Input::SetVirtualAxis(axis, 0.0f);
    return static_cast<float>(frames) / kSecond;
  }

  CraneOperator* op_ = nullptr;
};

TEST_F(ArmsTest, EverySliderMovesItsPartAtAHydraulicPaceUntilTheEndOfItsTravel) {
  const SliderCase cases[] = {
      {PlayerName::ScoopTank, "ScoopSwing", "House", Heading, +1, 40, 80, 0},
      {PlayerName::ScoopTank, "ScoopBoom", "House/Boom", Raise, +1, 8, 30, 15},
      {PlayerName::ScoopTank, "ScoopArm", "House/Boom/Arm", Raise, +1, 8, 30, 40},
      {PlayerName::ScoopTank, "ScoopBucket", "House/Boom/Arm/Bucket", Raise, -1, 10, 40, 40},
      {PlayerName::LifterCrane, "LifterSwing", "Upper", Heading, +1, 40, 80, 0},
      {PlayerName::LifterCrane, "LifterBoom", "Upper/Boom", Raise, +1, 8, 30, 40},
      {PlayerName::LifterCrane, "LifterTelescope", "Upper/Boom/Section1/Section2/Rope", ReachFromBoomPivot,
       +1, 1.2f, 2.5f, 8},
      {PlayerName::LifterCrane, "LifterRope", "Upper/Boom/Section1/Section2/Rope/Hook", Height, -1, 1.2f, 2.6f, 1.5f},
      {PlayerName::CutterCrane, "CutterSwing", "Turret", Heading, +1, 40, 80, 0},
      {PlayerName::CutterCrane, "CutterBoom", "Turret/Boom", Raise, +1, 8, 30, 25},
      {PlayerName::CutterCrane, "CutterArm", "Turret/Boom/Arm", Raise, +1, 8, 30, 40},
      {PlayerName::ForkLifter, "ForkLift", "Mast/Carriage/ForkL", Height, +1, 0.2f, 1.0f, 1.2f},
      {PlayerName::ForkLifter, "ForkTilt", "Mast", LeanForward, +1, 3, 20, 3},
      {PlayerName::StandLifter, "StandLift", "Lift/Platform/Deck", Height, +1, 0.2f, 1.0f, 1.8f},
      {PlayerName::StandLifter, "StandReach", "Lift/Platform/Deck", Along, -1, 0.2f, 1.0f, 2.0f},
  };
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.axis);
    SceneObject* m = Bring(c.machine);
    ASSERT_NE(m, nullptr);
    SceneObject* part = Part(m, c.part);
    ASSERT_NE(part, nullptr);
    SceneObject* const parent = part->parent();
    const float rest = c.reading(m, part);

    // One second at full deflection: the right way, slowly and steadily.
    Input::SetVirtualAxis(c.axis, 1.0f);
    Frames(kSecond);
    Input::SetVirtualAxis(c.axis, 0.0f);
    const float rate = c.sign * (c.reading(m, part) - rest);
    EXPECT_GE(rate, c.minRate) << "moves the way the slider says, not too slowly";
    EXPECT_LE(rate, c.maxRate) << "moves like heavy hydraulics, not in jumps";
    const float released = c.reading(m, part);
    Frames(kSecond / 2);
    EXPECT_NEAR(c.reading(m, part), released, 1e-4f) << "a released slider leaves the part where it is";

    if (c.minTravel > 0) {
      // Held on, it comes to a stop at the end of its travel, still on its joint.
      const float held = HoldToStop(c.axis, 1.0f, m, part, c.reading);
      EXPECT_LT(held, 30.0f) << "it comes to a stop";
      EXPECT_GE(c.sign * (c.reading(m, part) - rest), c.minTravel) << "its travel is long enough to work with";
      EXPECT_EQ(part->parent(), parent);
    }
    // And the other way it comes back, at least to where it started, and stops there too.
    const float out = c.reading(m, part);
    Input::SetVirtualAxis(c.axis, -1.0f);
    Frames(kSecond / 2);
    Input::SetVirtualAxis(c.axis, 0.0f);
    EXPECT_LT(c.sign * (c.reading(m, part) - out), -0.2f * c.minRate) << "the slider reversed brings it back";
    if (c.minTravel > 0) {
      EXPECT_LT(HoldToStop(c.axis, -1.0f, m, part, c.reading), 30.0f) << "it comes to a stop the other way";
      EXPECT_LE(c.sign * (c.reading(m, part) - rest), 0.02f * c.minTravel) << "it comes back at least to rest";
      EXPECT_EQ(part->parent(), parent);
    }
    EXPECT_GT(m->up().y, 0.99f) << "working the arm does not tip the machine";
  }
}

TEST_F(ArmsTest, TelescopicPartsRunOutOneStageAfterAnother) {
  const struct {
    PlayerName machine;
    const char* axis;
    const char* first;
    const char* second;
    int direction;  // the local axis the stages slide on
  } cases[] = {
      {PlayerName::LifterCrane, "LifterTelescope", "Upper/Boom/Section1", "Upper/Boom/Section1/Section2", 2},
      {PlayerName::StandLifter, "StandLift", "Lift", "Lift/Platform", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    SceneObject* m = Bring(c.machine);
    ASSERT_NE(m, nullptr);
    SceneObject* first = Part(m, c.first);
    SceneObject* second = Part(m, c.second);
    ASSERT_TRUE(first && second);
    const float first0 = first->localPosition()[c.direction];
    const float second0 = second->localPosition()[c.direction];

    Input::SetVirtualAxis(c.axis, 1.0f);
    Frames(kSecond);
    EXPECT_GT(first->localPosition()[c.direction], first0 + 0.2f) << "the first stage runs out first";
    EXPECT_FLOAT_EQ(second->localPosition()[c.direction], second0) << "while the second waits";
    // Both stages slide along one local axis, so summing both positions sees either move.
    HoldToStop(c.axis, 1.0f, m, second, [](const SceneObject*, const SceneObject* s) {
      const Vec3 sum = s->localPosition() + s->parent()->localPosition();
      return sum.y + sum.z;
    });
    const float firstOut = first->localPosition()[c.direction];
    const float secondOut = second->localPosition()[c.direction];
    EXPECT_GT(secondOut, second0 + 0.5f) << "then the second follows";

    // Drawn in, the last stage out comes in first.
    Input::SetVirtualAxis(c.axis, -1.0f);
    Frames(kSecond / 2);
    Input::SetVirtualAxis(c.axis, 0.0f);
    EXPECT_FLOAT_EQ(first->localPosition()[c.direction], firstOut);
    EXPECT_LT(second->localPosition()[c.direction], secondOut - 0.1f);
  }
}

TEST_F(ArmsTest, HookHangsPlumbAndUnstretchedUnderTheRaisedBoomAndStopsAtTheGround) {
  SceneObject* m = Bring(PlayerName::LifterCrane);
  ASSERT_NE(m, nullptr);
  SceneObject* rope = Part(m, "Upper/Boom/Section1/Section2/Rope");
  SceneObject* hook = Part(m, "Upper/Boom/Section1/Section2/Rope/Hook");
  ASSERT_TRUE(rope && hook);
  // Against the machine's vertical: the rope follows the boom's tilt, not the ground's.
  auto plumb = [&] {
    const Vec3 d = Local(m, hook->position()) - Local(m, rope->position());
    return std::hypot(d.x, d.z);
  };

  // Boom up and run out, rope paid out far: the hook still hangs straight down, at its own size.
  Input::SetVirtualAxis("LifterBoom", 1.0f);
  Input::SetVirtualAxis("LifterTelescope", 1.0f);
  Input::SetVirtualAxis("LifterRope", 1.0f);
  Frames(3 * kSecond);
  Input::SetVirtualAxis("LifterBoom", 0.0f);
  Input::SetVirtualAxis("LifterTelescope", 0.0f);
  Input::SetVirtualAxis("LifterRope", 0.0f);
  ASSERT_GT(rope->localScale().y, 4.0f);
  EXPECT_LT(plumb(), 0.05f) << "the rope hangs plumb under a luffed boom";
  EXPECT_NEAR(hook->worldScale().y, 1.0f, 1e-3f) << "the hook is not stretched with the rope";
  EXPECT_GT(LocalDir(m, hook->up()).y, 0.999f);

  // Paid out all the way the hook comes down onto the pad and stops there, not below it.
  HoldToStop("LifterRope", 1.0f, m, hook, Height);
  EXPECT_GT(hook->position().y, 1.0f) << "the hook's tip (1.3 below its eye) stays above ground";
  EXPECT_LT(hook->position().y, 1.8f) << "it went down until it touched the ground";
  EXPECT_GT(op_->noOfCollidingObjects, 0);
  Input::SetVirtualAxis("LifterRope", 1.0f);
  Frames(kSecond / 2);
  const float resting = hook->position().y;
  EXPECT_GT(resting, 1.0f) << "pushing on into the ground does nothing";
  Input::SetVirtualAxis("LifterRope", -1.0f);
  Frames(kSecond);
  Input::SetVirtualAxis("LifterRope", 0.0f);
  EXPECT_GT(hook->position().y, resting + 0.5f) << "hauling in lifts it off again";
}

// How far `point` lies off the line through `origin` along `direction`.
float OffLine(const Vec3& point, const Vec3& origin, const Vec3& direction) {
  const Vec3 d = glm::normalize(direction);
  const Vec3 v = point - origin;
  return glm::length(v - d * glm::dot(v, d));
}

TEST_F(ArmsTest, LuffingRamStaysPinnedBetweenHouseAndBoomOverTheBoomsWholeTravel) {
  SceneObject* m = Bring(PlayerName::LifterCrane);
  ASSERT_NE(m, nullptr);
  SceneObject* barrel = Part(m, "Upper/House/Ram");
  SceneObject* rod = Part(m, "Upper/Boom/RamRod");
  ASSERT_TRUE(barrel && rod);
  auto check = [&](const char* where) {
    SCOPED_TRACE(where);
    // Barrel and rod point at each other's pins, and together they span the gap.
    EXPECT_LT(OffLine(rod->position(), barrel->position(), barrel->up()), 0.12f);
    EXPECT_LT(OffLine(barrel->position(), rod->position(), rod->up()), 0.12f);
    const float gap = glm::length(rod->position() - barrel->position());
    const float barrelLength = 1.4f * barrel->worldScale().y, rodLength = 2.7f;
    EXPECT_GT(barrelLength + rodLength, gap + 0.1f) << "the rod still sits in the barrel";
  };
  check("at rest");
  Input::SetVirtualAxis("LifterBoom", 1.0f);
  Frames(kSecond * 3 / 2);
  check("on the way up");
  HoldToStop("LifterBoom", 1.0f, m, rod, Raise);
  check("boom right up");
  HoldToStop("LifterBoom", -1.0f, m, rod, Raise);
  check("boom right down");
}

TEST_F(ArmsTest, AnArmThatRunsIntoTheGroundCanOnlyBeBackedOut) {
  const struct {
    PlayerName machine;
    const char* axis;
    const char* tip;
  } cases[] = {
      {PlayerName::ScoopTank, "ScoopBoom", "House/Boom/Arm/Bucket"},
      {PlayerName::ForkLifter, "ForkLift", "Mast/Carriage/ForkL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    SceneObject* m = Bring(c.machine);
    ASSERT_NE(m, nullptr);
    SceneObject* tip = Part(m, c.tip);
    ASSERT_NE(tip, nullptr);
    HoldToStop(c.axis, -1.0f, m, tip, Height);
    EXPECT_GT(op_->noOfCollidingObjects, 0) << "it stopped on the ground";
    EXPECT_GT(tip->position().y, -0.25f) << "and not deep in it";
    const float stopped = tip->position().y;
    Input::SetVirtualAxis(c.axis, -1.0f);
    Frames(kSecond / 2);
    EXPECT_FLOAT_EQ(tip->position().y, stopped) << "pushing on does nothing";
    Input::SetVirtualAxis(c.axis, 1.0f);
    Frames(kSecond);
    Input::SetVirtualAxis(c.axis, 0.0f);
    EXPECT_GT(tip->position().y, stopped + 0.1f) << "reversing backs it out";
    EXPECT_EQ(op_->noOfCollidingObjects, 0);
  }
}

TEST_F(ArmsTest, CutterSwungIntoATreeStopsThereAndFellsItOnlyWithTheCutterSwitchOn) {
  SceneObject* m = Bring(PlayerName::CutterCrane, 2);
  ASSERT_NE(m, nullptr);
  auto* tool = m->FindComponent<ArmMovement>();
  SceneObject* disc = Part(m, "Turret/Boom/Arm/ToolHead/Cutter");
  auto* cutter = disc ? disc->FindComponent<TreeCuttingController>() : nullptr;
  SceneObject* trunk = SceneObject::Find("/CutTree/Trunk");
  ASSERT_TRUE(tool && cutter && trunk);
  SceneObject* turret = Part(m, "Turret");

  // The tree stands a little to the right of the disc: swinging right runs into it and stops there.
  HoldToStop("CutterSwing", 1.0f, m, turret, Heading, 10.0f);
  EXPECT_GT(op_->noOfCollidingObjects, 0) << "the disc is against the tree";
  EXPECT_EQ(cutter->TreeObject, trunk);
  EXPECT_LT(Heading(m, turret), 20.0f) << "the swing stopped at the trunk, not at a limit";

  Frames(3 * kSecond);
  EXPECT_EQ(trunk->FindComponent<PhysicsBody>(), nullptr) << "touching alone cuts nothing";
  tool->isCutting = true;
  Frames(2 * kSecond);
  EXPECT_EQ(trunk->FindComponent<PhysicsBody>(), nullptr) << "not yet: the trunk takes three seconds";
  // The shaking head must not lose the trunk: the cut runs on without a break.
  for (int i = 0; i < kSecond && !trunk->FindComponent<PhysicsBody>(); ++i) {
    Frames(1);
    ASSERT_GT(op_->noOfCollidingObjects, 0) << "frame " << i;
  }
  Frames(5);
  EXPECT_NE(trunk->FindComponent<PhysicsBody>(), nullptr) << "felled: the trunk comes loose to fall";
}

TEST_F(ArmsTest, CutterDiscSpinsAndItsHeadShakesOnlyWhileASwitchIsOn) {
  SceneObject* m = Bring(PlayerName::CutterCrane);
  ASSERT_NE(m, nullptr);
  auto* tool = m->FindComponent<ArmMovement>();
  ASSERT_NE(tool, nullptr);
  SceneObject* disc = Part(m, "Turret/Boom/Arm/ToolHead/Cutter");
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(tool->armObject, disc);
  ASSERT_NE(disc->FindComponent<TreeCuttingController>(), nullptr) << "the disc fells trees";
  SceneObject* head = disc->parent();
  const Vec3 head0 = head->localPosition();
  const Quat disc0 = disc->localRotation();

  Frames(kSecond / 2);
  EXPECT_EQ(disc->localRotation(), disc0) << "switched off, the disc stands still";
  EXPECT_EQ(head->localPosition(), head0);

  for (bool drill : {false, true}) {
    SCOPED_TRACE(drill ? "drill switch" : "cutter switch");
    (drill ? tool->isDrilling : tool->isCutting) = true;
    float nearest = 1e9f, farthest = -1e9f, wobble = 1.0f;
    for (int i = 0; i < kSecond; ++i) {
      Frames(1);
      wobble = std::min(wobble, disc->parent()->WorldToLocalDir(disc->up()).y);
      const float z = head->localPosition().z - head0.z;
      nearest = std::min(nearest, z);
      farthest = std::max(farthest, z);
      EXPECT_NEAR(head->localPosition().x, head0.x, 1e-5f);
      EXPECT_NEAR(head->localPosition().y, head0.y, 1e-5f);
    }
    EXPECT_GT(farthest - nearest, 0.01f) << "the head shakes";
    EXPECT_LT(farthest - nearest, 0.1f) << "a little, staying on the arm";
    EXPECT_GT(wobble, 0.999f) << "the disc turns about its own axle";
    EXPECT_NE(disc->localRotation(), disc0) << "and it turns";
    tool->isDrilling = tool->isCutting = false;
  }
}

}  // namespace
}  // namespace bw::test
