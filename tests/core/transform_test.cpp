// Transforms: Euler conventions, parenting and moving along own axes.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Checks the rotation convention by turning known axis vectors, then builds small hierarchies to
// check parent-child poses, movement, lookup and sibling order. The Euler tests call the
// conversion functions directly, while the TransformTest ones need the engine their fixture starts
// before each test body. Vectors are compared through this helper, component by component with an
// absolute tolerance, so float rounding in the quaternion maths does not fail a test.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerTest, AnglesApplyZThenXThenY) {
  // z 90 turns x-right into y-up; then y 90 turns z-forward into x-right.
  ExpectNear(EulerToQuat({0, 0, 90}) * kRight(), kUp());
  ExpectNear(EulerToQuat({0, 90, 0}) * kForward(), kRight());
  ExpectNear(EulerToQuat({90, 0, 0}) * kForward(), -kUp());  // nose down
  // Order: with z then y, right goes up first and stays up.
  ExpectNear(EulerToQuat({0, 90, 90}) * kRight(), kUp());
  // With x then y, forward goes down first and stays down.
  ExpectNear(EulerToQuat({90, 90, 0}) * kForward(), -kUp());
}

TEST(EulerTest, ReportedAnglesRoundTripWithinZeroTo360) {
  // The rows mix negative angles, a yaw beyond a full turn (400 is the same as 40) and pitches at
  // or near vertical (270 and 89), where the split into angles is least stable.
  const Vec3 cases[] = {{10, 20, 30}, {-10, 0, 0}, {0, -90, 0}, {45, 400, -30}, {89, 10, 0}, {270, 180, 5}};
  for (const Vec3& e : cases) {
    const Vec3 back = QuatToEuler(EulerToQuat(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation, whatever the representation.
    const Quat a = EulerToQuat(e), b = EulerToQuat(back);
    // q and -q are the same rotation, so the dot product may come back as -1; hence the absolute
    // value.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(QuatToEuler(EulerToQuat({-10, 0, 0})), {350, 0, 0}, 1e-3f);
  ExpectNear(QuatToEuler(EulerToQuat({90, 30, 0})), {90, 30, 0}, 1e-2f);  // gimbal: z folds into y
}

class TransformTest : public EngineTest {
 protected:
  void SetUp() override { StartEngine(); }
};

TEST_F(TransformTest, ChildrenFollowParentPoseAndScale) {
  SceneObject* parent = SceneObject::Create("P");
  SceneObject* child = SceneObject::Create("C", parent);
  child->setLocalPosition({0, 0, 2});
  parent->setLocalPosition({1, 0, 0});
  parent->setLocalEuler({0, 90, 0});
  parent->setLocalScale(Vec3(2));
  // Scale, then rotation, then offset: (0,0,2) doubles to (0,0,4), the 90 degree yaw turns it into
  // (4,0,0), and the parent's (1,0,0) makes it 5.
  ExpectNear(child->position(), {5, 0, 0});
  ExpectNear(child->forward(), kRight());
  ExpectNear(child->worldScale(), Vec3(2));
  child->setPosition({1, 0, 0});
  ExpectNear(child->localPosition(), {0, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
  SceneObject* a = SceneObject::Create("A");
  a->setLocalPosition({10, 0, 0});
  a->setLocalEuler({0, 90, 0});
  SceneObject* b = SceneObject::Create("B");
  b->setLocalPosition({0, 0, 5});

  // With true the world pose stays, so the local one is recomputed: B's offset from A is
  // (-10,0,5), which in A's turned frame is (-5,0,-10).
  b->SetParent(a, true);
  ExpectNear(b->position(), {0, 0, 5});
  ExpectNear(b->forward(), kForward());

  // With false the local pose stays and the world pose jumps: B lands at (-5,0,-10), since a
  // root's local and world positions are the same.
  b->SetParent(nullptr, false);
  EXPECT_EQ(b->parent(), nullptr);
  ExpectNear(b->position(), b->localPosition());

  a->SetParent(b);  // fine: B is not below A any more
  EXPECT_EQ(a->parent(), b);
  b->SetParent(a);  // refused: would make a loop
  EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(TransformTest, TranslateMovesAlongOwnAxesOrWorldAxes) {
  SceneObject* o = SceneObject::Create("O");
  o->setLocalEuler({0, 90, 0});
  o->Translate({0, 0, 1});
  ExpectNear(o->position(), {1, 0, 0});
  o->Translate({0, 0, 1}, Axes::World);
  ExpectNear(o->position(), {1, 0, 1});
  // Adds to the yaw of 90 already there, giving 180, so forward is reversed.
  o->Rotate({0, 90, 0});
  ExpectNear(o->forward(), -kForward());
}

TEST_F(TransformTest, FindingByPathAndName) {
  SceneObject* root = SceneObject::Create("Canvas");
  SceneObject* panel = SceneObject::Create("Panel", root);
  SceneObject* button = SceneObject::Create("Ok", panel);
  EXPECT_EQ(SceneObject::Find("/Canvas/Panel/Ok"), button);
  EXPECT_EQ(SceneObject::Find("Canvas/Panel"), panel);
  EXPECT_EQ(root->FindChild("Panel/Ok"), button);
  EXPECT_EQ(SceneObject::FindByName("Ok"), button);
  EXPECT_EQ(button->path(), "/Canvas/Panel/Ok");
  // Only the panel is switched off, yet the button below it counts as inactive for the lookups
  // that follow.
  panel->SetActive(false);
  EXPECT_EQ(SceneObject::Find("/Canvas/Panel/Ok"), nullptr) << "Find sees active objects only";
  EXPECT_EQ(SceneObject::FindPath("/Canvas/Panel/Ok", true), button);
  EXPECT_EQ(SceneObject::FindByName("Ok"), nullptr);
  EXPECT_EQ(SceneObject::FindByName("Ok", true), button);
  EXPECT_EQ(root->FindChild("Panel/Ok"), button) << "child lookups include inactive ones";
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
  SceneObject* root = SceneObject::Create("Level");
  SceneObject* a = SceneObject::Create("Task1", root);
  SceneObject* b = SceneObject::Create("Task2", root);
  b->SetIndexInParent(0);
  EXPECT_EQ(root->child(0), b);
  EXPECT_EQ(root->child(1), a);
  EXPECT_EQ(a->indexInParent(), 1);
}

}  // namespace
}  // namespace bw::test
