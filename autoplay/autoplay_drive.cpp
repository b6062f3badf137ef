#include "autoplay/autoplay_drive.h"

#include <algorithm>
#include <cmath>

#include "autoplay/autoplay_input.h"
#include "autoplay/site_roads.h"
#include "game/scene_lookup.h"
#include "platform/core/object.h"
#include "platform/drive/vehicle_controller.h"
#include "platform/drive/vehicle_standard_input.h"
#include "platform/hud/steering_wheel.h"
#include "platform/ui/widget.h"
#include "vehicles/my_vehicle_ui_controller.h"
#include "vehicles/steering_mode.h"

namespace bw {

BW_REGISTER_AUTOPLAY_SKILL("drive", AutoplayDrive);

namespace {

// Fingers on the driving panel.
constexpr int kGasFinger = 0, kWheelFinger = 1, kBrakeFinger = 2;

// How the driver drives: full steering at this heading error, this much of
// the wheel's turn per frame at most, buttons held beyond the first and let
// go below the second fraction of full steering.
constexpr float kFullSteerAt = 25.0f;       // degrees off the nose
constexpr float kWheelStepPerFrame = 40.0f;  // degrees of finger travel
constexpr float kButtonHoldAbove = 0.3f, kButtonLetGoBelow = 0.1f;
// The speed it holds: cruising, slowing to stop at the spot by this
// deceleration, and slower while the spot is far off the nose.
constexpr float kCruise = 14.0f;       // m/s
constexpr float kStopDecel = 2.0f;     // m/s^2
constexpr float kCreep = 2.0f;         // m/s, the speed it keeps into the spot
constexpr float kTurningSpeed = 5.0f;  // m/s while the spot is more than 60 degrees off
constexpr float kBrakeAbove = 1.35f;   // brake when faster than this times the wanted speed
// Into a bend: its speed falls with its angle to the slowest at a right
// angle or sharper (the wheels turn less the faster a machine goes), and it
// slows for it by this deceleration.
constexpr float kBendSlowest = 2.5f;  // m/s
constexpr float kBendSpeedPerDegree = 0.22f;
constexpr float kBendDecel = 1.2f;  // m/s^2
// A bend is braked for closely: a machine too fast into it runs wide.
constexpr float kBrakeForBendAbove = 1.1f;  // times the wanted speed
// Where it aims: this far along the route standing, farther by this much per
// m/s, never beyond the longest.
constexpr float kLookAheadStanding = 4.0f;  // metres
constexpr float kLookAheadPerSpeed = 0.6f;  // metres per m/s
constexpr float kLookAheadLongest = 12.0f;  // metres

const VehicleController* PanelDrives(const MyVehicleUIController& panel) {
  return panel.vehicleStandardInput ? panel.vehicleStandardInput->target : nullptr;
}

}  // namespace

// Only the tasks that ask for nothing but driving into the shown spots (the
// road roller lays its surface as it rolls over them): a machine's own work
// (cutting, lifting) is its skill's.
bool AutoplayDrive::Takes(const AutoplayTask& task) const {
  const bool justDriving = task.kind == "DrivingTask" || task.kind == "DumperTask" || task.kind == "RoadRollerTask";
  return justDriving && Drives(task.player) &&
         NearestShownSpot(task.task, task.player->position());
}

bool AutoplayDrive::Drives(const SceneObject* player) {
  return player && player->FindComponent<VehicleController>();
}

float AutoplayDrive::SteerFor(float headingDegrees) {
  return std::clamp(headingDegrees / kFullSteerAt, -1.0f, 1.0f);
}

float AutoplayDrive::SpeedFor(float distance, float headingDegrees) {
  float speed = std::min(kCruise, kCreep + std::sqrt(2.0f * kStopDecel * std::max(distance, 0.0f)));
  if (std::fabs(headingDegrees) > 60.0f) speed = std::min(speed, kTurningSpeed);
  return speed;
}

float AutoplayDrive::BendSpeed(float degrees) {
  return std::clamp(kCruise - kBendSpeedPerDegree * degrees, kBendSlowest, kCruise);
}

float AutoplayDrive::LookAhead(float speed) {
  return std::min(kLookAheadLongest, kLookAheadStanding + kLookAheadPerSpeed * std::max(speed, 0.0f));
}

void AutoplayDrive::Play(const AutoplayTask& task, float /*dt*/) {
  SceneObject* spot = task.player ? NearestShownSpot(task.task, task.player->position()) : nullptr;
  if (!spot) {
    LetGo();
    return;
  }
  Drive(task, spot->position(), true);
}

// Machines' own skills bring their machine to a work point that needs a
// straight run-in (a lifter's forks, a crane's boom): they drive straight.
void AutoplayDrive::DriveToward(const AutoplayTask& task, const Vec3& target) { Drive(task, target, false); }

void AutoplayDrive::Drive(const AutoplayTask& task, const Vec3& target, bool alongRoads) {
  auto* machine = Machine(task);
  if (!machine) return;
  const RoadMap* roads = alongRoads ? roads_ : nullptr;
  const Vec3 at = task.player->position();
  const float speed = machine->forwardSpeed();
  if (roads) route_.Plan(*roads, Vec2(at.x, at.z), Vec2(target.x, target.z));
  const Vec2 aim = roads ? route_.PointAlong(LookAhead(speed)) : Vec2(target.x, target.z);
  const Vec3 to = OnGround(Vec3(aim.x, 0.0f, aim.y) - at);
  const float ahead = glm::dot(to, OnGround(task.player->forward()));
  const float side = glm::dot(to, OnGround(task.player->right()));
  const float heading = glm::degrees(PortableAtan2(side, ahead));
  bool forBend = false;
  const float wanted =
      roads ? SpeedAlongRoute(heading, forBend) : SpeedFor(glm::length(OnGround(target - at)), heading);

  Steer(SteerFor(heading));
  if (speed > (forBend ? wanted * kBrakeForBendAbove : wanted * kBrakeAbove + 0.5f)) {
    Gas(false);
    Brake(true);
  } else {
    Brake(false);
    Gas(speed < wanted);
  }
}

// The speed to hold on the planned route: falling toward its end and toward
// each bend on it; `forBend` when a bend asks the least.
float AutoplayDrive::SpeedAlongRoute(float heading, bool& forBend) const {
  float speed = SpeedFor(route_.Length(), heading);
  // The aim off the nose is the bend being driven now: the arc to it turns
  // the heading by twice that.
  const float now = BendSpeed(2.0f * std::fabs(heading));
  forBend = now < speed;
  speed = std::min(speed, now);
  for (const RoadRoute::Turn& bend : route_.turns()) {
    const float into = BendSpeed(bend.degrees) + std::sqrt(2.0f * kBendDecel * bend.at);
    if (into < speed) {
      speed = into;
      forBend = true;
    }
  }
  return speed;
}

void AutoplayDrive::Halt(const AutoplayTask& task) {
  if (!Machine(task)) return;
  Steer(0.0f);
  Gas(false);
  Brake(true);
}

// The machine `task`'s player drives, with the panel found; null when it is none.
VehicleController* AutoplayDrive::Machine(const AutoplayTask& task) {
  if (task.player != task_.player || task.task != task_.task) {
    LetGo();
    task_ = task;
    FindRoads();
  }
  auto* machine = task.player ? task.player->FindComponent<VehicleController>() : nullptr;
  if (!machine) {
    LetGo();
    return nullptr;
  }
  // The panel takes a pedal when it goes down, for the machine it drives
  // then: pedals held since another machine's task go up and down again,
  // and none goes down before the panel drives this one.
  if (panel_ && PanelDrives(*panel_) != machine) {
    LetGo();
    task_ = task;
  }
  if (task.keyboard) return machine;
  if (!gas_) FindPanel();
  return panel_ && PanelDrives(*panel_) == machine ? machine : nullptr;
}

// The valley's roads, looked up when a task begins; the route's buffers are
// sized for them here, not while driving.
void AutoplayDrive::FindRoads() {
  const SiteRoads* roads = FindFirstInScene<SiteRoads>();
  roads_ = roads && !roads->map().empty() ? &roads->map() : nullptr;
  if (roads_) route_.Prepare(*roads_);
}

// The driving panel on screen now: its pedal, brake and steering controls.
void AutoplayDrive::FindPanel() {
  const std::vector<Widget*> gas = WidgetsBoundTo("MyVehicleUIController.ThrottleInput");
  const std::vector<Widget*> brake = WidgetsBoundTo("MyVehicleUIController.BrakeInput");
  if (gas.empty()) return;
  gas_ = gas.front();
  brake_ = brake.empty() ? nullptr : brake.front();
  panel_ = gas_->sceneObject()->FindInParents<MyVehicleUIController>();
  // The steering buttons, told apart by where they sit.
  left_ = right_ = nullptr;
  Vec2 a, b;
  const std::vector<Widget*> buttons = WidgetsBoundTo("MyVehicleUIController.ButtonSteerInput");
  if (buttons.size() == 2 && WidgetCentre(buttons[0], a) && WidgetCentre(buttons[1], b)) {
    left_ = a.x < b.x ? buttons[0] : buttons[1];
    right_ = a.x < b.x ? buttons[1] : buttons[0];
  }
}

void AutoplayDrive::Hold(Finger& f, int id, const Widget* widget, bool on) {
  if (on == f.held) return;
  if (on) {
    if (!WidgetCentre(widget, f.at)) return;
    AutoplayInput::Press(id, f.at);
  } else {
    AutoplayInput::Release(id, f.at);
  }
  f.held = on;
}

void AutoplayDrive::HoldKey(const char* name, bool& held, bool on) {
  if (on == held) return;
  AutoplayInput::Key(name, on);
  held = on;
}

void AutoplayDrive::Gas(bool on) {
  if (task_.keyboard) HoldKey("Up", gasKey_, on);
  else Hold(gasFinger_, kGasFinger, gas_, on);
}

void AutoplayDrive::Brake(bool on) {
  if (task_.keyboard) HoldKey("Space", brakeKey_, on);
  else Hold(brakeFinger_, kBrakeFinger, brake_, on);
}

void AutoplayDrive::Steer(float steer) {
  if (task_.keyboard || task_.steeringMode == static_cast<int>(SteeringMode::Buttons)) {
    SteerWithButtons(steer);
  } else if (task_.steeringMode == static_cast<int>(SteeringMode::Tilt)) {
    AutoplayInput::Tilt(AutoplayInput::TiltReadingFor(steer));
    tilted_ = true;
  } else {
    SteerWithWheel(steer);
  }
}

// A finger kept on the wheel's rim, dragged round until the wheel shows the
// steering wanted.
void AutoplayDrive::SteerWithWheel(float steer) {
  // The panel finds its wheel on its first frame, which may be this one's.
  SteeringWheel* wheel = panel_ ? panel_->steeringWheelScript : nullptr;
  const UiNode* n = wheel ? wheel->node() : nullptr;
  if (!n) return;
  const Vec2 centre = n->ScreenCentre();
  const float radius = 0.35f * std::min(n->max.x - n->min.x, n->max.y - n->min.y) * n->pixelsPerUnit();
  auto onRim = [&](float degrees) {
    const float r = glm::radians(degrees);
    return centre + radius * Vec2(PortableCos(r), PortableSin(r));
  };
  if (!wheelFinger_.held) {
    wheelFingerAngle_ = 90.0f;
    wheelFinger_.at = onRim(wheelFingerAngle_);
    AutoplayInput::Press(kWheelFinger, wheelFinger_.at);
    wheelFinger_.held = true;
    return;
  }
  // The wheel turns clockwise as the finger's screen angle falls.
  const float turn = steer * wheel->maximumAngle() - wheel->angle;
  if (std::fabs(turn) < 1.0f) return;
  wheelFingerAngle_ -= std::clamp(turn, -kWheelStepPerFrame, kWheelStepPerFrame);
  wheelFinger_.at = onRim(wheelFingerAngle_);
  AutoplayInput::Move(kWheelFinger, wheelFinger_.at);
}

// Buttons (and keys) steer all or nothing: held while the steering wanted is
// well to one side, let go once it is nearly straight.
void AutoplayDrive::SteerWithButtons(float steer) {
  const int toward = steer > 0.0f ? 1 : -1;
  int side = steerSide_;
  if (std::fabs(steer) > kButtonHoldAbove) side = toward;
  else if (std::fabs(steer) < kButtonLetGoBelow || side != toward) side = 0;
  steerSide_ = side;
  if (task_.keyboard) {
    HoldKey("Left", leftKey_, side < 0);
    HoldKey("Right", rightKey_, side > 0);
    return;
  }
  // One finger steers: off the one button before it goes onto the other.
  if (side >= 0) Hold(leftFinger_, kWheelFinger, left_, false);
  if (side <= 0) Hold(rightFinger_, kWheelFinger, right_, false);
  if (side < 0) Hold(leftFinger_, kWheelFinger, left_, true);
  if (side > 0) Hold(rightFinger_, kWheelFinger, right_, true);
}

void AutoplayDrive::LetGo() {
  Hold(gasFinger_, kGasFinger, gas_, false);
  Hold(brakeFinger_, kBrakeFinger, brake_, false);
  Hold(leftFinger_, kWheelFinger, left_, false);
  Hold(rightFinger_, kWheelFinger, right_, false);
  if (wheelFinger_.held) AutoplayInput::Release(kWheelFinger, wheelFinger_.at);
  wheelFinger_.held = false;
  HoldKey("Up", gasKey_, false);
  HoldKey("Space", brakeKey_, false);
  HoldKey("Left", leftKey_, false);
  HoldKey("Right", rightKey_, false);
  if (tilted_) AutoplayInput::Tilt(AutoplayInput::TiltReadingFor(0.0f));
  tilted_ = false;
  steerSide_ = 0;
  gas_ = brake_ = left_ = right_ = nullptr;
  panel_ = nullptr;
}

}  // namespace bw
