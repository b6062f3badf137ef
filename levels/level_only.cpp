/*
 * Switches its object off once, on the first frame, when the level being played is not listed.
 */
#include "levels/level_only.h"

#include <algorithm>

#include "flow/scene_controller.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelOnly)

void LevelOnly::Describe(TypeBuilder<LevelOnly>& r) { r.field("levels", &LevelOnly::levels); }

bool LevelOnly::ShownIn(int level) const { return std::find(levels.begin(), levels.end(), level) != levels.end(); }

void LevelOnly::OnFirstFrame() {
  // PlayingLevel also answers before the levels controller has taken its level, so this may run
  // ahead of that controller's first frame.
  if (SceneController::instance && !ShownIn(LevelsController::PlayingLevel())) sceneObject()->SetActive(false);
}

}  // namespace bw
