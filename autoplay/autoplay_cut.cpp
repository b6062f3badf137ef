#include "autoplay/autoplay_cut.h"

#include "autoplay/autoplay_input.h"
#include "machines/tree_cutting_controller.h"
#include "platform/core/object.h"
#include "platform/ui/toggle.h"

namespace bw {

BW_REGISTER_AUTOPLAY_SKILL("cut", AutoplayCut);

namespace {

constexpr int kSwitchFinger = 3;  // the driving panel holds fingers 0..2
// A tap flips the switch when the UI takes it; look again after this long.
constexpr float kTapSettle = 0.5f;  // game seconds
// The cutter is on the pointed tree when the trunk it touches stands this near the pointer.
constexpr float kOnTheTree = 1.5f;  // metres on the ground

TreeCuttingController* CutterOf(const AutoplayTask& task) {
  return task.player ? task.player->FindInChildren<TreeCuttingController>(true) : nullptr;
}

}  // namespace

bool AutoplayCut::Takes(const AutoplayTask& task) const {
  return task.kind == "CutterTask" && CutterOf(task) && ShownPointer(task.task);
}

void AutoplayCut::Play(const AutoplayTask& task, float dt) {
  const TreeCuttingController* cutter = CutterOf(task);
  const SceneObject* tree = ShownPointer(task.task);
  if (!cutter || !tree) return LetGo();
  SwitchCutterOn(dt);
  const SceneObject* trunk = cutter->TreeObject;
  const SceneObject* touched = trunk ? trunk->parent() : nullptr;
  if (touched && glm::length(OnGround(touched->position() - tree->position())) < kOnTheTree)
    drive_.Halt(task);
  else
    drive_.DriveToward(task, tree->position());
}

// The cutter switch on the panel, tapped while it shows off.
void AutoplayCut::SwitchCutterOn(float dt) {
  sinceTap_ += dt;
  const std::vector<Widget*> found = WidgetsBoundTo("GamplayUIController.CutterSwitch");
  const Toggle* toggle = found.size() == 1 ? found[0]->sceneObject()->FindComponent<Toggle>() : nullptr;
  Vec2 at;
  if (!toggle || toggle->isOn || sinceTap_ < kTapSettle || !WidgetCentre(found[0], at)) return;
  AutoplayInput::Press(kSwitchFinger, at);
  AutoplayInput::Release(kSwitchFinger, at);
  sinceTap_ = 0.0f;
}

void AutoplayCut::LetGo() {
  drive_.LetGo();
  sinceTap_ = kTapSettle;
}

}  // namespace bw
