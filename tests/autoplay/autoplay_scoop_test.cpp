// The scoop skill's arm planner, on the excavator-tank's own arm shape: the
// pose it picks brings the scoop where it was asked with the scoop's pitch
// kept, tells how far it stays from a goal out of reach, and never leaves
// the joints' limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "autoplay/autoplay_scoop.h"

namespace bw::test {
namespace {

using Shape = AutoplayScoop::ArmShape;
using Pose = AutoplayScoop::ArmPose;
using Limits = AutoplayScoop::ArmLimits;

// As content/prefabs/vehicles/scoop_tank.json builds it; the limits one
// degree inside the arm's, as the skill keeps them.
Shape TankArm() {
  Shape s;
  s.boomAt = Vec3(0.35f, 1.2f, 1.35f);
  s.armAt = Vec3(0.0f, 0.0f, 3.75f);
  s.bucketAt = Vec3(0.0f, 0.0f, 2.8f);
  s.scoopAt = Vec3(0.0f, -0.1f, 0.4f);
  return s;
}

Limits TankLimits() {
  Limits l;
  l.lo = {-59.0f, 6.0f, -59.0f};
  l.hi = {14.0f, 87.0f, 84.0f};
  return l;
}

Vec2 InPlane(const Vec3& p) { return Vec2(p.y, p.z); }
float Pitch(const Pose& p) { return p[0] + p[1] + p[2]; }

void ExpectWithin(const Pose& pose, const Limits& limits) {
  for (size_t i = 0; i < pose.size(); ++i) {
    EXPECT_GE(pose[i], limits.lo[i]) << "joint " << i;
    EXPECT_LE(pose[i], limits.hi[i]) << "joint " << i;
  }
}

TEST(ScoopPlannerTest, ScoopAtTurnsEachJointAboutItsOwnPlace) {
  const Shape arm = TankArm();
  const Vec3 straight = arm.boomAt + arm.armAt + arm.bucketAt + arm.scoopAt;
  EXPECT_LT(glm::length(AutoplayScoop::ScoopAt(arm, {0.0f, 0.0f, 0.0f}) - straight), 1e-4f);
  // Turning the bucket swings only the scoop's own offset round the bucket's joint.
  const Vec3 bucketJoint = arm.boomAt + arm.armAt + arm.bucketAt;
  const Vec3 tipped = AutoplayScoop::ScoopAt(arm, {0.0f, 0.0f, 90.0f});
  EXPECT_NEAR(glm::length(tipped - bucketJoint), glm::length(arm.scoopAt), 1e-4f);
  EXPECT_NEAR(tipped.x, straight.x, 1e-4f) << "turning about x keeps the arm's plane";
  // The whole arm turned by the boom keeps its length from the boom's foot.
  const Vec3 raised = AutoplayScoop::ScoopAt(arm, {-40.0f, 0.0f, 0.0f});
  EXPECT_NEAR(glm::length(raised - arm.boomAt), glm::length(straight - arm.boomAt), 1e-4f);
}

// Goals the arm reaches: made from poses inside the limits (with their
// pitch), so each has an answer; the planner may find another as good.
TEST(ScoopPlannerTest, ReachesEachReachableGoalWithinATenthWithThePitchHeld) {
  const Shape arm = TankArm();
  const Limits limits = TankLimits();
  struct Case {
    const char* what;
    Pose makes;  // a pose that reaches the goal
    Pose from;   // where the arm stands now
  };
  const Case cases[] = {
      {"dig at the foot of a pile", {-20.0f, 75.0f, 5.0f}, {-30.0f, 45.0f, 10.0f}},
      {"lifted clear, scoop level", {-45.0f, 40.0f, 65.0f}, {-20.0f, 75.0f, 5.0f}},
      {"reached far out", {5.0f, 10.0f, 45.0f}, {-50.0f, 80.0f, 30.0f}},
      {"tucked in under the house", {-10.0f, 86.0f, 40.0f}, {0.0f, 20.0f, 0.0f}},
      {"high over a dumper", {-55.0f, 30.0f, 54.0f}, {-20.0f, 60.0f, 20.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec2 goal = InPlane(AutoplayScoop::ScoopAt(arm, c.makes));
    const float pitch = Pitch(c.makes);
    Pose out{};
    const float miss = AutoplayScoop::Reach(arm, limits, goal, pitch, c.from, out);
    const float reached = glm::length(InPlane(AutoplayScoop::ScoopAt(arm, out)) - goal);
    EXPECT_LT(reached, 0.1f);
    EXPECT_NEAR(miss, reached, 1e-3f) << "the reported miss is the scoop's distance from the goal";
    EXPECT_NEAR(Pitch(out), pitch, 0.5f);
    ExpectWithin(out, limits);
  }
}

TEST(ScoopPlannerTest, AGoalOutOfReachReportsHowFarTheScoopStaysFromIt) {
  const Shape arm = TankArm();
  const Limits limits = TankLimits();
  const Pose from{-30.0f, 60.0f, 20.0f};
  struct Case {
    const char* what;
    Vec2 goal;  // up, ahead
    float atLeast;
  };
  const Case cases[] = {
      {"twenty metres ahead", {0.0f, 20.0f}, 10.0f},
      {"far overhead", {15.0f, 3.0f}, 5.0f},
      {"deep underground", {-8.0f, 4.0f}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pose out{};
    const float miss = AutoplayScoop::Reach(arm, limits, c.goal, 30.0f, from, out);
    EXPECT_GT(miss, c.atLeast);
    EXPECT_NEAR(miss, glm::length(InPlane(AutoplayScoop::ScoopAt(arm, out)) - c.goal), 1e-3f);
    ExpectWithin(out, limits);
  }
  // As near as it gets: straight out toward the far goal, not anywhere.
  Pose out{};
  const float miss = AutoplayScoop::Reach(arm, limits, {0.0f, 20.0f}, 30.0f, from, out);
  float best = 1e9f;
  for (float boom = limits.lo[0]; boom <= limits.hi[0]; boom += 1.0f)
    for (float a = limits.lo[1]; a <= limits.hi[1]; a += 1.0f) {
      const Pose p{boom, a, std::fmin(std::fmax(30.0f - boom - a, limits.lo[2]), limits.hi[2])};
      best = std::fmin(best, glm::length(InPlane(AutoplayScoop::ScoopAt(arm, p)) - Vec2(0.0f, 20.0f)));
    }
  EXPECT_LT(miss, best + 0.05f);
}

TEST(ScoopPlannerTest, AJointHeldByItsLimitsStaysThere) {
  const Shape arm = TankArm();
  Limits limits = TankLimits();
  limits.lo[0] = limits.hi[0] = -10.0f;  // the boom may not move
  // A goal only a lifted boom reaches.
  const Vec2 goal = InPlane(AutoplayScoop::ScoopAt(arm, {-55.0f, 40.0f, 40.0f}));
  Pose out{};
  const float miss = AutoplayScoop::Reach(arm, limits, goal, 25.0f, {-10.0f, 40.0f, 0.0f}, out);
  EXPECT_FLOAT_EQ(out[0], -10.0f);
  EXPECT_GT(miss, 0.1f) << "held down, the boom cannot lift the scoop there";
  ExpectWithin(out, limits);
}

TEST(ScoopPlannerTest, TippingRollsTheBucketFirstThenTheArmAndNeverTheBoom) {
  const Limits limits = TankLimits();
  const Pose from{-30.0f, 60.0f, 30.0f};
  struct Case {
    const char* what;
    float pitch;
    Pose want;
  };
  const Case cases[] = {
      {"the bucket alone", 20.0f, {-30.0f, 60.0f, -10.0f}},
      {"the bucket to its stop, the arm the rest", -70.0f, {-30.0f, 19.0f, -59.0f}},
      {"both to their stops, short of the pitch", -150.0f, {-30.0f, 6.0f, -59.0f}},
      {"curled in past the bucket's stop", 140.0f, {-30.0f, 86.0f, 84.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pose got = AutoplayScoop::TipPose(limits, c.pitch, from);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.want[i], 1e-4f) << "joint " << i;
    ExpectWithin(got, limits);
  }
}

}  // namespace
}  // namespace bw::test
