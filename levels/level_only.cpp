/*
 * Switches its own object off on the first frame when the scene controller's current level is not
 * in the list. It never switches the object on, and an empty list hides it in every level.
 */
#include "levels/level_only.h"

#include <algorithm>

#include "flow/scene_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelOnly)

void LevelOnly::Describe(TypeBuilder<LevelOnly>& r) { r.field("levels", &LevelOnly::levels); }

bool LevelOnly::ShownIn(int level) const { return std::find(levels.begin(), levels.end(), level) != levels.end(); }

void LevelOnly::OnFirstFrame() {
  const SceneController* scenes = SceneController::instance;
  if (scenes && !ShownIn(scenes->currentLevel)) sceneObject()->SetActive(false);
}

}  // namespace bw
