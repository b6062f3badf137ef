// The tracked-vehicle kit: the stick drives and turns it, the engine
// switch and the sounds.
#include "platform/audio/audio_source.h"
#include "platform/core/prefs.h"
#include "platform/drive/tank_sound.h"
#include "platform/input/input.h"
#include "tests/kits/kits_bench.h"

namespace bw::test {
namespace {

using TankTest = KitsTest;

TEST_F(TankTest, RestsOnItsRollers) {
  Floor();
  // Starts 0.2 above the floor, so the checks below also prove that it drops and settles.
  TankController* tank = Tank(Vec3(0, 0.2f, 0));
  Seconds(3);
  // groundedRollers counts both tracks together, hence twice rollersPerTrack.
  EXPECT_EQ(tank->groundedRollers(), 2 * tank->rollersPerTrack);
  EXPECT_NEAR(tank->sceneObject()->position().y, 0.0f, 0.05f);
  // An up.y of 0.999 allows a lean of about 2.5 degrees.
  EXPECT_GT(tank->sceneObject()->up().y, 0.999f);
}

TEST_F(TankTest, HorizontalAloneTurnsItOnTheSpot) {
  for (float stick : {1.0f, -1.0f}) {
    SCOPED_TRACE(stick);
    // Each direction gets its own boot, so the second turn does not start from the first one's
    // heading; the floor and tank have to be made again after it.
    Boot();
    Floor();
    TankController* tank = Tank(Vec3(0));
    Seconds(1);
    Input::SetVirtualAxis("Horizontal", stick);
    Input::SetVirtualAxis("Vertical", 0.0f);
    Seconds(2);
    // Positive turns right (clockwise from above), at about turnRate once going.
    EXPECT_NEAR(tank->turnSpeed(), stick * tank->turnRate, 0.05f * tank->turnRate);
    // Multiplying by the stick lets one bound serve both directions: a heading of -40 with the
    // stick at -1 counts as 40.
    EXPECT_GT(Heading(tank->sceneObject()) * stick, 35.0f);
    // The tracks run against each other; the hull stays where it was.
    EXPECT_GT(tank->leftTrack() * stick, 0.2f);
    EXPECT_LT(tank->rightTrack() * stick, -0.2f);
    const Vec3 p = tank->sceneObject()->position();
    EXPECT_LT(std::hypot(p.x, p.z), 0.1f);
    // Let go, it stops turning.
    Input::SetVirtualAxis("Horizontal", 0.0f);
    Seconds(2);
    EXPECT_NEAR(tank->turnSpeed(), 0.0f, 0.5f);
  }
}

TEST_F(TankTest, VerticalDrivesItForwardAndBackAndItStopsWhenReleased) {
  Floor();
  TankController* tank = Tank(Vec3(0));
  Seconds(1);
  Input::SetVirtualAxis("Vertical", 1.0f);
  Seconds(1);
  EXPECT_LT(tank->forwardSpeed(), 0.6f * tank->topSpeed);  // heavy: not at once
  Seconds(5);
  EXPECT_NEAR(tank->forwardSpeed(), tank->topSpeed, 0.05f);
  EXPECT_GT(tank->sceneObject()->position().z, 10.0f);
  EXPECT_NEAR(tank->sceneObject()->position().x, 0.0f, 0.1f);
  Input::SetVirtualAxis("Vertical", 0.0f);
  Seconds(2);
  EXPECT_NEAR(tank->forwardSpeed(), 0.0f, 0.05f);
  Input::SetVirtualAxis("Vertical", -1.0f);
  Seconds(5);
  EXPECT_NEAR(tank->forwardSpeed(), -tank->topSpeed, 0.05f);
}

TEST_F(TankTest, HoldsOnASlopeAndClimbsIt) {
  Floor();
  Ramp(15.0f, Vec3(0, 0, -5));
  // The ramp starts at z -5 and the tank stands at z 5, so the surface under it is 10 * tan(15°),
  // about 2.68, high; 0.2 more keeps it clear at the start.
  TankController* tank = Tank(Vec3(0, 10 * std::tan(glm::radians(15.0f)) + 0.2f, 5));
  tank->sceneObject()->setRotation(EulerToQuat(Vec3(-15, 0, 0)));
  Seconds(3);
  // Taken after three seconds of settling, so the drop onto the ramp is not counted as creep.
  const Vec3 parked = tank->sceneObject()->position();
  Seconds(4);
  EXPECT_LT(glm::length(tank->sceneObject()->position() - parked), 0.03f);
  // With the axes off, the tank obeys the vertical value written here instead of the stick.
  tank->useInputAxes = false;
  tank->vertical = 1.0f;
  Seconds(4);
  // Rising 1.5 takes about 5.8 along a 15 degree slope.
  EXPECT_GT(tank->sceneObject()->position().y, parked.y + 1.5f);
}

TEST_F(TankTest, WithTheEngineOffTheStickDoesNothing) {
  Floor();
  TankController* tank = Tank(Vec3(0));
  Seconds(1);
  tank->EngineStop();
  Input::SetVirtualAxis("Vertical", 1.0f);
  Input::SetVirtualAxis("Horizontal", 1.0f);
  Seconds(2);
  EXPECT_LT(glm::length(tank->sceneObject()->position()), 0.05f);
  EXPECT_NEAR(Heading(tank->sceneObject()), 0.0f, 0.5f);
  // Both axes are still held, so switching the engine back on is enough to set it moving.
  tank->ToggleEngine();
  Seconds(2);
  EXPECT_GT(tank->sceneObject()->position().z, 1.0f);
}

TEST_F(TankTest, SoundsFollowTheTracksTheEngineAndTheStoredVolume) {
  Floor();
  TankController* tank = Tank(Vec3(0));
  SceneObject* root = tank->sceneObject();
  auto* motor = root->Attach<AudioSource>();
  // The volumes the sources have before TankSound is attached act as their full levels: the checks
  // below expect fractions of 0.9 and 0.6.
  motor->volume = 0.9f;
  SceneObject* tracks = SceneObject::Create("Tracks", root);
  auto* clatter = tracks->Attach<AudioSource>();
  clatter->volume = 0.6f;
  auto* sound = root->Attach<TankSound>();
  sound->trackSource = clatter;
  Seconds(1);
  EXPECT_NEAR(motor->volume, 0.9f * sound->motorIdleVolume, 0.01f);
  EXPECT_NEAR(motor->pitch, sound->motorMinPitch, 0.01f);
  EXPECT_EQ(clatter->volume, 0.0f);

  Input::SetVirtualAxis("Vertical", 1.0f);
  Seconds(6);
  EXPECT_NEAR(motor->volume, 0.9f, 0.02f);
  EXPECT_NEAR(motor->pitch, sound->motorMaxPitch, 0.02f);
  EXPECT_NEAR(clatter->volume, 0.6f, 0.02f);

  // The stick is still held, so both sounds are at full level and only the stored volume scales
  // them: 0.9 to 0.225 and 0.6 to 0.15.
  Prefs::WriteFloat("SoundVolume", 0.25f);
  Frames(1);
  EXPECT_NEAR(motor->volume, 0.9f * 0.25f, 0.01f);
  EXPECT_NEAR(clatter->volume, 0.6f * 0.25f, 0.01f);

  tank->EngineStop();
  // One frame is enough: the sounds cut out without a fade, even with the stick still forward.
  Frames(1);
  EXPECT_EQ(motor->volume, 0.0f);
  EXPECT_EQ(clatter->volume, 0.0f);
}

}  // namespace
}  // namespace bw::test
