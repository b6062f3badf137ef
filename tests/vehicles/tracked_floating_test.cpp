// Track clips, buoyancy and rocking, the water's scroll and its fail, and
// spinning beacons.
#include <gtest/gtest.h>

#include "flow/scene_controller.h"
#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/time.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_body.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "services/analytics_initialization.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/rotate.h"
#include "vehicles/tank_floater.h"
#include "vehicles/tank_movement.h"
#include "vehicles/water_movement.h"

namespace bw::test {
namespace {

// ---- tracks -------------------------------------------------------------

class TrackTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    // Build keeps the object hidden while this callback runs, so the clips and fields below are in
    // place before TankMovement comes alive.
    Build("ScoopTank", nullptr, [&](SceneObject* o) {
      Make("TrackL", o);
      Make("TrackR", o);
      animation = o->Attach<Animation>();
      // The tank's own clips: the movement plays them by these names.
      for (const char* name : {"ExcavatorBothRails", "ExcavatorLeftRails", "ExcavatorRightRails"}) {
        std::string error;
        AnimationClip* clip = AnimationClip::Load(
            std::string(BW_DEFAULT_CONTENT_DIR) + "/anims/scoop_tank/" + name + ".json", error);
        // A failed load returns from the callback only, leaving tank null. The failure is fatal
        // inside SetUp, so gtest then skips the test body but still runs TearDown.
        ASSERT_NE(clip, nullptr) << error;
        animation->clips.push_back(clip);
      }
      animation->clip = animation->clips[0];
      // With autoPlay off, the clip found playing later is one the movement picked, not one the
      // component started by itself.
      animation->autoPlay = false;
      tank = o->Attach<TankMovement>();
    });
  }
  // The virtual axes are set through static calls, so the last stick position is cleared here
  // instead of staying held after the test.
  void TearDown() override {
    Input::SetVirtualAxis("Horizontal", 0.0f);
    Input::SetVirtualAxis("Vertical", 0.0f);
    VehicleTest::TearDown();
  }
  Animation* animation = nullptr;
  TankMovement* tank = nullptr;
};

TEST_F(TrackTest, StartsWithEveryTrackClipStill) {
  Frames(1);
  for (const char* name : {"ExcavatorBothRails", "ExcavatorLeftRails", "ExcavatorRightRails"})
    EXPECT_FLOAT_EQ(animation->GetSpeed(name), 0.0f) << name;
  // Nothing in the fixture assigns m_animation; the tank has to find the component on its own
  // object.
  EXPECT_EQ(tank->m_animation, animation);
}

TEST_F(TrackTest, StickPicksTheClipAndItsSpeed) {
  struct Case {
    float horizontal, vertical;
    const char* clip;
    float speed;
  };
  // Any sideways stick gives the speed as minus its size, so -0.5 and 0.5 both expect -0.5. With
  // no sideways stick, the speed is the vertical value with its sign. The cases run on one tank
  // without a reset, so each change of clip also has to stop the one before.
  const Case cases[] = {
      {-0.5f, 0.0f, "ExcavatorLeftRails", -0.5f},
      {0.5f, 0.0f, "ExcavatorRightRails", -0.5f},  // both turns run backwards
      {-1.0f, 1.0f, "ExcavatorLeftRails", -1.0f},  // a turn wins over driving
      {0.0f, 1.0f, "ExcavatorBothRails", 1.0f},
      {0.0f, -0.5f, "ExcavatorBothRails", -0.5f},
      {0.0f, 0.0f, "ExcavatorBothRails", 0.0f},
  };
  Frames(1);
  for (const Case& c : cases) {
    Input::SetVirtualAxis("Horizontal", c.horizontal);
    Input::SetVirtualAxis("Vertical", c.vertical);
    Frames(1);
    SCOPED_TRACE(std::string(c.clip) + " h=" + std::to_string(c.horizontal) + " v=" + std::to_string(c.vertical));
    EXPECT_TRUE(animation->IsPlaying(c.clip));
    EXPECT_FLOAT_EQ(animation->GetSpeed(c.clip), c.speed);
    // A centred stick still leaves the both-rails clip playing at speed 0, so the check is that
    // the other two are stopped, not that nothing plays. The names are compared as std::string
    // because comparing the pointers would compare addresses.
    for (const char* other : {"ExcavatorBothRails", "ExcavatorLeftRails", "ExcavatorRightRails"})
      if (std::string(other) != c.clip) {
        EXPECT_FALSE(animation->IsPlaying(other)) << other;
      }
  }
}

// ---- floating -------------------------------------------------------------

class FloaterTest : public VehicleTest {
 protected:
  // Each call points body and floater at the newest pontoon. With gravity off and a mass of 1, the
  // vertical velocity is simply the floater's force times the time it acted, which is what the
  // tests read.
  TankFloater* MakeFloater(float height, float floatHeight, float offsetZ) {
    Build("Pontoon", nullptr, [&](SceneObject* o) {
      o->setPosition(Vec3(0.0f, height, 0.0f));
      o->Attach<BoxCollider>();
      body = o->Attach<PhysicsBody>();
      body->useGravity = false;
      body->mass = 1.0f;
      floater = o->Attach<TankFloater>();
      floater->floatHeight = floatHeight;
      floater->buoyancyCentreOffset = Vec3(0.0f, 0.0f, offsetZ);
      floater->floatingSpeed = 0.0f;  // only the buoyancy moves it here
    });
    return floater;
  }
  PhysicsBody* body = nullptr;
  TankFloater* floater = nullptr;
};

TEST_F(FloaterTest, RocksBetweenTheBoundsFromTheTop) {
  MakeFloater(0.0f, 2.0f, 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(floater->direction, -1.0f);
  EXPECT_NEAR(floater->buoyancyCentreOffset.z, -0.001f, 1e-6f);
  // Starts at 1 because the frame above already moved the offset. The cap of 400 makes a floater
  // that never turns fail the check below instead of looping for ever.
  int frames = 1;
  while (floater->direction < 0.0f && frames < 400) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 251, 2);  // about 250 frames down, then it turns
  EXPECT_NEAR(floater->buoyancyCentreOffset.z, -0.249f, 2e-3f);
  Frames(10);
  EXPECT_NEAR(floater->buoyancyCentreOffset.z, -0.239f, 3e-3f);
}

// Only reaching a bound gives the rocking a direction. An offset of -0.1 lies inside the range
// from -0.25 to 0, so the direction stays 0 and nothing moves.
TEST_F(FloaterTest, OffsetBetweenTheBoundsWithoutADirectionStaysPut) {
  MakeFloater(0.0f, 2.0f, -0.1f);
  Frames(30);
  EXPECT_FLOAT_EQ(floater->buoyancyCentreOffset.z, -0.1f);
  EXPECT_FLOAT_EQ(floater->direction, 0.0f);
}

TEST_F(FloaterTest, UpliftGrowsWithDepthBelowFullStrengthHeight) {
  struct Case {
    float height, expectedRise;
  };
  // Gravity points down, so its y is negated to give a positive strength.
  const float g = -Physics::gravity().y;
  // Force factor 1 - (height - 0) / 2; one 0.02 s step on a 1 kg body.
  const Case cases[] = {{2.0f, 0.0f}, {3.0f, 0.0f}, {-1.0f, 1.5f * g * 0.02f}, {0.0f, g * 0.02f}};
  for (const Case& c : cases) {
    SetUp();
    MakeFloater(c.height, 2.0f, 0.0f);
    // The frame is exactly one physics step long, which the expected rise relies on.
    engine().Frame(Clocks::physicsStep());
    EXPECT_NEAR(body->velocity().y, c.expectedRise, 1e-3f) << "at height " << c.height;
  }
}

// A phone drawing 20 frames a second must keep a pontoon as high as one
// drawing 60: the push per second does not follow the frame rate.
TEST_F(FloaterTest, TheSteadyPushLiftsAsMuchPerSecondAtAnyFrameRate) {
  float riseAt60 = 0.0f;
  // The 60 frame case must stay first, because its rise is the measure for the other steps.
  for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 20.0f, 0.1f}) {
    SetUp();
    MakeFloater(10.0f, 2.0f, 0.0f);  // far above its full-strength depth: no buoyancy
    SceneObject* water = Build("Water", nullptr, [](SceneObject*) {});
    floater->Water = water;
    floater->floatingSpeed = 10.0f;
    // Runs one second in total: 60, 30, 20 or 10 frames. Adding 0.5 rounds to the nearest count,
    // so a quotient just under a whole number does not lose a frame.
    for (int i = 0; i < static_cast<int>(1.0f / dt + 0.5f); ++i) engine().Frame(dt);
    const float rise = body->velocity().y;
    if (dt == 1.0f / 60.0f) riseAt60 = rise;
    // Without this floor, a push that never acted would pass, since rises of zero agree with each
    // other at any rate.
    EXPECT_GT(rise, 5.0f) << "at a frame step of " << dt;
    EXPECT_NEAR(rise, riseAt60, 0.15f * riseAt60) << "at a frame step of " << dt;
  }
}

// The depth factor divides by floatHeight, so zero has no usable result there; the pontoon must
// get no force even though it sits below the surface.
TEST_F(FloaterTest, NoFullStrengthDepthMeansNoForce) {
  MakeFloater(-1.0f, 0.0f, 0.0f);
  engine().Frame(Clocks::physicsStep());
  EXPECT_FLOAT_EQ(body->velocity().y, 0.0f);
}

// ---- water -------------------------------------------------------------

class WaterTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    Make("Scenes")->Attach<SceneController>()->currentLevel = 3;
    Build("Canvas", nullptr, [&](SceneObject* o) {
      // The fail screen starts hidden, so its own active flag tells the tests whether the level
      // has been failed.
      fail = Make("Fail", o);
      fail->SetActive(false);
      o->Attach<DialogManager>()->Screens.push_back({ScreenName::LevelFail, fail});
    });
    Build("River", nullptr, [&](SceneObject* o) {
      MeshDrawer* renderer = o->Attach<MeshDrawer>();
      renderer->materials.push_back(std::make_shared<Material>());
      o->Attach<BoxCollider>()->isTrigger = true;
      water = o->Attach<WaterMovement>();
    });
    // This flag is static and outlives the fixture, so TearDown sets it back.
    AnalyticsInitialization::analyticsInitialized = true;
  }
  void TearDown() override {
    AnalyticsInitialization::analyticsInitialized = false;
    VehicleTest::TearDown();
  }
  Collider* PlayerCollider(const std::string& name) {
    SceneObject* o = Make(name);
    o->setTag("Player");
    return o->Attach<BoxCollider>();
  }
  SceneObject* fail = nullptr;
  WaterMovement* water = nullptr;
};

// The axes are crossed: after 100 seconds the x offset is 100 * 0.02 = 2, from scrollSpeedY, and
// the y offset is 100 * 0.01 = 1, from scrollSpeedX.
TEST_F(WaterTest, TextureScrollsWithGameTimeSwappedAxes) {
  water->scrollSpeedX = 0.01f;
  water->scrollSpeedY = 0.02f;
  while (Clocks::gameTime() < 100.0f - 1e-3f) engine().Frame(0.5);
  // The expected offsets hold only at 100 seconds, so this stops the test if the loop ran past it.
  ASSERT_NEAR(Clocks::gameTime(), 100.0f, 1e-3f);
  const Vec2 offset = water->FindComponent<MeshDrawer>()->material(0)->offset;
  EXPECT_NEAR(offset.x, 2.0f, 1e-3f);
  EXPECT_NEAR(offset.y, 1.0f, 1e-3f);
}

TEST_F(WaterTest, EachPlayerColliderFailsTheLevelOnce) {
  Collider* hull = PlayerCollider("Hull");
  Collider* cab = PlayerCollider("Cab");
  SceneObject* log = Make("Log");
  // The tests call the trigger handler directly, so no body has to move into the water. The log
  // lacks the Player tag and must not fail the level.
  water->OnTriggerBegin(log->Attach<BoxCollider>());
  Frames(90);
  EXPECT_FALSE(fail->ownActive());

  water->OnTriggerBegin(hull);
  // The fail comes about a second after the touch: still hidden at 0.9 seconds, shown by 1.1.
  for (int i = 0; i < 9; ++i) engine().Frame(0.1);
  EXPECT_FALSE(fail->ownActive());
  engine().Frame(0.1);
  engine().Frame(0.1);
  EXPECT_TRUE(fail->ownActive());
  EXPECT_EQ(CountLogLines("KelvarroLevel3Failed"), 1);

  water->OnTriggerBegin(hull);  // bobbing out and back in
  Frames(90);
  EXPECT_EQ(CountLogLines("KelvarroLevel3Failed"), 1);

  // The once applies to each collider, not to the level: the cab is a new one, so a second line is
  // logged.
  water->OnTriggerBegin(cab);
  Frames(90);
  EXPECT_EQ(CountLogLines("KelvarroLevel3Failed"), 2);
}

TEST_F(WaterTest, AFinishedLevelIsNotFailedByAMachineRollingIntoTheRiver) {
  GameController* hub = MakeHub();
  auto* levels = Make("Levels", hub->sceneObject()->child(0))->Attach<LevelsController>();
  hub->m_levelController = levels;
  levels->m_level.m_Tasks = {Task1::DrivingTask, Task1::none};
  levels->m_level.m_TaskObjects = {nullptr, nullptr};
  levels->m_level.currentTaskNo = 1;  // past the last task: the level is complete
  water->OnTriggerBegin(PlayerCollider("Hull"));
  Frames(90);
  EXPECT_FALSE(fail->ownActive());
  EXPECT_EQ(CountLogLines("KelvarroLevel3Failed"), 0);

  levels->m_level.currentTaskNo = 0;  // still driving: the river fails it
  // Uses a second collider, because one that has already touched the water may not count again.
  water->OnTriggerBegin(PlayerCollider("Cab"));
  Frames(90);
  EXPECT_TRUE(fail->ownActive());
}

// Once the current task has reported (its end pending, the blink panel up)
// or the level is done, the machine in use comes to rest, whatever pedal is
// still held; the next task's start hands the pedal back.
TEST_F(VehicleTest, AFinishedTaskBrakesTheMachineInUse) {
  // The hub has to exist before MakeRoster, which links the roster to it only if there is one.
  GameController* hub = MakeHub();
  auto* levels = Make("Levels", hub->sceneObject()->child(0))->Attach<LevelsController>();
  hub->m_levelController = levels;
  PlayerController* roster = MakeRoster({PlayerName::Dumper});
  SceneObject* dumper = roster->players[0].VehicleObject;
  auto* machine = dumper->Attach<VehicleController>();
  Frames(1);  // the levels controller takes up its (empty) level first
  levels->m_level.m_Tasks = {Task1::DrivingTask, Task1::DrivingTask, Task1::none};
  levels->m_level.m_TaskObjects = {nullptr, nullptr, nullptr};
  machine->throttle = 1.0f;  // the pedal, as its driver leaves it
  // The steps run in order on one machine. The third matters most: a report for task 0 must not go
  // on holding the machine once task 1 is current.
  const struct {
    const char* what;
    int taskNo;
    bool report;
    bool holds;
  } steps[] = {
      {"the first task is driven", 0, false, false},   {"its report came in", 0, true, true},
      {"the next task is driven", 1, false, false},    {"the last report came in", 1, true, true},
      {"the level is done", 2, false, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    levels->m_level.currentTaskNo = step.taskNo;
    if (step.report) levels->TaskComplete(60.0f);  // its end stays pending here
    Frames(1);
    EXPECT_EQ(machine->holdStill, step.holds);
    // The hold changes only the applied inputs. The throttle field keeps the driver's 1, so the
    // pedal works again as soon as the hold ends, without being pressed anew.
    const VehicleController::Inputs in = machine->applied();
    EXPECT_EQ(in.throttle, step.holds ? 0.0f : 1.0f);
    EXPECT_EQ(in.brake, step.holds ? 1.0f : 0.0f);
    EXPECT_EQ(in.handbrake, step.holds ? 1.0f : 0.0f);
    EXPECT_EQ(machine->throttle, 1.0f) << "the hold is a request, not a second driver";
  }
}

// ---- beacons -------------------------------------------------------------

TEST_F(VehicleTest, RotateTurnsAboutItsOwnAxisByAFixedStepPerFrame) {
  struct Case {
    CoordinateAxis axis;
    Vec3 localAxis;
  };
  const Case cases[] = {{CoordinateAxis::x, Vec3(1, 0, 0)}, {CoordinateAxis::y, Vec3(0, 1, 0)},
                        {CoordinateAxis::z, Vec3(0, 0, 1)}};
  for (const Case& c : cases) {
    // Tilted a quarter turn about z, the beacon's own x and y axes no longer match the world's, so
    // a turn about a world axis would give a different result.
    const Quat tilted = EulerToQuat(Vec3(0.0f, 0.0f, 90.0f));
    Rotate* spin = nullptr;
    SceneObject* beacon = Build("Beacon", nullptr, [&](SceneObject* o) {
      o->setLocalRotation(tilted);
      spin = o->Attach<Rotate>();
      spin->coordinateAxis = c.axis;
      spin->speed = 2.0f;
    });
    engine().Frame(0.5);  // a long frame turns no further than a short one
    Frames(2);
    EXPECT_EQ(spin->movement, c.localAxis);
    // Three frames at speed 2 make 6 degrees. Multiplying on the right applies the turn in the
    // beacon's own frame.
    const Quat expected = tilted * glm::angleAxis(glm::radians(6.0f), c.localAxis);
    // A quaternion and its negative are the same rotation, hence the absolute value. One missed
    // step of 2 degrees would lower the dot product by about 0.00015, well beyond the tolerance.
    EXPECT_NEAR(std::fabs(glm::dot(beacon->localRotation(), expected)), 1.0f, 1e-5f)
        << "axis " << static_cast<int>(c.axis);
    SceneObject::Destroy(beacon);
  }
}

}  // namespace
}  // namespace bw::test
