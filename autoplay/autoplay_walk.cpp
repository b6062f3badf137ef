/*
 * Walks a worker to the nearest shown parking spot by feedback. Each frame Play finds the spot
 * afresh, measures the way to it along the camera's right and forward, and has ArrowsFor turn that
 * into arrows for the pad to hold. The pad is let go when the task or player changes, or when no
 * spot or camera is found.
 */
#include "autoplay/autoplay_walk.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/drive/walking_character.h"
#include "platform/render/camera.h"

namespace bw {

BW_REGISTER_AUTOPLAY_SKILL("walk", AutoplayWalk);

namespace {

// An arrow is held while the way points within 67.5 degrees of it, so that
// two arrows together cover the diagonals.
const float kArrowCone = PortableSin(glm::radians(22.5f));

}  // namespace

bool AutoplayWalk::Takes(const AutoplayTask& task) const {
  return task.kind == "PlayerMoveTask" && task.player && task.player->FindComponent<WalkingCharacter>() &&
         NearestShownSpot(task.task, task.player->position());
}

void AutoplayWalk::ArrowsFor(float across, float ahead, int& horizontal, int& vertical) {
  const float length = std::sqrt(across * across + ahead * ahead);
  horizontal = vertical = 0;
  if (length < 1e-4f) return;
  // Across 3 and ahead 4 give length 5 and a threshold near 1.91, so both arrows are held; across
  // 1 and ahead 4 give 1.58, so only the vertical one.
  if (std::fabs(across) > kArrowCone * length) horizontal = across > 0.0f ? 1 : -1;
  if (std::fabs(ahead) > kArrowCone * length) vertical = ahead > 0.0f ? 1 : -1;
}

void AutoplayWalk::Play(const AutoplayTask& task, float /*dt*/) {
  if (task.player != task_.player || task.task != task_.task) {
    LetGo();
    task_ = task;
  }
  SceneObject* spot = NearestShownSpot(task.task, task.player ? task.player->position() : Vec3(0.0f));
  Camera* view = Camera::main();
  if (!spot || !view) {
    LetGo();
    return;
  }
  const Vec3 to = OnGround(spot->position() - task.player->position());
  const SceneObject* eye = view->sceneObject();
  int horizontal = 0, vertical = 0;
  ArrowsFor(glm::dot(to, OnGround(eye->right())), glm::dot(to, OnGround(eye->forward())), horizontal, vertical);
  pad_.Hold(horizontal, vertical, task.keyboard);
}

void AutoplayWalk::LetGo() { pad_.LetGo(); }

}  // namespace bw
