/*
 * Keeps the registered skills in the shared autoplay state, in the order they were added, and
 * finds the target a skill heads for. One search covers the task's whole subtree for the nearest
 * parking spot; the other takes the first matching direct child. Both give null for a null or
 * inactive task.
 */
#include "autoplay/autoplay_skill.h"

#include <limits>

#include "autoplay/autoplay_state.h"
#include "platform/core/object.h"
#include "vehicles/off_screen_pointer_item.h"
#include "vehicles/parking_controller.h"

namespace bw {
namespace {

std::vector<AutoplaySkillEntry>& Skills() { return TheAutoplayState().skills; }

// The best spot so far is carried through the recursion, so a later one wins only when strictly
// nearer, height ignored. An inactive child ends its branch.
void NearestIn(const SceneObject* o, const Vec3& from, SceneObject*& best, float& bestDistance) {
  for (int i = 0; i < o->childCount(); ++i) {
    SceneObject* c = o->child(i);
    if (!c->activeInTree()) continue;
    if (auto* spot = c->FindComponent<ParkingController>(); spot && spot->enabled()) {
      const float d = glm::length(OnGround(c->position() - from));
      if (d < bestDistance) {
        best = c;
        bestDistance = d;
      }
    }
    NearestIn(c, from, best, bestDistance);
  }
}

}  // namespace

bool RegisterAutoplaySkill(const char* name, AutoplaySkillMaker make) {
  Skills().push_back({name, make});
  return true;
}

const std::vector<AutoplaySkillEntry>& AutoplaySkills() { return Skills(); }

SceneObject* NearestShownSpot(const SceneObject* task, const Vec3& from) {
  SceneObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  if (task && task->activeInTree()) NearestIn(task, from, best, bestDistance);
  return best;
}

SceneObject* ShownPointer(const SceneObject* task) {
  for (int i = 0; task && task->activeInTree() && i < task->childCount(); ++i) {
    SceneObject* c = task->child(i);
    if (c->activeInTree() && c->FindComponent<OffScreenPointerItem>()) return c;
  }
  return nullptr;
}

}  // namespace bw
