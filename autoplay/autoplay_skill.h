#pragma once
// What the self-playing driver (autoplay/autoplay_driver.h) knows how to do,
// one skill per kind of work, each beside the machine it works. A skill
// looks at what the player sees (the machine's pose, the task's target) and
// works the on-screen controls or the keys through AutoplayInput, one frame
// at a time, closing the loop by feedback rather than by a recorded plan.
//
// Adding one: a header/source pair beside the machine (e.g.
// autoplay/autoplay_scoop.cpp) with a class derived from AutoplaySkill and
// BW_REGISTER_AUTOPLAY_SKILL("scoop", AutoplayScoop) in its source. The
// driver asks the skills in the order registered which one takes a task.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class SceneObject;

// The task as the driver hands it to a skill.
struct AutoplayTask {
  SceneObject* task = nullptr;    // the current task's object (its targets are below it)
  std::string_view kind;          // its kind as the level reads it from the task's name ("DrivingTask";
                                  // the fork and stand lifters' tasks are "LifterTask")
  SceneObject* player = nullptr;  // the machine or worker the player controls now
  int steeringMode = 0;           // SteeringMode: wheel, buttons or tilt
  bool keyboard = false;          // play with the keys instead of the touch panel
};

class AutoplaySkill {
 public:
  virtual ~AutoplaySkill() = default;
  // Whether this skill can do `task` (it looks at the player and the targets).
  virtual bool Takes(const AutoplayTask& task) const = 0;
  // One frame of play: reads the scene, works the controls.
  virtual void Play(const AutoplayTask& task, float dt) = 0;
  // Lets go of every control it holds (the task ended, or the player took over).
  virtual void LetGo() = 0;
};

using AutoplaySkillMaker = std::unique_ptr<AutoplaySkill> (*)();
struct AutoplaySkillEntry {
  const char* name;
  AutoplaySkillMaker make;
};
bool RegisterAutoplaySkill(const char* name, AutoplaySkillMaker make);
const std::vector<AutoplaySkillEntry>& AutoplaySkills();

#define BW_REGISTER_AUTOPLAY_SKILL(NAME, TYPE)                                   \
  [[maybe_unused]] static const bool bwAutoplaySkill##TYPE = ::bw::RegisterAutoplaySkill( \
      NAME, []() -> std::unique_ptr<::bw::AutoplaySkill> { return std::make_unique<TYPE>(); })

// ---- what the skills share ---------------------------------------------------------------

// The nearest shown parking spot (a ParkingController active in the scene)
// below `task` from `from`; null when none is shown.
SceneObject* NearestShownSpot(const SceneObject* task, const Vec3& from);
// The task's shown target that carries an off-screen pointer (a tree to
// cut, a load to pick, a drop area): a direct child of `task`; null when
// none is shown.
SceneObject* ShownPointer(const SceneObject* task);
// `v` on the ground plane.
inline Vec3 OnGround(const Vec3& v) { return Vec3(v.x, 0.0f, v.z); }

}  // namespace bw
