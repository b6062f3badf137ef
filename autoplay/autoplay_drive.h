#pragma once
// The self-playing driver's skill for wheeled machines (the dumper, the road
// roller): drive to the task's next shown parking spot and stop in it, spot
// after spot. It keeps to the valley's roads (SiteRoads) as a player does
// who looks at them: along the road to the point nearest the spot, then to
// the spot, aiming at a point of that route a little ahead (farther the
// faster it goes) and steering by the heading error to it. It holds the gas
// pedal while slower than a speed that falls with the route left and before
// each bend, brakes when well above it, and works the driving panel of the
// current steering mode (a finger turning the wheel, the two steering
// buttons, or the phone's tilt) or, in keyboard play, the arrow keys and Space.
#include "autoplay/autoplay_skill.h"
#include "autoplay/road_route.h"
#include "platform/core/math.h"

namespace bw {

class Widget;
class VehicleController;

class AutoplayDrive : public AutoplaySkill {
 public:
  bool Takes(const AutoplayTask& task) const override;
  void Play(const AutoplayTask& task, float dt) override;
  void LetGo() override;

  // For the skills of machines that drive to their work (machines/): one
  // frame of driving straight toward `target`, slowing to creep up to it;
  // one frame of standing on the brake with the wheels straight.
  void DriveToward(const AutoplayTask& task, const Vec3& target);
  void Halt(const AutoplayTask& task);
  // Whether `player` is a machine this skill can drive.
  static bool Drives(const SceneObject* player);

  // The steering wanted for a spot `heading` degrees off the machine's nose
  // (positive: to its right), -1..1.
  static float SteerFor(float headingDegrees);
  // The speed to hold with `distance` metres left to the spot, m/s.
  static float SpeedFor(float distance, float headingDegrees);
  // The speed to reach a bend of `degrees` at, m/s.
  static float BendSpeed(float degrees);
  // How far along the route the driver aims at `speed` m/s, metres.
  static float LookAhead(float speed);

 private:
  struct Finger {
    bool held = false;
    Vec2 at{0.0f};
  };
  VehicleController* Machine(const AutoplayTask& task);
  // One frame toward `target`, along the valley's roads or straight.
  void Drive(const AutoplayTask& task, const Vec3& target, bool alongRoads);
  void FindRoads();
  float SpeedAlongRoute(float heading, bool& forBend) const;
  void FindPanel();
  void Gas(bool on);
  void Brake(bool on);
  void Steer(float steer);
  void SteerWithWheel(float steer);
  void SteerWithButtons(float steer);
  void Hold(Finger& f, int id, const Widget* widget, bool on);
  void HoldKey(const char* name, bool& held, bool on);

  AutoplayTask task_;
  const RoadMap* roads_ = nullptr;
  RoadRoute route_;
  Widget* gas_ = nullptr;
  Widget* brake_ = nullptr;
  Widget* left_ = nullptr;
  Widget* right_ = nullptr;
  class MyVehicleUIController* panel_ = nullptr;
  Finger gasFinger_, brakeFinger_, wheelFinger_, leftFinger_, rightFinger_;
  float wheelFingerAngle_ = 90.0f;  // degrees on screen, anticlockwise from the right
  bool gasKey_ = false, brakeKey_ = false, leftKey_ = false, rightKey_ = false;
  bool tilted_ = false;
  int steerSide_ = 0;  // the steering button or key held: -1, 0, 1
};

}  // namespace bw
