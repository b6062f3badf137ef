/*
 * Builds small jointed scenes in a fresh engine, steps them in 0.02 s frames and checks poses,
 * joint state and break notices. HangBox supplies the loaded fixed joint for the two break-force
 * tests, which differ in the threshold and so in whether the box's weight exceeds it. The hinge
 * and connected-body tests build their own scenes and check which motion a joint lets through.
 */
#include "platform/physics/box_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_body.h"
#include "tests/physics/physics_fixture.h"

namespace bw::test {
namespace {

using JointTest = PhysicsTest;

// A 10 kg box hanging from the world by a fixed joint (about 98 N of load).
SceneObject* HangBox(float breakForce) {
  SceneObject* box = SceneObject::Create("Box");
  box->setPosition(Vec3(0, 10, 0));
  box->Attach<PhysicsBody>()->mass = 10.0f;
  box->Attach<BoxCollider>();
  box->Attach<FixedJoint>()->breakForce = breakForce;
  box->Attach<Recorder>();
  return box;
}

TEST_F(JointTest, AJointAboveItsBreakForceBreaksOnceAndReportsTheForce) {
  SceneObject* box = HangBox(50.0f);
  Frames(30);
  auto* r = box->FindComponent<Recorder>();
  ASSERT_EQ(r->Count("break"), 1);
  float force = 0;
  for (const auto& e : r->events)
    if (e.kind == "break") force = e.value;
  EXPECT_GE(force, 50.0f);
  EXPECT_LT(force, 400.0f);
  // The recorder still holds the event after the joint is gone, so the force is read from the
  // event list and not from the joint.
  EXPECT_EQ(box->FindComponent<FixedJoint>(), nullptr);  // destroyed after the notice
  EXPECT_LT(box->position().y, 9.0f);                    // and the box fell
}

TEST_F(JointTest, AJointBelowItsBreakForceHolds) {
  SceneObject* box = HangBox(1000.0f);
  Frames(60);
  EXPECT_EQ(box->FindComponent<Recorder>()->Count("break"), 0);
  EXPECT_NEAR(box->position().y, 10.0f, 0.05f);
  EXPECT_NEAR(box->FindComponent<FixedJoint>()->currentForce(), 98.1f, 5.0f);
}

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxisWithinItsLimits) {
  SceneObject* door = SceneObject::Create("Door");
  door->setPosition(Vec3(0, 5, 0));
  auto* rb = door->Attach<PhysicsBody>();
  rb->useGravity = false;
  door->Attach<BoxCollider>()->size = Vec3(2, 2, 0.1f);
  auto* hinge = door->Attach<HingeJoint>();
  // The anchor is in the door's own space: the panel is 2 wide, so x = -1 is its left edge, at
  // world (-1, 5, 0).
  hinge->anchor = Vec3(-1, 0, 0);
  hinge->axis = Vec3(0, 1, 0);
  hinge->useLimits = true;
  hinge->limits = {-30.0f, 30.0f};
  hinge->useMotor = true;
  hinge->motor = {90.0f, 100.0f};
  Frames(100);
  EXPECT_NEAR(std::fabs(hinge->angle()), 30.0f, 2.0f);
  // It turned about y only; the hinge line stayed put.
  const Vec3 e = door->worldEuler();
  // Wraps the angle into -180 to 180 around zero, so 359.8 becomes 539.8, then 179.8, then -0.2
  // and passes as nearly no turn.
  EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 0.5f);
  EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.5f);
  EXPECT_NEAR(glm::length(door->LocalToWorldPoint(Vec3(-1, 0, 0)) - Vec3(-1, 5, 0)), 0.0f, 0.02f);
}

TEST_F(JointTest, AFixedJointCarriesAConnectedBody) {
  SceneObject* base = SceneObject::Create("Base");
  base->setPosition(Vec3(0, 10, 0));
  auto* baseBody = base->Attach<PhysicsBody>();
  baseBody->kinematic = true;
  base->Attach<BoxCollider>();
  SceneObject* load = SceneObject::Create("Load");
  load->setPosition(Vec3(0, 8, 0));
  load->Attach<PhysicsBody>();
  load->Attach<BoxCollider>();
  load->Attach<FixedJoint>()->connectedBody = baseBody;
  Frames(10);
  // The load starts 2 below the base and must keep that offset, ending at x = 3, y = 8.
  base->setPosition(Vec3(3, 10, 0));
  Frames(40);
  EXPECT_NEAR(load->position().x, 3.0f, 0.1f);
  EXPECT_NEAR(load->position().y, 8.0f, 0.1f);
}

}  // namespace
}  // namespace bw::test
