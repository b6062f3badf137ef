// The pose hash a run prints: a stable FNV-1a over quantised poses, and which
// objects of the scene it reads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/pose_hash.h"
#include "platform/physics/physics_body.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/player_ui_controller.h"

namespace bw::test {
namespace {

uint64_t HashOf(const Vec3& p, const Quat& q) {
  PoseHash hash;
  hash.Add(p, q);
  return hash.value();
}

TEST(PoseHashTest, WholeNumbersGoInAsLittleEndianFnv1a) {
  EXPECT_EQ(PoseHash().value(), 0xcbf29ce484222325ull);  // FNV-1a 64 of nothing
  PoseHash hash;
  // All eight bytes differ, so feeding them in any other order would give another hash.
  hash.AddWhole(0x0102030405060708);  // the bytes 08 07 ... 01
  EXPECT_EQ(hash.value(), 0x0c6d4496e17859d5ull);
}

TEST(PoseHashTest, QuantisesToTheNearestUnitAlike) {
  const float inf = std::numeric_limits<float>::infinity();
  // The smallest int64 marks values that have no whole number: NaN, the infinities, and 1e30,
  // which in steps of 1e-4 would be 1e34 and far beyond the int64 range.
  const int64_t broken = std::numeric_limits<int64_t>::min();
  // With a step of 1e-4, 1.23456 is 12345.6 steps and goes to 12346, its negative to -12346, and
  // 0.00004 is 0.4 of a step and goes to 0.
  const struct {
    float value;
    int64_t whole;
  } cases[] = {
      {0.0f, 0}, {1.23456f, 12346}, {-1.23456f, -12346}, {0.00004f, 0}, {-0.00004f, 0},
      {2500.5f, 25005000}, {std::nanf(""), broken}, {inf, broken}, {-inf, broken}, {1e30f, broken},
  };
  for (const auto& c : cases) EXPECT_EQ(Quantise(c.value, 1e-4), c.whole) << c.value;
}

TEST(PoseHashTest, SeesTurnsAndMovesAPlayerCouldButNotRoundingNoise) {
  const Vec3 at{12.5f, 0.75f, -40.0f};
  const Quat turn = EulerToQuat({0.0f, 30.0f, 0.0f});
  const uint64_t base = HashOf(at, turn);
  EXPECT_EQ(HashOf(at, -turn), base) << "q and -q are the same turn";
  // A millionth has to vanish in the rounding while the thousandth on the next line has to show; a
  // change of step size must keep both true.
  EXPECT_EQ(HashOf(at + Vec3{0.0f, 1e-6f, 0.0f}, turn), base);
  EXPECT_NE(HashOf(at + Vec3{0.0f, 0.0f, 0.001f}, turn), base);
  EXPECT_NE(HashOf(at, EulerToQuat({0.0f, 30.1f, 0.0f})), base);
  EXPECT_NE(HashOf({at.z, at.y, at.x}, turn), base) << "the axes keep their places";
}

// A rigid body, a plain object, and a machine with an arm part below its root.
class ScenePoseHashTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine();
    body = SceneObject::Create("Stone");
    body->Attach<PhysicsBody>()->kinematic = true;
    body->setPosition({1.0f, 2.0f, 3.0f});
    scenery = SceneObject::Create("Signpost");
    machine = SceneObject::Create("Excavator");
    // This component is what makes the object a machine. The arm carries none and counts only
    // because it hangs below the machine.
    machine->Attach<PlayerUIController>();
    arm = SceneObject::Create("Arm", machine);
    arm->setLocalPosition({0.0f, 1.5f, 2.0f});
  }
  uint64_t Hash() const { return ScenePoseHash(*engine_); }

  SceneObject* body = nullptr;
  SceneObject* scenery = nullptr;
  SceneObject* machine = nullptr;
  SceneObject* arm = nullptr;
};

TEST_F(ScenePoseHashTest, ReadsBodiesAndEveryPartOfAMachineOnly) {
  const uint64_t base = Hash();
  // Hashing twice without a change must agree, or the comparisons below would prove nothing.
  EXPECT_EQ(Hash(), base);
  scenery->setPosition({5.0f, 0.0f, 0.0f});
  EXPECT_EQ(Hash(), base) << "an object without a body outside the machines counts";
  arm->setLocalEuler({-20.0f, 0.0f, 0.0f});
  const uint64_t armRaised = Hash();
  EXPECT_NE(armRaised, base) << "the machine's arm pose is not in the hash";
  // Compared with armRaised rather than base, since the arm's turn alone already makes the hash
  // differ from base.
  body->setPosition({1.0f, 2.5f, 3.0f});
  EXPECT_NE(Hash(), armRaised) << "the body's pose is not in the hash";
}

TEST_F(ScenePoseHashTest, HiddenObjectsAreLeftOutAndTheOrderCounts) {
  const uint64_t base = Hash();
  machine->SetActive(false);
  const uint64_t hidden = Hash();
  EXPECT_NE(hidden, base);
  // Moved while hidden, so an equal hash shows that the parts below an inactive root are skipped
  // along with it.
  arm->setLocalPosition({0.0f, 9.0f, 0.0f});
  EXPECT_EQ(Hash(), hidden) << "a hidden machine's parts count";
  machine->SetActive(true);
  // The same poses in another scene order are another scene.
  SceneObject* second = SceneObject::Create("Stone2");
  second->Attach<PhysicsBody>()->kinematic = true;
  second->setPosition(body->position());
  // The two stones now stand at (7, 0, 0) and (1, 2, 3), and after the first hash they trade
  // places. The set of poses stays the same, so a hash that ignored order would not change.
  body->setPosition({7.0f, 0.0f, 0.0f});
  const uint64_t before = Hash();
  second->setPosition({7.0f, 0.0f, 0.0f});
  body->setPosition({1.0f, 2.0f, 3.0f});
  EXPECT_NE(Hash(), before);
}

}  // namespace
}  // namespace bw::test
