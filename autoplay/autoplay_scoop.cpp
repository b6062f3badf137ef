#include "autoplay/autoplay_scoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/tags.h"
#include "machines/crane_operator.h"
#include "machines/dumper_controller.h"
#include "machines/pick_drop_task_controller.h"
#include "machines/scoop_controller.h"
#include "platform/core/object.h"
#include "platform/drive/tank_controller.h"
#include "platform/physics/collider.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_AUTOPLAY_SKILL("scoop", AutoplayScoop);

namespace {

// The driving pad holds fingers 0 and 1; the levers take the next four.
constexpr int kSwingFinger = 3;
// Where the scoop's middle goes, above the ground under the tracks: low
// enough that the scoop takes the soil or the stones lying there, high
// enough that the bucket stays off the ground; lifted clear of the work;
// and how high it must be before the house swings.
constexpr float kDigHeight = 0.62f;    // metres
constexpr float kLiftHeight = 2.0f;    // metres
constexpr float kSwingClear = 1.4f;    // metres
// The scoop's pitch (the arm's three angles summed, degrees): carried level
// with its load in, and tipped to pour it out.
constexpr float kCarryPitch = 60.0f;
constexpr float kTipPitch = -70.0f;
// The arm stops this short of each limit (a step past one is dropped whole).
constexpr float kLimitMargin = 1.0f;  // degrees
// A joint is where it should be within this; the house is swung round
// before the arm goes down within the second.
constexpr float kOnAngle = 0.4f;      // degrees
constexpr float kSwungRound = 2.0f;   // degrees
// Levers: pushed in proportion to the angle left so a joint arrives in about
// this many of its 1/60 s steps (a tenth of a second at any frame rate),
// never less than the least push.
constexpr float kSettleFrames = 6.0f;
constexpr float kLeastPush = 0.12f;
// A joint that stops coming nearer for this long stands against the work.
constexpr float kStallSeconds = 0.6f;
// Work is in reach when the scoop gets this near it, also after the tracks
// have rolled on this far once let go.
constexpr float kReachTolerance = 0.3f;  // metres
constexpr float kCoast = 1.0f;           // metres
constexpr float kBetterBy = 0.05f;       // metres: a metre on or back only counts when it gains this
// Driving: turn while the work lies this far off the nose, drive on only
// while it lies within the second.
constexpr float kAimTurn = 4.0f;    // degrees
constexpr float kDriveCone = 45.0f;  // degrees
// The planner: a coarse search, then a fine one round the best; a missed
// pitch and a long way from the pose now count as this much distance.
constexpr float kCoarseStep = 2.0f, kFineStep = 0.25f;  // degrees
constexpr float kPitchWeight = 0.01f;                   // metres per degree
constexpr float kMoveWeight = 0.0005f;                  // metres per degree

Vec3 TurnedAboutX(float degrees, const Vec3& v) { return EulerToQuat(Vec3(degrees, 0.0f, 0.0f)) * v; }

// A joint's angle as the arm's limits count it, -180 .. 180.
float Signed(float degrees) {
  const float r = std::fmod(degrees + 180.0f, 360.0f);
  return (r < 0.0f ? r + 360.0f : r) - 180.0f;
}

float AngleX(const SceneObject* o) { return Signed(o->localEuler().x); }

int Depth(const SceneObject* o) {
  int depth = 0;
  for (; o; o = o->parent()) ++depth;
  return depth;
}

bool Below(const SceneObject* ancestor, const SceneObject* o) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// The scoop's arm controls: the one swinging the house about y and the
// three about x that carry the scoop, boom first.
struct ArmParts {
  const Crane* swing = nullptr;
  std::array<const Crane*, 3> chain{};
  SceneObject* scoop = nullptr;
};

bool PartsOf(const SceneObject* player, ArmParts& parts) {
  const auto* arms = player ? player->FindComponent<CraneOperator>() : nullptr;
  const auto* scoop = player ? player->FindInChildren<ScoopController>(true) : nullptr;
  if (!arms || !scoop) return false;
  parts = ArmParts{};
  parts.scoop = scoop->sceneObject();
  size_t found = 0;
  for (const Crane& part : arms->craneParts) {
    if (part.m_MovementType != MovementType::Rotate || part.armObjects.empty() || !part.armObjects[0] ||
        part.minValue.empty() || part.maxValue.empty())
      continue;
    if (part.directionAxis == CoordinateAxis::y) parts.swing = &part;
    else if (part.directionAxis == CoordinateAxis::x && found < parts.chain.size() &&
             Below(part.armObjects[0], parts.scoop))
      parts.chain[found++] = &part;
  }
  std::sort(parts.chain.begin(), parts.chain.begin() + static_cast<long>(found),
            [](const Crane* a, const Crane* b) { return Depth(a->armObjects[0]) < Depth(b->armObjects[0]); });
  return parts.swing && found == parts.chain.size();
}

const PickDropTaskController* PickDropOf(const SceneObject* task) {
  return task ? task->FindComponent<PickDropTaskController>() : nullptr;
}

// The dumper's loading area while it is open for a drop.
const SceneObject* OpenLoadingArea() {
  const GameplayHub* hub = GameplayHub::Live();
  const SceneObject* dumper = hub && hub->roster() ? hub->roster()->getVehicle(PlayerName::Dumper) : nullptr;
  const auto* body = dumper ? dumper->FindComponent<DumperController>() : nullptr;
  const SceneObject* area = body ? body->DumperStonesArea : nullptr;
  return area && area->activeInTree() ? area : nullptr;
}

// How far right of the house's middle the arm works: turning about x keeps it.
float PlaneSide(const AutoplayScoop::ArmShape& shape) {
  return shape.boomAt.x + shape.armAt.x + shape.bucketAt.x + shape.scoopAt.x;
}

Vec3 MiddleOf(const SceneObject* o) {
  const auto* volume = o->FindComponent<Collider>();
  return volume ? volume->bounds().center() : o->position();
}

}  // namespace

// ---- the planner -------------------------------------------------------------------------

Vec3 AutoplayScoop::ScoopAt(const ArmShape& shape, const ArmPose& pose) {
  const Vec3 inArm = shape.bucketAt + TurnedAboutX(pose[2], shape.scoopAt);
  const Vec3 inBoom = shape.armAt + TurnedAboutX(pose[1], inArm);
  return shape.boomAt + TurnedAboutX(pose[0], inBoom);
}

float AutoplayScoop::Reach(const ArmShape& shape, const ArmLimits& limits, const Vec2& goal, float pitch,
                           const ArmPose& from, ArmPose& out) {
  float bestScore = std::numeric_limits<float>::max(), bestMiss = bestScore;
  auto tryPose = [&](float boom, float arm) {
    if (boom < limits.lo[0] || boom > limits.hi[0] || arm < limits.lo[1] || arm > limits.hi[1]) return;
    const ArmPose pose{boom, arm, std::clamp(pitch - boom - arm, limits.lo[2], limits.hi[2])};
    const Vec3 s = ScoopAt(shape, pose);
    const float miss = glm::length(Vec2(s.y, s.z) - goal);
    float moved = 0.0f;
    for (size_t i = 0; i < pose.size(); ++i) moved += std::fabs(pose[i] - from[i]);
    const float score = miss + kPitchWeight * std::fabs(pitch - (pose[0] + pose[1] + pose[2])) + kMoveWeight * moved;
    if (score >= bestScore) return;
    bestScore = score;
    bestMiss = miss;
    out = pose;
  };
  out = from;
  for (float boom = limits.lo[0]; boom <= limits.hi[0]; boom += kCoarseStep)
    for (float arm = limits.lo[1]; arm <= limits.hi[1]; arm += kCoarseStep) tryPose(boom, arm);
  const ArmPose coarse = out;
  for (float db = -kCoarseStep; db <= kCoarseStep; db += kFineStep)
    for (float da = -kCoarseStep; da <= kCoarseStep; da += kFineStep) tryPose(coarse[0] + db, coarse[1] + da);
  return bestMiss;
}

AutoplayScoop::ArmPose AutoplayScoop::TipPose(const ArmLimits& limits, float pitch, const ArmPose& from) {
  ArmPose pose = from;
  pose[2] = std::clamp(pitch - from[0] - from[1], limits.lo[2], limits.hi[2]);
  pose[1] = std::clamp(pitch - from[0] - pose[2], limits.lo[1], limits.hi[1]);
  return pose;
}

// ---- the skill ---------------------------------------------------------------------------

bool AutoplayScoop::Takes(const AutoplayTask& task) const {
  ArmParts parts;
  return task.kind == "ScoopTask" && task.player && task.player->FindComponent<TankController>() &&
         PickDropOf(task.task) && PartsOf(task.player, parts);
}

bool AutoplayScoop::FindArm(const AutoplayTask& task) {
  ArmParts parts;
  if (!PartsOf(task.player, parts)) return false;
  scoop_ = parts.scoop;
  auto bind = [&task](Joint& joint, const Crane* part, int finger) {
    joint.object = part->armObjects[0];
    joint.part = part;
    joint.lever = std::make_unique<AutoplayLever>(part->virtualInputName.c_str(), finger, task.keyboard);
  };
  bind(swing_, parts.swing, kSwingFinger);
  for (size_t i = 0; i < chain_.size(); ++i) {
    bind(chain_[i], parts.chain[i], kSwingFinger + 1 + static_cast<int>(i));
    limits_.lo[i] = parts.chain[i]->minValue[0] + kLimitMargin;
    limits_.hi[i] = parts.chain[i]->maxValue[0] - kLimitMargin;
  }
  return true;
}

void AutoplayScoop::Play(const AutoplayTask& task, float dt) {
  if (task.task != task_ || task.player != player_) {
    LetGo();
    if (!FindArm(task)) return;
    task_ = task.task;
    player_ = task.player;
  }
  const PickDropTaskController* pickDrop = PickDropOf(task.task);
  if (!pickDrop || !scoop_) return LetGo();
  const bool picking = pickDrop->shouldPick;
  if ((!picking || (step_ == Step::Over && loadsLeft_ < 0)) && !Aim(task, picking)) return;
  const float ground = task.player->position().y;
  if (!inReach_) {
    if (DriveIntoReach(task, GoalFor(picking, picking ? Step::At : Step::Over, ground))) return;
    tracks_.LetGo();
    inReach_ = true;
  }
  if (!WorkArm(GoalFor(picking, step_, ground), ground, dt)) return;
  // A dip ends once the scoop is down (or stands on the work); the next
  // begins lifted, aimed at what is left.
  bestError_ = std::numeric_limits<float>::max();
  sinceBetter_ = 0.0f;
  if (step_ == Step::Over) {
    step_ = Step::At;
    tipFrom_ = PoseNow();
  } else if (picking) {
    step_ = Step::Over;
    Aim(task, picking);
  }
}

// Picking: the middle of the loads still lying (or the one the last dip
// missed), or the pointed place; dropping: the dumper's open loading area.
bool AutoplayScoop::Aim(const AutoplayTask& task, bool picking) {
  if (!picking) {
    const SceneObject* area = OpenLoadingArea();
    if (area) aim_ = MiddleOf(area);
    return area != nullptr;
  }
  const SceneObject* loads = PickDropOf(task.task)->taskObjectParent;
  int left = 0;
  Vec3 sum(0.0f);
  const SceneObject* missed = nullptr;
  for (int i = 0; loads && i < loads->childCount(); ++i) {
    const SceneObject* load = loads->child(i);
    if (!load->activeInTree() || !load->HasTag(Tags::PickUpObject)) continue;
    if (!missed) missed = load;
    sum += load->position();
    ++left;
  }
  const bool gainedNothing = left > 0 && left == loadsLeft_;
  loadsLeft_ = left;
  if (left > 0) {
    aim_ = gainedNothing ? missed->position() : sum / static_cast<float>(left);
    return true;
  }
  const SceneObject* pointer = ShownPointer(task.task);
  if (pointer) aim_ = pointer->position();
  loadsLeft_ = 0;
  return pointer != nullptr;
}

AutoplayScoop::Goal AutoplayScoop::GoalFor(bool picking, Step step, float ground) const {
  Goal goal;
  goal.at = aim_;
  if (picking) {
    goal.at.y = ground + (step == Step::At ? kDigHeight : kLiftHeight);
    goal.pitch = kCarryPitch;
  } else {
    goal.tip = step == Step::At;
    goal.pitch = goal.tip ? kTipPitch : kCarryPitch;
  }
  return goal;
}

// How near the scoop gets to `goalYZ` moved `ahead` metres farther off.
float AutoplayScoop::InPlaneReach(const Goal& goal, const Vec2& goalYZ, float ahead) const {
  ArmPose pose;
  return Reach(ShapeNow(), limits_, goalYZ + Vec2(0.0f, ahead), goal.pitch, PoseNow(), pose);
}

// Drives on the tracks (turning on the spot first) until `goal` is in the
// arm's reach; false once it is.
bool AutoplayScoop::DriveIntoReach(const AutoplayTask& task, const Goal& goal) {
  const SceneObject* house = swing_.object;
  const float side = PlaneSide(ShapeNow());
  const Vec3 to = OnGround(goal.at - house->position());
  const float planar = std::sqrt(std::max(glm::dot(to, to) - side * side, 0.0f));
  const Vec2 goalYZ(goal.at.y - house->position().y, planar);
  const float now = InPlaneReach(goal, goalYZ, 0.0f);
  if (now < kReachTolerance && InPlaneReach(goal, goalYZ, -kCoast) < kReachTolerance) return false;
  // Out of reach either way: as near as the arm gets.
  const bool tooFar = InPlaneReach(goal, goalYZ, -1.0f) < now - kBetterBy;
  if (!tooFar && InPlaneReach(goal, goalYZ, 1.0f) > now - kBetterBy) return false;
  const Vec3 way = OnGround(goal.at - task.player->position());
  const float heading = glm::degrees(
      PortableAtan2(glm::dot(way, OnGround(task.player->right())), glm::dot(way, OnGround(task.player->forward()))));
  int turn = std::fabs(heading) > kAimTurn ? (heading > 0.0f ? 1 : -1) : 0;
  int drive = std::fabs(heading) < kDriveCone ? 1 : 0;
  if (!tooFar) {
    turn = 0;
    drive = -1;
  }
  tracks_.Hold(turn, drive, task.keyboard);
  return true;
}

// One frame of the levers toward `goal`: the house swings round first, with
// the scoop lifted clear of the ground before it does.
bool AutoplayScoop::WorkArm(const Goal& goal, float ground, float dt) {
  SceneObject* house = swing_.object;
  const ArmShape shape = ShapeNow();
  const Vec3 p = house->WorldToLocalPoint(goal.at);
  const float side = PlaneSide(shape);
  const float r = std::max(std::sqrt(p.x * p.x + p.z * p.z), std::fabs(side) + 0.01f);
  const float turn = glm::degrees(PortableAtan2(p.x, p.z) - PortableAsin(side / r));
  const bool swinging = std::fabs(turn) > kSwungRound;
  const bool tipping = goal.tip && !swinging;
  Vec2 goalYZ(p.y, std::sqrt(std::max(r * r - side * side, 0.0f)));
  float pitch = goal.pitch;
  if (swinging) {
    goalYZ.x = std::max(goalYZ.x, ground + kLiftHeight - house->position().y);
    pitch = kCarryPitch;
  }
  const bool clear = MiddleOf(scoop_).y - ground > kSwingClear;
  const float swingNow = Signed(house->localEuler().y);
  float swingWant = swingNow + turn;
  const Crane& swing = *swing_.part;
  if (swingWant > swing.maxValue[0]) swingWant -= 360.0f;
  if (swingWant < swing.minValue[0]) swingWant += 360.0f;
  if (swinging && !clear) swingWant = swingNow;

  const ArmPose now = PoseNow();
  ArmPose want;
  if (tipping) want = TipPose(limits_, pitch, tipFrom_);
  else Reach(shape, limits_, goalYZ, pitch, now, want);
  bool there = WorkJoint(swing_, swingWant, swingNow);
  float error = std::fabs(swingWant - swingNow);
  for (size_t i = 0; i < chain_.size(); ++i) {
    there = WorkJoint(chain_[i], want[i], now[i]) && there;
    error += std::fabs(want[i] - now[i]);
  }
  return !swinging && (there || Stalled(error, dt));
}

bool AutoplayScoop::WorkJoint(Joint& joint, float want, float now) {
  const float left = want - now;
  if (std::fabs(left) < kOnAngle) {
    joint.lever->LetGo();
    return true;
  }
  float push = std::clamp(left / (joint.part->movementSpeed * kSettleFrames), -1.0f, 1.0f);
  if (std::fabs(push) < kLeastPush) push = std::copysign(kLeastPush, push);
  joint.lever->Push(push);
  return false;
}

bool AutoplayScoop::Stalled(float error, float dt) {
  if (error < bestError_ - 0.05f) {
    bestError_ = error;
    sinceBetter_ = 0.0f;
    return false;
  }
  sinceBetter_ += dt;
  return sinceBetter_ > kStallSeconds;
}

AutoplayScoop::ArmShape AutoplayScoop::ShapeNow() const {
  ArmShape shape;
  shape.boomAt = chain_[0].object->localPosition();
  shape.armAt = chain_[1].object->localPosition();
  shape.bucketAt = chain_[2].object->localPosition();
  shape.scoopAt = chain_[2].object->WorldToLocalPoint(MiddleOf(scoop_));
  return shape;
}

AutoplayScoop::ArmPose AutoplayScoop::PoseNow() const {
  return {AngleX(chain_[0].object), AngleX(chain_[1].object), AngleX(chain_[2].object)};
}

void AutoplayScoop::LetGo() {
  tracks_.LetGo();
  if (swing_.lever) swing_.lever->LetGo();
  for (Joint& joint : chain_)
    if (joint.lever) joint.lever->LetGo();
  task_ = player_ = nullptr;
  scoop_ = nullptr;
  step_ = Step::Over;
  loadsLeft_ = -1;
  inReach_ = false;
  bestError_ = std::numeric_limits<float>::max();
  sinceBetter_ = 0.0f;
}

}  // namespace bw
