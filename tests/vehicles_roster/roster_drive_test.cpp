// The roster's machines on a flat pad: each is switched in at its depot bay,
// driven flat out, thrown through a full-lock turn and braked, the way a
// player on the touch panel would. A heavy machine gets going slowly, holds
// a working top speed, leans a little and never tips, and stops firmly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/field_codec.h"
#include "platform/core/math.h"
#include "platform/drive/tank_controller.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/drive/vehicle_standard_input.h"
#include "platform/drive/walking_character.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/player_controller.h"

namespace bw::test {
namespace {

constexpr float kBayZ = -24.0f;
constexpr float kStep = 1.0f / 60.0f;

// Heading in degrees about the vertical, positive to the right of +z.
float Heading(const SceneObject* o) {
  const Vec3 f = o->forward();
  return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

class RosterDriveTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine(FixturePath("roster"));
    const bool loaded = engine().LoadProject() && engine().LoadSceneNow(1);
    std::string log;
    for (const LogLine& line : Log::Recent()) log += line.text + "\n";
    ASSERT_TRUE(loaded) << log;
    Frames(1);
    SceneObject* rosterObject = SceneObject::Find("/Roster");
    ASSERT_NE(rosterObject, nullptr);
    roster_ = rosterObject->FindComponent<PlayerController>();
    ASSERT_NE(roster_, nullptr);
  }
  void TearDown() override {
    Input::SetVirtualAxis("Horizontal", 0.0f);
    Input::SetVirtualAxis("Vertical", 0.0f);
    EngineTest::TearDown();
  }

  // Switches `name` in as the only active machine and lets it settle.
  SceneObject* Bring(PlayerName name, float bayX) {
    roster_->SetVehicle(name);
    SceneObject* machine = roster_->m_player();
    EXPECT_NE(machine, nullptr);
    if (!machine) return nullptr;
    for (const VehicleProperties& p : roster_->players)
      EXPECT_EQ(p.VehicleObject->ownActive(), p.VehicleObject == machine) << p.VehicleObject->name();
    Frames(60);
    const Vec3 at = machine->position();
    EXPECT_NEAR(at.x, bayX, 0.05f) << machine->name() << " parks in its bay";
    EXPECT_NEAR(at.z, kBayZ, 0.05f) << machine->name();
    EXPECT_NEAR(at.y, 0.0f, 0.15f) << machine->name() << " rests on its wheels at ground level";
    EXPECT_GT(machine->up().y, 0.998f) << machine->name() << " stands level";
    // The touch panel's standard input drives; the machine's own stays off.
    if (auto* keys = machine->FindComponent<VehicleStandardInput>()) {
      EXPECT_FALSE(keys->enabled()) << machine->name();
    }
    // Parking spots and the water only see the vehicle through tagged colliders;
    // the arms' contact triggers are not the body and must stay untagged (the
    // dumper's loading area carries the tag the excavator's scoop looks for).
    for (Collider* c : machine->FindAllInChildren<Collider>(true)) {
      const bool loadingArea = c->sceneObject()->name() == "StonesArea";
      EXPECT_EQ(c->sceneObject()->tag(), c->isTrigger ? (loadingArea ? "DumperStonesArea" : "Untagged") : "Player")
          << machine->name() << "/" << c->sceneObject()->name();
    }
    return machine;
  }

  struct Run {
    float lowestUp = 1.0f;  // the least the machine's up axis pointed up
    float turned = 0.0f;    // degrees of heading change, positive right, unwrapped
    int fewestGrounded = 1 << 30;
  };
  // Runs `seconds` of frames, watching tilt, heading and wheel contact.
  Run Watch(SceneObject* machine, float seconds, const VehicleController* vehicle = nullptr) {
    Run run;
    float heading = Heading(machine);
    const int frames = static_cast<int>(seconds / kStep);
    for (int i = 0; i < frames; ++i) {
      engine().Frame(kStep);
      run.lowestUp = std::min(run.lowestUp, machine->up().y);
      float step = Heading(machine) - heading;
      if (step > 180.0f) step -= 360.0f;
      if (step < -180.0f) step += 360.0f;
      run.turned += step;
      heading += step;
      if (vehicle) run.fewestGrounded = std::min(run.fewestGrounded, vehicle->groundedWheels());
    }
    return run;
  }

  PlayerController* roster_ = nullptr;
};

struct WheeledCase {
  PlayerName name;
  float bayX;
  float minTopSpeed, maxTopSpeed;  // m/s held after a long run flat out
};

TEST_F(RosterDriveTest, WheeledMachinesDriveTurnAndBrakeLikeHeavyMachines) {
  const WheeledCase cases[] = {
      {PlayerName::LifterCrane, -21, 2.8f, 4.3f}, {PlayerName::CutterCrane, -14, 5.5f, 9.3f},
      {PlayerName::ForkLifter, -7, 2.8f, 4.3f},   {PlayerName::RoadRoller, 0, 2.5f, 4.0f},
      {PlayerName::Dumper, 7, 5.5f, 9.3f},        {PlayerName::StandLifter, 28, 2.8f, 4.3f},
  };
  for (const WheeledCase& c : cases) {
    SCOPED_TRACE(*EnumInfoOf<PlayerName>().NameOf(static_cast<int>(c.name)));
    SceneObject* machine = Bring(c.name, c.bayX);
    ASSERT_NE(machine, nullptr);
    auto* vehicle = machine->FindComponent<VehicleController>();
    ASSERT_NE(vehicle, nullptr);
    const float startHeading = Heading(machine);
    const Vec3 start = machine->position();

    // Flat out: a slow start, then a steady working speed, dead straight.
    vehicle->handbrake = 0.0f;
    vehicle->brake = 0.0f;
    vehicle->throttle = 1.0f;
    Frames(60);
    EXPECT_GT(vehicle->forwardSpeed(), 0.3f);
    EXPECT_LT(vehicle->forwardSpeed(), 2.0f) << "heavy machines get going slowly";
    Frames(60 * 14);
    EXPECT_GE(vehicle->forwardSpeed(), c.minTopSpeed);
    EXPECT_LE(vehicle->forwardSpeed(), c.maxTopSpeed);
    EXPECT_GT(machine->position().z - start.z, 25.0f) << "it drives forward, along +z";
    EXPECT_NEAR(Heading(machine), startHeading, 2.0f) << "it runs straight with the wheel centred";

    // Full lock to the right at speed: it comes round, leans a little, keeps every wheel down.
    vehicle->steer = 1.0f;
    const Run turn = Watch(machine, 8.0f, vehicle);
    if (c.name == PlayerName::RoadRoller) {
      // The drum's yoke follows the front (third) wheel of the kit; the rear tyres never steer.
      SceneObject* yoke = machine->FindChild("Yoke");
      ASSERT_NE(yoke, nullptr);
      EXPECT_GT(vehicle->WheelSteerAngle(2), 10.0f);
      EXPECT_NEAR(yoke->localEuler().y, vehicle->WheelSteerAngle(2), 0.5f);
      EXPECT_FLOAT_EQ(vehicle->WheelSteerAngle(0), 0.0f);
    }
    EXPECT_GT(turn.turned, 60.0f) << "steer +1 brings it round to the right";
    EXPECT_GT(turn.lowestUp, std::cos(6.0f * 3.14159265f / 180.0f)) << "leans no more than a little";
    EXPECT_EQ(turn.fewestGrounded, vehicle->wheelCount()) << "no wheel lifts: it does not start to tip";

    // Brakes: from the turn to a standstill within a few seconds.
    vehicle->steer = 0.0f;
    vehicle->throttle = 0.0f;
    vehicle->brake = 1.0f;
    Frames(60 * 3);
    EXPECT_LT(std::fabs(vehicle->forwardSpeed()), 0.1f) << "brakes firmly";
    EXPECT_GT(machine->up().y, 0.998f);
  }
}

float TrackOffset(SceneObject* machine, const char* track) {
  SceneObject* o = machine->FindChild(track);
  Renderer* r = o ? o->FindComponent<Renderer>() : nullptr;
  return r ? r->material(0)->offset.y : NAN;
}

TEST_F(RosterDriveTest, ScoopTankDrivesOnItsTracksAndTheTrackBeltsFollowTheStick) {
  SceneObject* tank = Bring(PlayerName::ScoopTank, -28);
  ASSERT_NE(tank, nullptr);
  auto* tracks = tank->FindComponent<TankController>();
  ASSERT_NE(tracks, nullptr);
  Animation* animation = tank->FindComponent<Animation>();
  ASSERT_NE(animation, nullptr);
  for (const char* clip : {"ExcavatorLeftRails", "ExcavatorRightRails", "ExcavatorBothRails"})
    EXPECT_NE(animation->State(clip), nullptr) << clip;

  const Vec3 start = tank->position();
  const float left0 = TrackOffset(tank, "TrackL"), right0 = TrackOffset(tank, "TrackR");
  Input::SetVirtualAxis("Vertical", 1.0f);
  const float lowestUp = Watch(tank, 8.0f).lowestUp;
  EXPECT_GT(tracks->forwardSpeed(), 2.0f);
  EXPECT_LT(tracks->forwardSpeed(), 3.0f) << "a tracked excavator crawls";
  EXPECT_GT(tank->position().z - start.z, 12.0f);
  EXPECT_GT(lowestUp, 0.995f);
  const float left1 = TrackOffset(tank, "TrackL"), right1 = TrackOffset(tank, "TrackR");
  EXPECT_NE(left1, left0) << "both belts run when driving straight";
  EXPECT_NE(right1, right0);
  SceneObject* clank = tank->FindChild("TrackSound");
  auto* clankSource = clank ? clank->FindComponent<AudioSource>() : nullptr;
  ASSERT_NE(clankSource, nullptr);
  EXPECT_TRUE(clankSource->isPlaying()) << "the tracks clank while they run";
  EXPECT_GT(clankSource->volume, 0.0f);

  // Spinning left on the spot runs the left belt's clip alone.
  Input::SetVirtualAxis("Vertical", 0.0f);
  Input::SetVirtualAxis("Horizontal", -1.0f);
  Frames(1);  // the belts' clips change over from the next frame
  const float right2 = TrackOffset(tank, "TrackR");
  const Run spin = Watch(tank, 4.0f);
  EXPECT_LT(spin.turned, -30.0f) << "it turns left on the spot";
  EXPECT_NE(TrackOffset(tank, "TrackL"), left1);
  EXPECT_FLOAT_EQ(TrackOffset(tank, "TrackR"), right2);
}

TEST_F(RosterDriveTest, WorkersWalkWhereTheStickPoints) {
  const struct { PlayerName name; float bayX; } cases[] = {{PlayerName::Worker1, 14}, {PlayerName::Worker2, 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*EnumInfoOf<PlayerName>().NameOf(static_cast<int>(c.name)));
    SceneObject* worker = Bring(c.name, c.bayX);
    ASSERT_NE(worker, nullptr);
    ASSERT_NE(worker->FindComponent<WalkingCharacter>(), nullptr);
    const Vec3 start = worker->position();
    Input::SetVirtualAxis("Vertical", 1.0f);
    Frames(120);
    Input::SetVirtualAxis("Vertical", 0.0f);
    EXPECT_GT(worker->position().z - start.z, 3.0f);
    EXPECT_NEAR(worker->position().x, start.x, 0.2f);
    EXPECT_NEAR(worker->position().y, 0.0f, 0.05f);
  }
}

}  // namespace
}  // namespace bw::test
