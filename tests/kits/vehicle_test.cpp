// The wheeled-vehicle kit: engine, brakes, steering, stability, the
// standard input, the engine sound and determinism.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sound_volume_source.h"
#include "platform/core/prefs.h"
#include "platform/drive/vehicle_engine_sound.h"
#include "platform/drive/vehicle_standard_input.h"
#include "platform/input/input.h"
#include "tests/kits/kits_bench.h"

namespace bw::test {
namespace {

using VehicleTest = KitsTest;

TEST_F(VehicleTest, SettlesOnItsWheels) {
  Floor();
  VehicleController* truck = Truck(Vec3(0, 0.3f, 0));
  Seconds(3);
  SceneObject* root = truck->sceneObject();
  EXPECT_EQ(truck->groundedWheels(), 4);
  // Resting on the springs near the pose it was built in, level and still.
  EXPECT_NEAR(root->position().y, 0.0f, 0.08f);
  EXPECT_GT(root->up().y, 0.999f);
  EXPECT_LT(glm::length(truck->body()->velocity()), 0.05f);
  for (const Wheel* w : truck->wheels) EXPECT_NEAR(w->load, 9000.0f * 9.81f / 4.0f, 9000.0f * 9.81f * 0.08f);
}

TEST_F(VehicleTest, AcceleratesSlowlyToItsTopSpeed) {
  Floor();
  VehicleController* truck = Truck(Vec3(0));
  Seconds(1);
  truck->throttle = 1.0f;
  Seconds(1);
  // A heavy machine: moving, but far from flat out after a second.
  EXPECT_GT(truck->forwardSpeed(), 0.8f);
  EXPECT_LT(truck->forwardSpeed(), 3.0f);
  Seconds(24);
  EXPECT_GT(truck->forwardSpeed(), 0.9f * truck->topSpeed);
  EXPECT_LT(truck->forwardSpeed(), 1.01f * truck->topSpeed);
  // Straight ahead along +z, still on its wheels.
  const Vec3 p = truck->sceneObject()->position();
  EXPECT_GT(p.z, 100.0f);
  EXPECT_NEAR(p.x, 0.0f, 0.5f);
  EXPECT_EQ(truck->groundedWheels(), 4);
}

TEST_F(VehicleTest, ReversesUpToItsReverseSpeed) {
  Floor();
  VehicleController* truck = Truck(Vec3(0));
  Seconds(1);
  truck->throttle = -1.0f;
  Seconds(15);
  EXPECT_LT(truck->forwardSpeed(), -0.9f * truck->reverseTopSpeed);
  EXPECT_GT(truck->forwardSpeed(), -1.01f * truck->reverseTopSpeed);
  EXPECT_LT(truck->sceneObject()->position().z, -20.0f);
}

TEST_F(VehicleTest, BrakeStopsItAndThrottleAgainstTheMotionBrakesToo) {
  struct Case {
    const char* name;
    float brake, handbrake, throttle;
  };
  const Case cases[] = {{"brake", 1, 0, 0}, {"handbrake", 0, 1, 0}, {"reverse throttle", 0, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot();
    Floor();
    VehicleController* truck = Truck(Vec3(0));
    Seconds(0.5f);
    truck->throttle = 1.0f;
    Seconds(8);
    const float speed = truck->forwardSpeed();
    ASSERT_GT(speed, 5.0f);
    truck->throttle = c.throttle;
    truck->brake = c.brake;
    truck->handbrake = c.handbrake;
    // At about brakeDeceleration: stopped in little more than speed / deceleration.
    float stopping = 0.0f;
    while (truck->forwardSpeed() > 0.05f && stopping < 10.0f) {
      Frames(1);
      stopping += 0.02f;
    }
    EXPECT_GT(stopping, 0.8f * speed / truck->brakeDeceleration);
    EXPECT_LT(stopping, speed / truck->brakeDeceleration + 0.5f);
    // The brakes then hold it; reverse throttle drives it back once stopped.
    Seconds(2);
    if (c.throttle < 0.0f) EXPECT_LT(truck->forwardSpeed(), -1.0f);
    else EXPECT_LT(std::fabs(truck->forwardSpeed()), 0.02f);
  }
}

TEST_F(VehicleTest, BrakeHoldsItOnASlopeThatItRollsDownWithout) {
  Floor();
  Ramp(12.0f, Vec3(0, 0, -10));
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "braked" : "rolling");
    // Facing uphill, halfway up the ramp.
    const float up = 20.0f;
    VehicleController* truck = Truck(Vec3(0, up * std::tan(glm::radians(12.0f)) + 0.3f, -10 + up));
    truck->sceneObject()->setRotation(EulerToQuat(Vec3(-12, 0, 0)));
    truck->brake = held ? 1.0f : 0.0f;
    Seconds(3);
    const Vec3 settled = truck->sceneObject()->position();
    Seconds(5);
    const float moved = glm::length(truck->sceneObject()->position() - settled);
    if (held) EXPECT_LT(moved, 0.03f);
    else EXPECT_GT(moved, 2.0f);
    SceneObject::Destroy(truck->sceneObject());
    Frames(1);
  }
}

TEST_F(VehicleTest, ClimbsSteepRampsInItsLowGearAndHoldsItsTopSpeedDownhill) {
  const float slope = 15.0f;
  for (bool lowGear : {true, false}) {
    SCOPED_TRACE(lowGear ? "low gear" : "no low gear");
    Boot();
    Floor();
    Ramp(slope, Vec3(0, 0, 10), 80.0f);
    VehicleController* truck = Truck(Vec3(0));
    if (!lowGear) truck->maxClimbAngle = 0.0f;
    Seconds(0.5f);
    truck->throttle = 1.0f;
    Seconds(14);
    // Its flat-ground push alone is less than the slope's pull.
    ASSERT_LT(truck->maxAcceleration, 9.81f * std::sin(glm::radians(slope)));
    if (lowGear) {
      EXPECT_GT(truck->sceneObject()->position().y, 10.0f);
      EXPECT_GT(truck->forwardSpeed(), 0.6f * truck->topSpeed);
    } else {
      EXPECT_LT(truck->sceneObject()->position().y, 5.0f);
    }
  }

  // Down the same ramp at full throttle: no faster than its top speed.
  Boot();
  Floor();
  Ramp(slope, Vec3(0, 0, 10), 80.0f);
  const float along = 70.0f;
  VehicleController* truck =
      Truck(Vec3(0, along * std::sin(glm::radians(slope)) + 0.3f, 10 + along * std::cos(glm::radians(slope))));
  truck->sceneObject()->setRotation(EulerToQuat(Vec3(slope, 180, 0)));
  truck->throttle = 1.0f;
  float fastest = 0.0f;
  for (int i = 0; i < 400; ++i) {
    Frames(1);
    fastest = std::max(fastest, truck->forwardSpeed());
  }
  EXPECT_GT(truck->sceneObject()->position().z, 10.0f);  // still on the way down
  EXPECT_GT(fastest, 0.9f * truck->topSpeed);
  EXPECT_LT(fastest, 1.1f * truck->topSpeed);
}

TEST_F(VehicleTest, SteersBySignAndReportsWheelAngles) {
  for (float steer : {1.0f, -1.0f}) {
    SCOPED_TRACE(steer);
    Boot();
    Floor();
    VehicleController* truck = Truck(Vec3(0));
    truck->steer = steer;
    Seconds(1);
    // At a standstill the steered wheels reach the full lock, the others stay straight.
    EXPECT_NEAR(truck->WheelSteerAngle(0), steer * truck->maxSteerAngle, 0.01f);
    EXPECT_NEAR(truck->WheelSteerAngle(1), steer * truck->maxSteerAngle, 0.01f);
    EXPECT_EQ(truck->WheelSteerAngle(2), 0.0f);
    EXPECT_EQ(truck->WheelSteerAngle(3), 0.0f);
    EXPECT_EQ(truck->WheelSteerAngle(7), 0.0f);
    // The tyre models turn with them.
    for (int i : {0, 2}) {
      const SceneObject* tyre = truck->wheels[static_cast<size_t>(i)]->sceneObject()->child(0);
      const Vec3 f = glm::inverse(truck->sceneObject()->rotation()) * tyre->forward();
      EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), truck->WheelSteerAngle(i), 0.05f);
    }
    truck->throttle = 1.0f;
    Seconds(4);
    // Positive steer turns right: the heading grows; negative turns left.
    const float heading = Heading(truck->sceneObject());
    EXPECT_GT(heading * steer, 20.0f);
    EXPECT_GT(truck->sceneObject()->position().x * steer, 1.0f);
  }
}

TEST_F(VehicleTest, SteeringTakesTimeAndShortensWithSpeed) {
  Floor();
  VehicleController* truck = Truck(Vec3(0));
  truck->steer = 1.0f;
  Frames(2);
  const float early = truck->WheelSteerAngle(0);
  Frames(5);
  // The wheels turn at steerSpeed, not at once.
  EXPECT_GT(early, 0.0f);
  EXPECT_NEAR(truck->WheelSteerAngle(0) - early, 5 * 0.02f * truck->steerSpeed, 0.01f);
  truck->steer = 0.0f;
  Seconds(1);
  truck->throttle = 1.0f;
  Seconds(25);
  truck->steer = 1.0f;
  Seconds(1);
  EXPECT_LT(truck->WheelSteerAngle(0), truck->steerAngleAtTopSpeed + 2.0f);
}

TEST_F(VehicleTest, FullLockAtTopSpeedDoesNotTipItOver) {
  // Loaded high (centre of mass 1.5 m up on a 2.4 m track), the truck would
  // lift two wheels in a full-lock turn at top speed without the kit's
  // stability aids; with them it keeps all four down and barely leans.
  struct Case {
    const char* name;
    bool aided;
  };
  for (const Case c : {Case{"aided", true}, Case{"unaided", false}}) {
    SCOPED_TRACE(c.name);
    Boot();
    Floor();
    VehicleController* truck = Truck(Vec3(0));
    truck->body()->setCenterOfMass(Vec3(0, 1.5f, 0));
    if (!c.aided) {
      truck->rollResistance = 0.0f;
      truck->steerAngleAtTopSpeed = truck->maxSteerAngle;
    }
    Seconds(0.5f);
    truck->throttle = 1.0f;
    Seconds(25);
    ASSERT_GT(truck->forwardSpeed(), 0.9f * truck->topSpeed);
    truck->steer = 1.0f;
    float leastUp = 1.0f;
    int leastGrounded = 4;
    for (int i = 0; i < 500; ++i) {
      Frames(1);
      leastUp = std::min(leastUp, truck->sceneObject()->up().y);
      leastGrounded = std::min(leastGrounded, truck->groundedWheels());
    }
    if (c.aided) {
      EXPECT_GT(leastUp, std::cos(glm::radians(3.0f)));
      EXPECT_EQ(leastGrounded, 4);
      EXPECT_GT(truck->forwardSpeed(), 0.6f * truck->topSpeed);
    } else {
      EXPECT_LT(leastGrounded, 4);
    }
    // Either way it stays the right way up.
    EXPECT_GT(truck->sceneObject()->up().y, 0.9f);
  }
}

TEST_F(VehicleTest, StopsAndParksWhenLetGo) {
  Floor();
  VehicleController* truck = Truck(Vec3(0));
  Seconds(0.5f);
  truck->throttle = 1.0f;
  Seconds(6);
  truck->throttle = 0.0f;
  // Coasting heavy machines slow down on their own engine braking.
  Seconds(8);
  EXPECT_LT(std::fabs(truck->forwardSpeed()), 0.05f);
  Seconds(3);
  EXPECT_TRUE(truck->body()->IsSleeping());
  // And wake up for the throttle.
  truck->throttle = 1.0f;
  Seconds(1);
  EXPECT_GT(truck->forwardSpeed(), 0.5f);
}

// The standard input drives its machine from the axes at the start of each
// physics step; disabled or aimed elsewhere it lets go once and then leaves
// the machine alone.
TEST_F(VehicleTest, StandardInputDrivesTheControllerInItsStepsOnlyWhileEnabled) {
  Floor();
  VehicleController* truck = Truck(Vec3(0));
  auto* input = truck->sceneObject()->Attach<VehicleStandardInput>();
  EXPECT_EQ(input->target, truck);
  EXPECT_EQ(truck->driver(), input);
  Input::SetVirtualAxis("Horizontal", -0.5f);
  Input::SetVirtualAxis("Vertical", 1.0f);
  Input::SetVirtualAxis("Brake", 1.0f);
  Frames(2);  // a new controller's steps begin after its first frame
  EXPECT_FLOAT_EQ(truck->steer, -0.5f);
  EXPECT_FLOAT_EQ(truck->throttle, 1.0f);
  EXPECT_FLOAT_EQ(truck->brake, 1.0f);
  EXPECT_FLOAT_EQ(truck->handbrake, 0.0f);

  input->setEnabled(false);
  EXPECT_FLOAT_EQ(truck->throttle, 0.0f);
  EXPECT_EQ(truck->driver(), nullptr);
  truck->handbrake = 1.0f;
  Frames(3);
  EXPECT_FLOAT_EQ(truck->throttle, 0.0f);
  EXPECT_FLOAT_EQ(truck->steer, 0.0f);
  EXPECT_FLOAT_EQ(truck->handbrake, 1.0f) << "the handbrake stays as it is";

  input->setEnabled(true);
  Input::SetVirtualAxis("Brake", 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(truck->throttle, 1.0f);
  EXPECT_FLOAT_EQ(truck->brake, 0.0f);

  // Aimed at another machine, it lets go of this one.
  VehicleController* other = Truck(Vec3(10, 0, 0));
  input->Drive(other);
  EXPECT_FLOAT_EQ(truck->throttle, 0.0f);
  EXPECT_EQ(truck->driver(), nullptr);
  Frames(2);
  EXPECT_FLOAT_EQ(other->throttle, 1.0f);
  EXPECT_FLOAT_EQ(truck->throttle, 0.0f);
  Input::SetVirtualAxis("Horizontal", 0.0f);
  Input::SetVirtualAxis("Vertical", 0.0f);
}

// The game's holds stand over what the driver asks, in the physics step too:
// a held machine with the pedal down goes nowhere.
TEST_F(VehicleTest, HoldsStandOverTheDriversInputs) {
  struct Case {
    const char* what;
    bool still, forward;
    float throttle;
    VehicleController::Inputs applied;
  };
  const Case cases[] = {
      {"no hold", false, false, 1.0f, {0.3f, 1.0f, 0.0f, 0.0f}},
      {"held still", true, false, 1.0f, {0.3f, 0.0f, 1.0f, 1.0f}},
      {"held from driving on", false, true, 1.0f, {0.3f, 0.0f, 1.0f, 0.0f}},
      {"held from driving on, backing away", false, true, -1.0f, {0.3f, -1.0f, 0.0f, 0.0f}},
      {"both", true, true, -1.0f, {0.3f, 0.0f, 1.0f, 1.0f}},
  };
  Floor();
  VehicleController* truck = Truck(Vec3(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    truck->steer = 0.3f;
    truck->throttle = c.throttle;
    truck->holdStill = c.still;
    truck->holdForward = c.forward;
    const VehicleController::Inputs in = truck->applied();
    EXPECT_FLOAT_EQ(in.steer, c.applied.steer);
    EXPECT_FLOAT_EQ(in.throttle, c.applied.throttle);
    EXPECT_FLOAT_EQ(in.brake, c.applied.brake);
    EXPECT_FLOAT_EQ(in.handbrake, c.applied.handbrake);
  }
  truck->steer = 0.0f;
  truck->throttle = 1.0f;
  truck->holdForward = false;
  truck->holdStill = true;
  Seconds(2);
  EXPECT_LT(std::fabs(truck->forwardSpeed()), 0.05f);
  EXPECT_FLOAT_EQ(truck->throttle, 1.0f);
}

TEST_F(VehicleTest, EngineSoundFollowsEngineSpeedAndStoredVolume) {
  Floor();
  VehicleController* truck = Truck(Vec3(0));
  auto* source = truck->sceneObject()->Attach<AudioSource>();
  source->volume = 0.8f;
  auto* sound = truck->sceneObject()->Attach<VehicleEngineSound>();
  Seconds(1);
  EXPECT_NEAR(source->pitch, sound->minPitch, 0.01f);
  EXPECT_NEAR(source->volume, 0.8f * sound->idleVolume, 0.01f);

  truck->throttle = 1.0f;
  Seconds(25);
  EXPECT_GT(source->pitch, 0.9f * sound->maxPitch);
  EXPECT_LE(source->pitch, sound->maxPitch);
  const float loud = source->volume;
  EXPECT_GT(loud, 0.75f);

  Prefs::WriteFloat("SoundVolume", 0.5f);
  Frames(1);
  EXPECT_NEAR(source->volume, 0.5f * loud, 0.02f);

  // The game's sound manager offers its own volume while it lives.
  struct Silent final : SoundVolumeSource {
    float soundVolume() const override { return 0.0f; }
  } silent;
  AudioSystem::Get()->SetSoundVolumeSource(&silent);
  Frames(1);
  EXPECT_EQ(source->volume, 0.0f);
  AudioSystem::Get()->SetSoundVolumeSource(nullptr);
  Frames(1);
  EXPECT_NEAR(source->volume, 0.5f * loud, 0.02f);

  // Paused, the engine falls silent.
  engine->setTimeScale(0.0f);
  Frames(1);
  EXPECT_EQ(source->volume, 0.0f);
}

// A drive with every kind of input, written down as the truck's pose.
std::vector<float> Drive(Engine& engine) {
  std::vector<float> trace;
  SceneObject* ground = SceneObject::Create("Ground");
  ground->setPosition(Vec3(0, -0.5f, 0));
  ground->Attach<BoxCollider>()->size = Vec3(600, 1, 600);
  SceneObject* bump = SceneObject::Create("Bump");
  bump->setPosition(Vec3(1.0f, 0.0f, 30.0f));
  bump->setRotation(EulerToQuat(Vec3(0, 30, 0)));
  bump->Attach<BoxCollider>()->size = Vec3(6, 0.3f, 1);
  VehicleController* truck = KitsTest::Truck(Vec3(0), 5.0f);
  for (int i = 0; i < 900; ++i) {
    truck->throttle = i < 600 ? 1.0f : 0.0f;
    truck->steer = i > 300 && i < 450 ? -0.7f : (i > 450 ? 0.4f : 0.0f);
    truck->brake = i > 750 ? 1.0f : 0.0f;
    engine.Frame(0.02);
    if (i % 100 == 99) {
      const Vec3 p = truck->sceneObject()->position();
      const Quat q = truck->sceneObject()->rotation();
      trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
  }
  return trace;
}

TEST_F(VehicleTest, TheSameDriveEndsInTheSamePlace) {
  const std::vector<float> first = Drive(*engine);
  Boot();
  const std::vector<float> second = Drive(*engine);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "at " << i;
  // The drive went somewhere: over the bump and round the corners.
  EXPECT_GT(std::fabs(first[first.size() - 7]) + std::fabs(first[first.size() - 5]), 40.0f);
}

}  // namespace
}  // namespace bw::test
