// Crane arms driven by named input axes: steps, limits, telescopes, the
// contact gate, the rope and hook, the motor sound and the arm triggers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "machines/crane_arm_collision.h"
#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "machines/crane_operator.h"
#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_body.h"
#include "tests/machines/machine_rig.h"

namespace bw::test {
namespace {

// Drives crane operators frame by frame through named virtual input axes and compares what the
// arms did with tables of expected poses. Each case builds a fresh machine, fills in its crane
// parts, sets an axis, runs frames and reads the arm's transform back. Contacts are mostly faked
// by writing the operator's count of colliding objects; only the last test produces them with real
// colliders. An axis keeps its value until it is set again, so a lever stays held over later
// frames. Operators on the same axis name would all answer it, which is why looping tests destroy
// each machine before building the next.
constexpr const char* kAxis = "TestArm";

// Builds one crane part in which every arm gets the same lower and upper limit. Several arms in
// the list make a telescope, worked one section at a time.
Crane Control(MovementType kind, std::vector<SceneObject*> arms, float speed, float lo, float hi,
              CoordinateAxis axis, const char* input = kAxis) {
  Crane c;
  c.m_MovementType = kind;
  c.virtualInputName = input;
  c.movementSpeed = speed;
  // The limit lists are sized from the arms before the vector is moved from below; after the move
  // its size could no longer be relied on, and the part might end up with no limits.
  c.minValue.assign(arms.size(), lo);
  c.maxValue.assign(arms.size(), hi);
  c.armObjects = std::move(arms);
  c.directionAxis = axis;
  return c;
}

class CraneOperatorTest : public MachineTest {
 protected:
  // A machine root with an operator and one arm object below it.
  CraneOperator* MakeOperator(SceneObject** arm) {
    // The counter gives each root its own name when one test builds several machines.
    SceneObject* root = Make("Crane" + std::to_string(made_++));
    *arm = Make("Arm", root);
    return root->Attach<CraneOperator>();
  }
  // Sets the lever and runs frames of the rig's default length. The lever is not released
  // afterwards, so tests that need another frame length set the axis themselves and call Frames
  // directly.
  void Step(float input, int frames = 1) {
    Input::SetVirtualAxis(kAxis, input);
    Frames(frames);
  }
  int made_ = 0;
};

// A step is input times speed: 0.5 at speed 2 turns 10 degrees into 11. A step that would leave
// the limits is discarded whole, so 29.5 with a limit of 30 stays at 29.5 and does not move up to
// 30. Angles are compared with the limits in signed form, so -10 never falls within 300 to 360.
TEST_F(CraneOperatorTest, RotationStepsFollowTheInputAndAreDroppedAtTheLimits) {
  const struct {
    CoordinateAxis axis;
    float start, lo, hi, input, expected;
    const char* what;
  } cases[] = {
      {CoordinateAxis::x, 10, -90, 90, 0.5f, 11, "half deflection at speed 2 turns one degree"},
      {CoordinateAxis::y, 10, -90, 90, -0.5f, 9, "negative input turns back"},
      {CoordinateAxis::z, 29.5f, -90, 30, 0.5f, 29.5f, "a step past the limit is dropped, not clamped"},
      {CoordinateAxis::y, -29.5f, -30, 90, -0.5f, -29.5f, "also at the lower limit"},
      {CoordinateAxis::x, -10, -20, 20, 0.5f, -9, "350 reported is -10 to the limits"},
      {CoordinateAxis::y, -10, 300, 360, 0.5f, -10, "so limits above 180 never admit it"},
      {CoordinateAxis::z, 0, -90, 90, 3.0f, 2, "input beyond full deflection is clamped"},
  };
  for (const auto& c : cases) {
    SceneObject* arm = nullptr;
    CraneOperator* op = MakeOperator(&arm);
    Vec3 start(0.0f);
    start[static_cast<int>(c.axis)] = c.start;
    arm->setLocalEuler(start);
    op->craneParts = {Control(MovementType::Rotate, {arm}, 2.0f, c.lo, c.hi, c.axis)};
    Step(c.input);
    const Vec3 now = arm->localEuler();
    EXPECT_NEAR(Signed(now[static_cast<int>(c.axis)]), c.expected, 1e-3f) << c.what;
    // The two axes that are not driven must stay at zero; a turn written to the wrong axis would
    // otherwise go unnoticed.
    for (int other = 0; other < 3; ++other) {
      if (other == static_cast<int>(c.axis)) continue;
      EXPECT_NEAR(Signed(now[other]), 0.0f, 1e-3f) << c.what;
    }
    SceneObject::Destroy(op->sceneObject());
  }
}

// A held lever swings the arm while its task runs; once the task has
// reported, the arm stays where it is until the next task starts.
TEST_F(CraneOperatorTest, AFinishedTaskHoldsTheArmsWithTheLeverHeld) {
  GameController* hub = MakeHub();
  auto* levels = Make("Levels", hub->sceneObject()->child(0))->Attach<LevelsController>();
  hub->m_levelController = levels;
  SceneObject* arm = nullptr;
  CraneOperator* op = MakeOperator(&arm);
  op->craneParts = {Control(MovementType::Rotate, {arm}, 2.0f, -90, 90, CoordinateAxis::y)};
  Frames(1);  // the levels controller takes up its (empty) level first
  // Two playable tasks and a closing none: index 2 stands for a finished level, in which the arms
  // must hold as well.
  levels->m_level.m_Tasks = {Task1::LifterTask, Task1::LifterTask, Task1::none};
  levels->m_level.m_TaskObjects = {nullptr, nullptr, nullptr};
  const struct {
    const char* what;
    int taskNo;
    bool report;
    float turned;  // degrees in one frame at full deflection
  } steps[] = {
      {"the task is played", 0, false, 2.0f},
      {"its report came in", 0, true, 0.0f},
      {"the next task is played", 1, false, 2.0f},
      {"the level is done", 2, false, 0.0f},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    levels->m_level.currentTaskNo = step.taskNo;
    if (step.report) levels->TaskComplete(60.0f);  // its end stays pending here
    // The angle is read anew for each step because the arm keeps what it turned before; only the
    // change in this one frame is compared.
    const float before = Signed(arm->localEuler().y);
    Step(1.0f);
    EXPECT_NEAR(Signed(arm->localEuler().y) - before, step.turned, 1e-3f);
  }
}

// One section moves at a time, and changing sections costs a frame. At 0.9 a further 0.3 would
// give 1.2, past the limit of 1.0, so that frame moves nothing and only raises the index; the
// second section starts in the next frame. Retracting mirrors this at the lower limit.
TEST_F(CraneOperatorTest, TelescopeSectionsExtendAndRetractOneAfterAnother) {
  SceneObject* first = nullptr;
  CraneOperator* op = MakeOperator(&first);
  SceneObject* second = Make("Section2", first);
  // The lower limit lies slightly below zero so that rounding in the repeated 0.3 steps cannot get
  // the last step back to 0 refused. It is still far too close to allow another whole step, which
  // would reach -0.3.
  op->craneParts = {Control(MovementType::Translate, {first, second}, 0.3f, -0.05f, 1.0f, CoordinateAxis::z)};
  const struct {
    float input;
    int index;
    float z1, z2;
  } frames[] = {
      {1, 0, 0.3f, 0}, {1, 0, 0.6f, 0}, {1, 0, 0.9f, 0},
      {1, 1, 0.9f, 0},  // the step past the first section's limit hands over to the second
      {1, 1, 0.9f, 0.3f}, {1, 1, 0.9f, 0.6f}, {1, 1, 0.9f, 0.9f},
      {1, 1, 0.9f, 0.9f},  // the last section keeps control
      {-1, 1, 0.9f, 0.6f}, {-1, 1, 0.9f, 0.3f}, {-1, 1, 0.9f, 0.0f},
      {-1, 0, 0.9f, 0.0f},  // retracting past the lower limit hands back
      {-1, 0, 0.6f, 0.0f}, {-1, 0, 0.3f, 0.0f}, {-1, 0, 0.0f, 0.0f},
      {-1, 0, 0.0f, 0.0f},  // section 0 keeps control
  };
  int n = 0;
  for (const auto& f : frames) {
    Step(f.input);
    const Crane& crane = op->craneParts[0];
    EXPECT_EQ(crane.currentArmIndex, f.index) << "frame " << n;
    EXPECT_NEAR(first->localPosition().z, f.z1, 1e-4f) << "frame " << n;
    EXPECT_NEAR(second->localPosition().z, f.z2, 1e-4f) << "frame " << n;
    EXPECT_EQ(crane.totalArms, 2);
    ++n;
  }
}

// The same gate holds for every kind of motion.
TEST_F(CraneOperatorTest, ArmsInContactOnlyMoveAfterTheInputReverses) {
  // One frame of a sequence: the contact count and lever to apply, and the direction in which the
  // arm must then move.
  struct Frame {
    int contacts;
    float input;
    int moves;  // sign of the change, 0 for none
  };
  // The sequences pin down how long a reversal lasts. It lets the arm move for as long as the
  // contact goes on, even back in the first direction, and a contact-free frame without a new
  // reversal uses it up. That is why the first sequence starts with two free frames: the first
  // positive input counts as a reversal itself, and the second frame clears it before the contact
  // begins. Zero input is no reversal.
  const struct {
    const char* what;
    std::vector<Frame> frames;
  } sequences[] = {
      {"stuck pushing positive, freed by one reversed frame, free until the contact ends",
       {{0, 1, 1}, {0, 1, 1}, {1, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, -1}, {1, 1, 1}, {1, 1, 1}, {0, 1, 1}, {1, 1, 0}}},
      {"the first input ever counts as a reversal when positive",
       {{1, 1, 1}, {1, 1, 1}}},
      {"a reversal in the last free frame still holds when the contact begins",
       {{0, -1, -1}, {0, 1, 1}, {1, 1, 1}}},
      {"but not when negative", {{1, -1, 0}, {1, -1, 0}, {1, 1, 1}}},
  };
  const struct {
    MovementType kind;
    float speed, lo, hi;
    float (*read)(const SceneObject*);
  } kinds[] = {
      {MovementType::Rotate, 1.0f, -90, 90, [](const SceneObject* a) { return Signed(a->localEuler().y); }},
      {MovementType::Translate, 0.1f, -10, 10, [](const SceneObject* a) { return a->localPosition().y; }},
      {MovementType::Scale, 0.1f, 0.1f, 10, [](const SceneObject* a) { return a->localScale().y; }},
  };
  for (const auto& kind : kinds) {
    for (const auto& seq : sequences) {
      // Each sequence needs a new operator, since the gate remembers the last direction and a used
      // one would not show how the first input is treated.
      SceneObject* arm = nullptr;
      CraneOperator* op = MakeOperator(&arm);
      op->craneParts = {Control(kind.kind, {arm}, kind.speed, kind.lo, kind.hi, CoordinateAxis::y)};
      int n = 0;
      for (const Frame& f : seq.frames) {
        op->noOfCollidingObjects = f.contacts;
        const float before = kind.read(arm);
        Step(f.input);
        const float delta = kind.read(arm) - before;
        // Changes within 1e-5 count as standing still, which keeps rounding in the angle
        // conversion from looking like motion; the smallest real step here is 0.1.
        const int moved = delta > 1e-5f ? 1 : (delta < -1e-5f ? -1 : 0);
        EXPECT_EQ(moved, f.moves) << EnumInfoOf<MovementType>().NameOf(static_cast<int>(kind.kind))->c_str()
                                  << ": " << seq.what << ", frame " << n;
        ++n;
      }
      SceneObject::Destroy(op->sceneObject());
    }
  }
}

TEST_F(CraneOperatorTest, RopeHangsAtOneTiltUnderAnyBoomAndTheHookKeepsItsSize) {
  SceneObject* boom = nullptr;
  CraneOperator* op = MakeOperator(&boom);
  SceneObject* rope = Make("Rope", boom);
  SceneObject* hook = Make("Hook", rope);
  op->craneParts = {Control(MovementType::Scale, {rope}, 0.5f, 0.5f, 5.0f, CoordinateAxis::y)};
  op->RotatingElevateObject = boom;
  op->shouldMaintainHookScale = true;
  op->HookObject = hook;
  Step(0.0f);
  for (float tilt : {20.0f, -10.0f, 0.0f, 45.0f}) {
    boom->setLocalEuler(Vec3(tilt, 0, 0));
    Step(0.0f);  // levelling needs no input
    EXPECT_NEAR(Signed(rope->worldEuler().x), -5.246f, 1e-2f) << "boom at " << tilt;
  }
  // Three steps of 0.5 stretch the rope from 1 to 2.5. The hook hangs below it and would stretch
  // too, so its local y scale has to shrink to 1 / 2.5 = 0.4 for its world scale to stay 1, while
  // local x is left alone.
  Step(1.0f, 3);
  EXPECT_NEAR(rope->localScale().y, 2.5f, 1e-4f);
  EXPECT_NEAR(hook->worldScale().y, 1.0f, 1e-4f);
  EXPECT_NEAR(hook->localScale().x, 1.0f, 1e-6f);

  // Held by a contact, the rope still follows the boom.
  op->noOfCollidingObjects = 1;
  boom->setLocalEuler(Vec3(30, 0, 0));
  // The lever has been positive since the three free frames above, so no reversal is pending and
  // the contact blocks the stretch. Levelling and the hook's scale must still be updated in such a
  // frame.
  Step(1.0f);
  EXPECT_NEAR(rope->localScale().y, 2.5f, 1e-4f);
  EXPECT_NEAR(Signed(rope->worldEuler().x), -5.246f, 1e-2f);
  EXPECT_NEAR(hook->worldScale().y, 1.0f, 1e-4f);
}

// The sound follows the levers and not the motion: it plays although the first arm is held by its
// limits. A small deflection of -0.2 is enough, and opposite levers of -1 and 1 must not cancel
// out.
TEST_F(CraneOperatorTest, MotorRunsInEveryFrameWithAnySliderDeflected) {
  MakeSounds();
  SceneObject* arm = nullptr;
  CraneOperator* op = MakeOperator(&arm);
  SceneObject* other = Make("Other", arm);
  // The first arm cannot move at all: a step either way leaves its limits.
  op->craneParts = {Control(MovementType::Rotate, {arm}, 2.0f, -0.5f, 0.5f, CoordinateAxis::x, "SwingA"),
                    Control(MovementType::Rotate, {other}, 2.0f, -90, 90, CoordinateAxis::x, "SwingB")};
  op->noOfCollidingObjects = 1;
  const struct {
    float a, b;
    bool playing;
  } frames[] = {{1, 0, true}, {0, 0, false}, {0, -0.2f, true}, {-1, 1, true}, {0, 0, false}};
  for (const auto& f : frames) {
    Input::SetVirtualAxis("SwingA", f.a);
    Input::SetVirtualAxis("SwingB", f.b);
    Frames(1);
    EXPECT_EQ(CraneSoundPlaying(), f.playing) << f.a << ", " << f.b;
  }
  EXPECT_NEAR(Signed(arm->localEuler().x), 0.0f, 1e-4f);
}

// The speeds are steps per 1/60 s: a slow phone moves an arm as far in a
// second as a fast one, its longer steps still stop inside the limits, and
// a paused game moves nothing.
TEST_F(CraneOperatorTest, ArmsMoveTheSamePerSecondAtAnyFrameStepAndStayInsideTheirLimits) {
  // With dt the step is speed times dt times 60. At 1/20 s, speed 0.5 turns 1.5 degrees a frame,
  // and 20 frames give the expected 30 per second.
  const double steps[] = {1.0 / 20, 1.0 / 30, 1.0 / 60, 1.0 / 120};
  const struct {
    MovementType kind;
    CoordinateAxis axis;
    float speed, start, hi, perSecond;
  } kinds[] = {
      {MovementType::Rotate, CoordinateAxis::x, 0.5f, 0.0f, 50.0f, 30.0f},
      {MovementType::Translate, CoordinateAxis::z, 0.01f, 0.0f, 1.0f, 0.6f},
      {MovementType::Scale, CoordinateAxis::y, 0.01f, 1.0f, 2.0f, 0.6f},
  };
  for (const double dt : steps) {
    // Rounded because 1.0 / dt may come out just below the whole number, and a plain cast would
    // then run one frame too few.
    const int perSecond = static_cast<int>(std::lround(1.0 / dt));
    for (const auto& k : kinds) {
      SceneObject* arm = nullptr;
      CraneOperator* op = MakeOperator(&arm);
      const int axis = static_cast<int>(k.axis);
      auto at = [&] {
        if (k.kind == MovementType::Rotate) return Signed(arm->localEuler()[axis]);
        if (k.kind == MovementType::Translate) return arm->localPosition()[axis];
        return arm->localScale()[axis];
      };
      if (k.kind == MovementType::Scale) arm->setLocalScale(Vec3(k.start));
      op->craneParts = {Control(k.kind, {arm}, k.speed, -k.hi, k.hi, k.axis)};
      const std::string what = std::to_string(static_cast<int>(k.kind)) + " at 1/" + std::to_string(perSecond);

      Input::SetVirtualAxis(kAxis, 1.0f);
      Frames(perSecond, dt);
      EXPECT_NEAR(at() - k.start, k.perSecond, k.perSecond * 1e-3f) << what;

      // The lever stays held through the pause, so any movement here would come from a step that
      // ignores the time scale.
      Clocks::setTimeScale(0.0f);
      Frames(10, dt);
      EXPECT_NEAR(at() - k.start, k.perSecond, k.perSecond * 1e-3f) << what << ", paused";
      Clocks::setTimeScale(1.0f);

      // Held on, it ends at most one of this frame step's moves short of the limit.
      Frames(4 * perSecond, dt);
      // Steps past the limit are dropped, so the arm may stop short of it by less than one step.
      // At 1/20 s the rotation goes from 48 to 49.5 and stays there, because 51 would exceed 50.
      const float step = k.speed * static_cast<float>(dt * 60.0);
      EXPECT_LE(at(), k.hi + 1e-4f) << what;
      EXPECT_GT(at(), k.hi - step - 1e-4f) << what;
      Input::SetVirtualAxis(kAxis, 0.0f);
      SceneObject::Destroy(op->sceneObject());
    }
  }
}

// Real triggers: an arm lowered onto the ground stops there, lifts off, and
// ignores colliders on other layers.
TEST_F(CraneOperatorTest, ArmTriggerTouchingTheGroundHoldsTheArmUntilBackedOut) {
  SceneObject* arm = nullptr;
  CraneOperator* op = MakeOperator(&arm);
  arm->setLocalPosition(Vec3(0, 1, 0));
  // Kinematic, so that the operator alone moves the arm and the heights measured below come from
  // its steps.
  arm->Attach<PhysicsBody>()->kinematic = true;
  arm->Attach<BoxCollider>()->size = Vec3(0.5f);
  arm->FindComponent<BoxCollider>()->isTrigger = true;
  arm->Attach<CraneArmCollision>();
  op->craneParts = {Control(MovementType::Translate, {arm}, 0.1f, -5, 5, CoordinateAxis::y)};

  SceneObject* ground = Make("Ground");
  ground->setLayer(Layer("Ground"));
  // The box is 1 high and centred at -0.5, which puts the ground's surface at y = 0. The arm's box
  // reaches 0.25 below its centre, so the two meet once the arm is lower than 0.25.
  ground->setLocalPosition(Vec3(0, -0.5f, 0));
  ground->Attach<BoxCollider>()->size = Vec3(10, 1, 10);
  SceneObject* prop = Make("Prop");  // on Default, overlapping the arm where it starts
  prop->setLocalPosition(Vec3(0, 1, 0));
  prop->Attach<BoxCollider>();

  constexpr double kStep = 0.02;
  Input::SetVirtualAxis(kAxis, -1.0f);
  Frames(2, kStep);
  EXPECT_EQ(op->noOfCollidingObjects, 0) << "a collider off the world layers counted";
  // Each 0.02 s frame lowers the arm by 0.1 * 1.2 = 0.12. Without a stop, the 22 frames would
  // carry it from 1 to -1.64, so a resting height above 0 shows that the contact held it.
  Frames(20, kStep);
  EXPECT_EQ(op->noOfCollidingObjects, 1);
  const float rest = arm->position().y;
  EXPECT_GT(rest, 0.0f) << "the arm went on into the ground";
  Frames(5, kStep);
  EXPECT_FLOAT_EQ(arm->position().y, rest);

  // Reversing the lever frees the arm in the very first frame, while the contact is still counted;
  // otherwise it could never back out.
  Input::SetVirtualAxis(kAxis, 1.0f);
  Frames(1, kStep);
  EXPECT_NEAR(arm->position().y, rest + 0.1f * static_cast<float>(kStep * 60.0), 1e-4f);  // speed per 1/60 s
  Frames(10, kStep);
  EXPECT_EQ(op->noOfCollidingObjects, 0);
  // Once the arm is clear, the reversal must be used up, or the next contact would not hold the
  // arm.
  EXPECT_FALSE(op->craneParts[0].hasDirectionChanged);
}

}  // namespace
}  // namespace bw::test
