#include "machines/scoop_controller.h"

#include <cmath>
#include <string>

#include "game/tags.h"
#include "machines/dumper_controller.h"
#include "machines/soil_pile.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"
#include "vehicles/gameplay_hub.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(ScoopController)

namespace {

// The scoop counts as tipped strictly between these world pitches.
constexpr float kTipFrom = 200.0f;
constexpr float kTipTo = 315.0f;
constexpr float kPourSeconds = 3.0f;
constexpr float kPileTaskEndDelay = 1.0f;

const char* BoolText(bool value) { return value ? "True" : "False"; }

PlayerController* Roster() {
  const GameplayHub* hub = GameplayHub::Live();
  return hub ? hub->roster() : nullptr;
}

SceneObject* DumperVehicle() {
  const PlayerController* roster = Roster();
  return roster ? roster->getVehicle(PlayerName::Dumper) : nullptr;
}

DumperController* Dumper() {
  SceneObject* dumper = DumperVehicle();
  return dumper ? dumper->FindComponent<DumperController>() : nullptr;
}

void ReportTaskComplete(float delay) {
  if (GameplayHub* hub = GameplayHub::Live()) hub->TaskComplete(delay);
}

void SetActive(SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

void ScoopController::Describe(TypeBuilder<ScoopController>& r) {
  r.field("currentStoneAdded", &ScoopController::currentStoneAdded);
  r.field("stonesTransform", &ScoopController::stonesTransform);
  r.field("craneSoil", &ScoopController::craneSoil);
  r.field("craneSoilParticles", &ScoopController::craneSoilParticles);
  r.field("isPickingTask", &ScoopController::isPickingTask);
  r.field("isStonesTask", &ScoopController::isStonesTask);
  r.field("shouldDrop", &ScoopController::shouldDrop);
  r.field("DropObject", &ScoopController::DropObject);
  r.field("dropAlias", &ScoopController::dropAlias);
  r.field("currentDrop", &ScoopController::currentDrop);
}

void ScoopController::OnCreate() {
  SceneObject* self = sceneObject();
  stonesTransform.resize(static_cast<size_t>(self->childCount()));
  for (int i = 0; i < self->childCount(); ++i) stonesTransform[static_cast<size_t>(i)] = self->child(i);
}

float ScoopController::UnwrapAngle(float angle) {
  const float r = std::fmod(angle, 360.0f);
  return r >= 0.0f ? r : r + 360.0f;
}

void ScoopController::SetTaskType(bool _isPickingTask, SceneObject* _dropAlias) {
  Log::Debug(std::string("isStonesTaskfalse:") + BoolText(isStonesTask));
  Log::Debug(std::string("_isPickingTasktrue:") + BoolText(_isPickingTask));
  isPickingTask = _isPickingTask;
  // The soil dug in the previous task is still shown when the drop begins.
  SetActive(craneSoil, !_isPickingTask && !isStonesTask);
  dropAlias = _dropAlias;
  // A watch for the tip left over from an earlier task must not pour into this one.
  StopDropping();
  stonesAreaContacts_ = 0;

  PlayerController* roster = Roster();
  SceneObject* player = roster ? roster->m_player() : nullptr;
  Log::Debug("GameController.instance.m_playerController.m_player:" + (player ? player->name() : std::string()));
  if (!player || !player->FindInChildren<ScoopController>(true)) return;
  if (DumperController* dumper = Dumper()) dumper->SetTaskType(_isPickingTask);
  SetDumperFrozen(true);
}

void ScoopController::OnTriggerBegin(Collider* other) {
  if (!other) return;
  SceneObject* o = other->sceneObject();
  if (o->HasTag(Tags::PickUpObject) && isPickingTask) PickStone(o);
  if (o->HasTag(Tags::DumperStonesArea) && !isPickingTask) {
    ++stonesAreaContacts_;
    StartDropping();
  }
  if (o->HasTag(Tags::Pile) && isPickingTask) DigPile(o);
}

void ScoopController::OnTriggerEnd(Collider* other) {
  if (!other || !other->sceneObject()->HasTag(Tags::DumperStonesArea) || isPickingTask) return;
  if (stonesAreaContacts_ > 0) --stonesAreaContacts_;
  // Once the tip was seen the drop goes on wherever the scoop goes.
  if (stonesAreaContacts_ == 0 && !shouldDrop) StopDropping();
}

void ScoopController::PickStone(SceneObject* stone) {
  // A full scoop leaves further stones where they lie.
  if (currentStoneAdded >= static_cast<int>(stonesTransform.size())) return;
  isStonesTask = true;
  Log::Debug("isStonesTask");
  stone->setTag(Tags::Untagged);
  // A stone riding in the scoop touches nothing any more.
  for (Collider* c : stone->FindAllInChildren<Collider>(true)) c->setEnabled(false);
  stone->SetParent(stonesTransform[static_cast<size_t>(currentStoneAdded)], false);
  stone->setLocalPosition(Vec3(0.0f));
  stone->setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  stone->setLocalScale(Vec3(1.0f));
  ++currentStoneAdded;
  if (currentStoneAdded == kStonesForALoad) ReportTaskComplete(0.0f);
}

void ScoopController::DigPile(SceneObject* pile) {
  // A pile with several colliders is dug once: hidden, it reports no more.
  if (!pile->activeInTree()) return;
  Log::Debug("is Not StonesTask");
  isStonesTask = false;
  pile->SetActive(false);
  if (SoilPile* mound = pile->FindInParents<SoilPile>(true)) mound->TakeLoad();
  SetActive(craneSoil, true);
  ReportTaskComplete(kPileTaskEndDelay);
}

// The scoop is watched for the tip once a frame, after the frame's routines,
// from the frame after it entered the area; the load pours in the frame after
// the one the tip was seen in. The watch is no routine, so that entering the
// area allocates nothing. Once the tip has been seen the load pours at once.
void ScoopController::StartDropping() {
  StopDropping();
  if (shouldDrop) {
    droppingTaskRoutine = StartRoutine(DroppingTask());
    return;
  }
  watchingTip_ = true;
  watchFrom_ = Clocks::frameCount();
  shouldDrop = IsTipped();
}

void ScoopController::OnLateFrame() {
  if (!watchingTip_ || Clocks::frameCount() == watchFrom_) return;
  if (!shouldDrop) {
    shouldDrop = IsTipped();
    return;
  }
  watchingTip_ = false;
  droppingTaskRoutine = StartRoutine(DroppingTask());
}

void ScoopController::OnDeactivate() { watchingTip_ = false; }

void ScoopController::StopDropping() {
  watchingTip_ = false;
  if (droppingTaskRoutine) StopRoutine(droppingTaskRoutine);
  droppingTaskRoutine = {};
}

bool ScoopController::IsTipped() const {
  const float pitch = UnwrapAngle(sceneObject()->worldEuler().x);
  return pitch > kTipFrom && pitch < kTipTo;
}

// The tip has been seen: the load pours out, then the task ends.
Routine ScoopController::DroppingTask() {
  if (isStonesTask) {
    PourStones();
    co_await WaitSeconds(kPourSeconds);
    if (currentDrop < static_cast<int>(DropObject.size())) SetActive(DropObject[static_cast<size_t>(currentDrop)], false);
  } else {
    SetActive(craneSoilParticles, true);
    co_await WaitSeconds(kPourSeconds);
    SetActive(craneSoil, false);
    SetActive(craneSoilParticles, false);
  }
  if (DumperController* dumper = Dumper()) dumper->SetTaskType(true);
  droppingTaskRoutine = {};
  StartRoutine(TaskComplete());
}

void ScoopController::PourStones() {
  if (currentDrop < static_cast<int>(DropObject.size())) {
    if (SceneObject* falling = DropObject[static_cast<size_t>(currentDrop)]) {
      falling->SetActive(true);
      falling->SetParent(nullptr, true);
    }
  }
  for (int i = 0; i < currentStoneAdded && i < static_cast<int>(stonesTransform.size()); ++i) {
    SceneObject* slot = stonesTransform[static_cast<size_t>(i)];
    if (slot && slot->childCount() > 0) SceneObject::Destroy(slot->child(0));
  }
  currentStoneAdded = 0;
}

Routine ScoopController::TaskComplete() {
  co_await WaitSeconds(0.0f);
  SetActive(dropAlias, true);
  ++currentDrop;
  SetDumperFrozen(false);
  ReportTaskComplete(0.0f);
}

void ScoopController::SetDumperFrozen(bool frozen) const {
  SceneObject* dumper = DumperVehicle();
  PhysicsBody* body = dumper ? dumper->FindComponent<PhysicsBody>() : nullptr;
  if (body) body->frozenAxes = frozen ? FrozenAxes::All : FrozenAxes::None;
}

}  // namespace bw
