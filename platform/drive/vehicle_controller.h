#pragma once
// A wheeled machine on raycast springs: the controller sits on the machine's
// root object beside its PhysicsBody, and its Wheels are objects below it.
// Every physics step it finds the ground under each wheel, carries the body
// on the springs and pushes it along with the tyres: engine, brakes and a
// tyre grip that holds the machine in its tracks instead of letting it skate.
//
// The four inputs are plain values with one writer: the machine's driver (a
// VehicleStandardInput aimed at it), which sets them at the start of every
// physics step from the input axes, which the keys, the gamepad and a touch
// panel feed. Then the step applies them:
//   steer      -1..1   negative left, positive right
//   throttle   -1..1   positive forward, negative backward
//   brake       0..1   1 holds the machine still, on slopes too
//   handbrake   0..1   the same, and it locks the wheels' spin
// The game's holds (holdStill, holdForward) are requests the step obeys over
// the inputs, whoever drives: they stop a machine the player still pushes.
//
//   { "type": "PhysicsBody", "mass": 9000, "centerOfMass": [0, 0.7, 0], "autoCenterOfMass": false },
//   { "type": "VehicleController", "topSpeed": 8, "maxAcceleration": 1.6, "maxSteerAngle": 32 }
//
// Heavy machines stay upright through three knobs: a low centre of mass on
// the PhysicsBody, `rollResistance` (tyre forces act partway up towards the
// centre of mass, so cornering leans the body less) and
// `steerAngleAtTopSpeed` (the steering gets shorter as the machine speeds up).
#include <vector>

#include "platform/core/registry.h"

namespace bw {

class PhysicsBody;
class VehicleStandardInput;
class Wheel;

class VehicleController : public Component {
  BW_COMPONENT(VehicleController)
 public:
  // Inputs.
  float steer = 0.0f;
  float throttle = 0.0f;
  float brake = 0.0f;
  float handbrake = 0.0f;

  // Holds the game puts on the machine while it needs them.
  bool holdStill = false;    // throttle 0, brake and handbrake on: the machine stays put
  bool holdForward = false;  // no forward throttle, and the brake while there is none

  struct Inputs {
    float steer, throttle, brake, handbrake;
  };
  // The inputs as the physics step applies them: the driver's, under the holds.
  Inputs applied() const;

  // The standard input that drives the machine now, if any; it binds itself.
  VehicleStandardInput* driver() const { return driver_.get(); }
  void SetDriver(VehicleStandardInput* input);

  // The wheels, in this order everywhere (WheelSteerAngle, the wheels'
  // visuals). Empty in the scene: every Wheel below the controller, in
  // hierarchy order.
  std::vector<Wheel*> wheels;

  // Engine: the push at a standstill fades to nothing at the top speed.
  float maxAcceleration = 1.8f;          // m/s^2 at full throttle from rest
  float topSpeed = 8.0f;                 // m/s forward
  float reverseTopSpeed = 3.5f;          // m/s backward
  float engineBrakeDeceleration = 1.2f;  // m/s^2 while coasting with no throttle
  float rollingResistance = 0.15f;       // m/s^2, always
  // The low gear: slopes up to this steep are climbed as if they were level.
  // Downhill the brakes keep the machine from running past its top speed.
  float maxClimbAngle = 22.0f;  // degrees

  // Brakes; throttle against the motion brakes first, like a driver would.
  float brakeDeceleration = 6.0f;  // m/s^2 at brake 1

  // Steering.
  float maxSteerAngle = 32.0f;         // degrees at a standstill
  float steerAngleAtTopSpeed = 12.0f;  // degrees at topSpeed
  float steerSpeed = 80.0f;            // degrees per second the wheels turn

  // Tyres and stability.
  float gripResponse = 0.8f;    // 0..1: how much of a sideways slide the tyres take out each step
  float rollResistance = 0.6f;  // 0..1: 1 applies tyre forces at the height of the centre of mass

  // Readouts.
  float forwardSpeed() const { return forwardSpeed_; }  // m/s along the machine, negative backward
  float engineSpeed() const { return engineSpeed_; }    // 0 idle .. 1 flat out, for sounds
  int groundedWheels() const { return grounded_; }
  int wheelCount() const { return static_cast<int>(wheels.size()); }
  // Current steer angle of wheel `index`, degrees; 0 for a missing wheel.
  float WheelSteerAngle(int index) const;
  PhysicsBody* body() const { return body_; }

  // Takes the wheels again (after wheels were added or removed by code).
  void RefreshWheels();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  struct Contact {
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float load = 0.0f;
    float spinRate = 0.0f;  // radians per second
    PhysicsBody* ground = nullptr;
    bool grounded = false;
  };
  void CollectWheels();
  void TurnWheels(float dt);
  void DriveWheels(float dt);
  float TopSpeedFor(float direction) const;

  PhysicsBody* body_ = nullptr;
  WeakRef<VehicleStandardInput> driver_;
  Inputs in_{};                    // applied() of the step running now
  std::vector<Contact> contacts_;  // one per wheel, reused every step
  bool collected_ = false;
  float forwardSpeed_ = 0.0f;
  float engineSpeed_ = 0.0f;
  int grounded_ = 0;
};

}  // namespace bw
