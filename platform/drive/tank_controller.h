#pragma once
// A tracked machine (the excavator-tank): the controller sits on the root
// object beside its PhysicsBody. The hull rides on rollers (springs under the
// two tracks, laid out from the fields below) and the tracks drive it:
// `vertical` drives both forwards or backwards, `horizontal` runs them
// against each other, so the machine turns on the spot. Released, the tracks
// brake it to a stop and hold it, also on a slope.
//
// By default it reads the touch-input axes itself every step (the tank
// panel's stick feeds "Horizontal" and "Vertical"; so do the keys). With
// `useInputAxes` off, whoever drives writes `horizontal` and `vertical`.
//
//   { "type": "PhysicsBody", "mass": 22000, "centerOfMass": [0, 0.6, 0], "autoCenterOfMass": false },
//   { "type": "TankController", "trackSpacing": 2.5, "trackLength": 3.7, "topSpeed": 2.8 }
//
// The dashboard's buttons bind to EngineStart, EngineStop and ToggleEngine;
// with the engine off the tracks hold the machine and ignore the stick.
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace bw {

class PhysicsBody;

class TankController : public Component {
  BW_COMPONENT(TankController)
 public:
  // Inputs.
  float horizontal = 0.0f;  // -1..1, positive turns right
  float vertical = 0.0f;    // -1..1, positive forward
  bool useInputAxes = true;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  bool engineOn = true;

  // Running gear, in the root's frame: rollers along each track's centre
  // line (x = -+trackSpacing/2), spread evenly over trackLength, their
  // centres rollerRadius above the root's origin, so that at rest the
  // root's origin is on the ground.
  float trackSpacing = 2.5f;
  float trackLength = 3.6f;
  int rollersPerTrack = 4;
  float rollerRadius = 0.5f;
  float suspensionLength = 0.35f;
  float suspensionFrequency = 2.0f;
  float suspensionDamping = 0.9f;

  // Drive.
  float topSpeed = 2.8f;          // m/s with both tracks full forward
  float turnRate = 35.0f;         // degrees per second spinning on the spot
  float acceleration = 1.2f;      // m/s^2 the tracks speed the machine up
  float deceleration = 3.0f;      // m/s^2 they slow it down
  float turnAcceleration = 60.0f;  // degrees per second^2
  float trackGrip = 0.9f;          // friction: how steep a slope the tracks hold

  // Readouts.
  float forwardSpeed() const { return forwardSpeed_; }  // m/s, negative backward
  float turnSpeed() const { return turnSpeed_; }        // degrees per second, positive right
  // Track surface speeds as fractions of topSpeed, -1..1.
  float leftTrack() const { return leftTrack_; }
  float rightTrack() const { return rightTrack_; }
  int groundedRollers() const { return grounded_; }

  // Dashboard.
  void EngineStart() { engineOn = true; }
  void EngineStop() { engineOn = false; }
  void ToggleEngine() { engineOn = !engineOn; }

  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  struct Roller {
    Vec3 local{0.0f};  // rest pose of the roller centre, root frame
    bool grounded = false;
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float load = 0.0f;
    PhysicsBody* ground = nullptr;
  };
  void LayOutRollers();
  void Drive(float dt);

  PhysicsBody* body_ = nullptr;
  std::vector<Roller> rollers_;
  float laidSpacing_ = -1.0f, laidLength_ = -1.0f, laidRadius_ = -1.0f;
  int laidCount_ = -1;
  float forwardSpeed_ = 0.0f, turnSpeed_ = 0.0f;
  float leftTrack_ = 0.0f, rightTrack_ = 0.0f;
  int grounded_ = 0;
};

}  // namespace bw
