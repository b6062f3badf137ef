/*
 * Checks how a rigid body answers freezes, forces, collider layout, moves made by code and
 * repeated runs. Tests build boxes with MakeBox or load the fixture scene, advance the engine in
 * 0.02 s frames, then compare pose and velocity with worked values. Shover supplies a steady push
 * and twist from the physics step, so that a freeze has something to resist. Tests that repeat
 * their setup call Boot, which replaces the engine, so no object pointer may be carried from one
 * round to the next.
 */
#include <cmath>
#include <fstream>

#include "platform/core/field_codec.h"
#include "platform/core/scene_file.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/sphere_collider.h"
#include "tests/physics/physics_fixture.h"

namespace bw::test {
namespace {

// Pushes and twists its body every fixed step.
class Shover : public Component {
  BW_COMPONENT(Shover)
 public:
  void OnPhysicsStep() override {
    auto* rb = FindComponent<PhysicsBody>();
    rb->AddForce(Vec3(30.0f, 40.0f, -20.0f));
    rb->AddTorque(Vec3(5.0f, -3.0f, 8.0f));
    // On an unturned body the 0.5 lever along x with 10 up adds a torque of 5 about z, so this
    // push also turns the body.
    rb->AddForceAt(Vec3(0.0f, 10.0f, 0.0f), sceneObject()->position() + Vec3(0.5f, 0.0f, 0.0f));
  }
};
BW_REGISTER_COMPONENT(Shover)
void Shover::Describe(TypeBuilder<Shover>&) {}

using PhysicsBodyTest = PhysicsTest;

SceneObject* MakeBox(const char* name, Vec3 at, float mass = 1.0f) {
  SceneObject* o = SceneObject::Create(name);
  o->setPosition(at);
  o->Attach<PhysicsBody>()->mass = mass;
  o->Attach<BoxCollider>();
  return o;
}

TEST_F(PhysicsBodyTest, FrozenBodyNeitherMovesNorTurnsUntilTheFreezeIsCleared) {
  SceneObject* box = MakeBox("Box", Vec3(0, 5, 0));
  // A start turn other than identity tells a kept rotation apart from one that was reset.
  box->setWorldEuler(Vec3(0, 30, 0));
  auto* rb = box->FindComponent<PhysicsBody>();
  rb->frozenAxes = FrozenAxes::All;
  box->Attach<Shover>();
  const Vec3 start = box->position();
  const Quat turn = box->rotation();
  Frames(50);
  EXPECT_EQ(box->position(), start);
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_FLOAT_EQ(std::fabs(glm::dot(box->rotation(), turn)), 1.0f);
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));

  // With the shoves stopped, gravity alone acts after the thaw, which is why x must stay where it
  // was.
  box->FindComponent<Shover>()->setEnabled(false);
  rb->frozenAxes = FrozenAxes::None;
  Frames(25);  // half a second of free fall: about 1.2 m
  EXPECT_LT(box->position().y, start.y - 1.0f);
  EXPECT_NEAR(box->position().x, start.x, 1e-4f);
}

TEST_F(PhysicsBodyTest, PartialFreezeKeepsOnlyTheFrozenAxes) {
  SceneObject* box = MakeBox("Box", Vec3(0, 5, 0));
  auto* rb = box->FindComponent<PhysicsBody>();
  rb->useGravity = false;
  // Shover pushes up with 40 + 10 = 50 on a 1 kg box, so y holds at 5 only through the freeze,
  // while x stays free to move.
  rb->frozenAxes = FrozenAxes::PositionY | FrozenAxes::Rotation;
  box->Attach<Shover>();
  Frames(20);
  EXPECT_FLOAT_EQ(box->position().y, 5.0f);
  EXPECT_GT(box->position().x, 0.1f);
  EXPECT_EQ(rb->angularVelocity(), Vec3(0.0f));
}

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityByTheirOwnRules) {
  // Force and Impulse are divided by the mass, Acceleration and VelocityChange are not; Force and
  // Acceleration act over one 0.02 s step. The expected speeds are therefore 0.1, 0.2, 5 and 10.
  struct Case {
    ForceKind mode;
    float expected;  // velocity after one step, mass 2, input 10 along x
  } cases[] = {
      {ForceKind::Force, 10.0f / 2.0f * 0.02f},
      {ForceKind::Acceleration, 10.0f * 0.02f},
      {ForceKind::Impulse, 10.0f / 2.0f},
      {ForceKind::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    Boot();
    SceneObject* box = MakeBox("Box", Vec3(0, 50, 0), 2.0f);
    auto* rb = box->FindComponent<PhysicsBody>();
    rb->useGravity = false;
    // Damping is cleared along with gravity so that the push is the main thing left to change the
    // motion.
    rb->angularDamping = 0.0f;
    Frames(1);
    rb->AddForce(Vec3(10, 0, 0), c.mode);
    Frames(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(PhysicsBodyTest, ForceAtAPointTurnsTheBodyOnlyOffTheCentre) {
  struct Case {
    Vec3 offset;
    bool turns;
  } cases[] = {{Vec3(0.0f), false}, {Vec3(0.5f, 0, 0), true}};
  for (const Case& c : cases) {
    Boot();
    SceneObject* box = MakeBox("Box", Vec3(0, 20, 0));
    auto* rb = box->FindComponent<PhysicsBody>();
    rb->useGravity = false;
    Frames(1);
    // The point is measured from the centre of mass, so a zero offset has no lever arm and must
    // give pure translation.
    rb->AddForceAt(Vec3(0, 10, 0), rb->worldCenterOfMass() + c.offset);
    Frames(5);
    const Vec3 w = rb->angularVelocity();
    EXPECT_GT(rb->velocity().y, 0.1f);
    if (c.turns) {
      EXPECT_GT(w.z, 0.1f);  // up-push on the +x side turns it counter-clockwise about z
      EXPECT_GT(std::fabs(glm::eulerAngles(box->rotation()).z), 0.01f);
    } else {
      EXPECT_LT(glm::length(w), 1e-5f);
    }
  }
}

TEST_F(PhysicsBodyTest, CentreOfMassFollowsTheColliders) {
  SceneObject* body = SceneObject::Create("Body");
  body->Attach<PhysicsBody>()->useGravity = false;
  // Two equal boxes at x = 1 and x = 3 balance at 2, away from the parent's own origin at 0.
  for (float x : {1.0f, 3.0f}) {
    SceneObject* part = SceneObject::Create("Part", body);
    part->setLocalPosition(Vec3(x, 0, 0));
    part->Attach<BoxCollider>();
  }
  Frames(1);
  EXPECT_NEAR(body->FindComponent<PhysicsBody>()->worldCenterOfMass().x, 2.0f, 1e-5f);
  EXPECT_NEAR(body->position().x, 0.0f, 1e-5f);  // the object itself does not move
}

TEST_F(PhysicsBodyTest, MovingByCodeTeleportsADynamicBodyAndDrivesAKinematicOne) {
  SceneObject* dynamic = MakeBox("Dynamic", Vec3(0, 10, 0));
  SceneObject* kinematic = MakeBox("Kinematic", Vec3(5, 10, 0));
  kinematic->FindComponent<PhysicsBody>()->kinematic = true;
  Frames(10);
  EXPECT_LT(dynamic->position().y, 10.0f);
  EXPECT_FLOAT_EQ(kinematic->position().y, 10.0f);

  dynamic->setPosition(Vec3(0, 30, 0));
  kinematic->setPosition(Vec3(5, 12, 0));
  // Read after the teleport but before the next step. The frame may then add just one step of
  // gravity, 9.81 * 0.02 = 0.196, which shows that the jump neither cleared the speed nor turned
  // the distance into speed.
  const float fallSpeed = dynamic->FindComponent<PhysicsBody>()->velocity().y;
  Frames(1);
  EXPECT_NEAR(dynamic->position().y, 30.0f, 0.1f);
  EXPECT_NEAR(dynamic->FindComponent<PhysicsBody>()->velocity().y, fallSpeed - 9.81f * 0.02f, 1e-3f);
  EXPECT_FLOAT_EQ(kinematic->position().y, 12.0f);
  // A dynamic body lying where the kinematic one arrives is pushed away.
  SceneObject* pushed = MakeBox("Pushed", Vec3(20, 0.5f, 0));
  pushed->FindComponent<PhysicsBody>()->useGravity = false;
  kinematic->FindComponent<PhysicsBody>()->kinematic = true;
  for (int i = 0; i < 30; ++i) {
    // Sweeps from x = 18.0 to 20.9 at 0.1 per step, or 5 m/s. The leading face starts at 18.5,
    // clear of the other box's near face at 19.5, and ends at 21.4, so the box must have been
    // carried along.
    kinematic->setPosition(Vec3(18.0f + 0.1f * static_cast<float>(i), 0.5f, 0));
    Frames(1);
  }
  EXPECT_GT(pushed->position().x, 20.5f);
}

// The same scene, the same inputs: the same poses, bit for bit.
std::vector<Vec3> RunPile(PhysicsTest& t, std::unique_ptr<Engine>& engine) {
  (void)t;
  // Takes the engine by reference to the fixture's pointer, so the caller's Boot between runs
  // gives this function the new engine.
  EXPECT_TRUE(engine->LoadSceneNow(0));
  std::vector<Vec3> out;
  for (int frame = 0; frame < 200; ++frame) {
    // The off-centre impulse midway adds spin and sideways motion, so the comparison covers
    // scripted input as well as falling.
    if (frame == 40)
      if (auto* rb = SceneObject::Find("Crate")->FindComponent<PhysicsBody>())
        rb->AddForceAt(Vec3(0, 20, 5), SceneObject::Find("Crate")->position() + Vec3(0.4f, 0, 0),
                               ForceKind::Impulse);
    engine->Frame(0.02);
  }
  for (const char* name : {"Crate", "Barrel", "Rock", "Pill", "Ball"}) {
    SceneObject* o = SceneObject::Find(name);
    out.push_back(o->position());
    const Vec3 e = o->worldEuler();
    // Each object adds two entries, position then Euler angles, so index 0 is the crate's position
    // and index 1 its turn.
    out.push_back(e);
  }
  return out;
}

TEST_F(PhysicsBodyTest, TwoRunsOfTheSameSceneEndIdentical) {
  const std::vector<Vec3> first = RunPile(*this, engine);
  // A new engine leaves nothing of the first run behind, such as contacts or sleep state, that
  // could alter the second.
  Boot();
  const std::vector<Vec3> second = RunPile(*this, engine);
  ASSERT_EQ(first.size(), second.size());
  // Exact equality is intended: a tolerance would hide small differences that grow over a longer
  // run.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
  // And something happened: the pile fell onto the ground.
  EXPECT_LT(first[0].y, 3.0f);
  EXPECT_GT(first[0].y, -1.0f);
}

}  // namespace
}  // namespace bw::test
