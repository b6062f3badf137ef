#include "autoplay/autoplay_lift.h"

#include "machines/crane_operator.h"
#include "machines/lifter_controller.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "vehicles/driving_task_controller.h"

namespace bw {

BW_REGISTER_AUTOPLAY_SKILL("lift", AutoplayLift);

namespace {

constexpr int kLeverFinger = 3;  // the driving panel holds fingers 0..2
// The trigger is at its place once it is this little short of it, the
// brake taking up the rest.
constexpr float kThereAhead = 0.4f;  // metres
// Only this near the target on the ground does stopping count as arriving: in
// the frame a task places the machine at its start the trigger still stands
// where the last task left it, past this target.
constexpr float kArrivedWithin = 2.5f;  // metres

LifterController* LifterOf(const AutoplayTask& task) {
  return task.player ? task.player->FindInChildren<LifterController>(true) : nullptr;
}

bool Below(const SceneObject* ancestor, const SceneObject* o) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// The axis of the arm control that raises the lifter's trigger: the one
// moving one of its parents up and down.
const std::string* LiftAxis(const AutoplayTask& task, const LifterController& lifter) {
  const auto* arms = task.player->FindComponent<CraneOperator>();
  if (!arms) return nullptr;
  for (const Crane& part : arms->craneParts) {
    if (part.m_MovementType != MovementType::Translate || part.directionAxis != CoordinateAxis::y) continue;
    for (const SceneObject* arm : part.armObjects)
      if (Below(arm, lifter.sceneObject())) return &part.virtualInputName;
  }
  return nullptr;
}

// Where the lifter's trigger is: the middle of its collider.
Vec3 TriggerAt(const LifterController& lifter) {
  const auto* trigger = lifter.sceneObject()->FindComponent<Collider>();
  return trigger ? trigger->bounds().center() : lifter.sceneObject()->position();
}

}  // namespace

// The lifter tasks of a machine that drives (the fork and stand lifters; the
// lifting crane stands on its pontoon and swings its boom instead).
bool AutoplayLift::Takes(const AutoplayTask& task) const {
  if (task.kind != "LifterTask" || !AutoplayDrive::Drives(task.player)) return false;
  const auto* driving = task.task ? task.task->FindComponent<DrivingTaskController>() : nullptr;
  const LifterController* lifter = LifterOf(task);
  return (!driving || driving->shouldMove) && lifter && LiftAxis(task, *lifter) && ShownPointer(task.task);
}

void AutoplayLift::Play(const AutoplayTask& task, float /*dt*/) {
  const LifterController* lifter = LifterOf(task);
  const SceneObject* target = ShownPointer(task.task);
  const std::string* axis = lifter ? LiftAxis(task, *lifter) : nullptr;
  if (!axis || !target) return LetGo();
  if (task.task != task_) {
    LetGo();
    task_ = task.task;
  }
  const Vec3 trigger = TriggerAt(*lifter);
  const Vec3 toTarget = OnGround(target->position() - trigger);
  const bool short_ = glm::dot(toTarget, OnGround(task.player->forward())) > kThereAhead;
  if (!arrived_ && (short_ || glm::length(toTarget) > kArrivedWithin)) {
    // The machine aims so that its trigger, not its middle, comes to the target.
    drive_.DriveToward(task, target->position() - OnGround(trigger - task.player->position()));
    return;
  }
  arrived_ = true;
  drive_.Halt(task);
  if (!lever_) lever_ = std::make_unique<AutoplayLever>(axis->c_str(), kLeverFinger, task.keyboard);
  lever_->Push(lifter->isPickingTask() ? 1.0f : -1.0f);
}

void AutoplayLift::LetGo() {
  drive_.LetGo();
  if (lever_) lever_->LetGo();
  lever_.reset();
  task_ = nullptr;
  arrived_ = false;
}

}  // namespace bw
