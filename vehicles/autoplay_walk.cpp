/*
 * Holds the pad's arrows, or the arrow keys, that bring a walking player to the nearest shown spot
 * of its task. Play projects the way to the spot onto the camera's right and forward directions,
 * ArrowsFor turns the two shares into signs, and HoldArrow presses or releases only where a sign
 * differs from the one already held. What is down is remembered in the two Arrow records between
 * calls, so a change of task has to let go before the stored task is replaced.
 */
#include "vehicles/autoplay_walk.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/kits/walking_character.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_behaviour.h"
#include "vehicles/autoplay_input.h"

namespace bw {

BW_REGISTER_AUTOPLAY_SKILL("walk", AutoplayWalk);

namespace {

// Up or down and left or right use separate fingers, so a diagonal can hold one of each at once.
constexpr int kVerticalFinger = 0, kHorizontalFinger = 1;
// An arrow is held while the way points within 67.5 degrees of it, so that
// two arrows together cover the diagonals.
const float kArrowCone = std::sin(glm::radians(22.5f));

// The pair of widgets bound to `op`, in screen order along `axis` (0 x, 1 y).
bool PairAlong(const char* op, int axis, UiBehaviour*& low, UiBehaviour*& high) {
  const std::vector<UiBehaviour*> pair = WidgetsBoundTo(op);
  Vec2 a, b;
  // Both outputs stay untouched on failure, so the caller has to clear them itself.
  if (pair.size() != 2 || !WidgetCentre(pair[0], a) || !WidgetCentre(pair[1], b)) return false;
  const bool inOrder = a[axis] < b[axis];
  low = inOrder ? pair[0] : pair[1];
  high = inOrder ? pair[1] : pair[0];
  return true;
}

}  // namespace

bool AutoplayWalk::Takes(const AutoplayTask& task) const {
  return task.kind == "PlayerMoveTask" && task.player && task.player->FindComponent<WalkingCharacter>() &&
         NearestShownSpot(task.task, task.player->position());
}

// For across 3 and ahead 1 the length is about 3.16 and the threshold about 1.21, so only the
// right arrow is held; for 1 and 1 the threshold is about 0.54 and both are held. A way of almost
// no length holds nothing.
void AutoplayWalk::ArrowsFor(float across, float ahead, int& horizontal, int& vertical) {
  const float length = std::sqrt(across * across + ahead * ahead);
  horizontal = vertical = 0;
  if (length < 1e-4f) return;
  if (std::fabs(across) > kArrowCone * length) horizontal = across > 0.0f ? 1 : -1;
  if (std::fabs(ahead) > kArrowCone * length) vertical = ahead > 0.0f ? 1 : -1;
}

void AutoplayWalk::Play(const AutoplayTask& task, float /*dt*/) {
  if (task.player != task_.player || task.task != task_.task) {
    // LetGo comes before the copy because HoldArrow reads task_.keyboard to know whether a key or
    // a finger has to be released.
    LetGo();
    task_ = task;
  }
  SceneObject* spot = NearestShownSpot(task.task, task.player ? task.player->position() : Vec3(0.0f));
  Camera* view = Camera::main();
  if (!spot || !view) {
    LetGo();
    return;
  }
  // LetGo forgets the widgets, so the pad is looked up again afterwards, and on every call until
  // its vertical pair is found.
  if (!task.keyboard && !up_) FindPad();
  const Vec3 to = OnGround(spot->position() - task.player->position());
  const SceneObject* eye = view->sceneObject();
  int horizontal = 0, vertical = 0;
  ArrowsFor(glm::dot(to, OnGround(eye->right())), glm::dot(to, OnGround(eye->forward())), horizontal, vertical);
  HoldArrow(vertical_, kVerticalFinger, down_, up_, "Down", "Up", vertical);
  HoldArrow(horizontal_, kHorizontalFinger, left_, right_, "Left", "Right", horizontal);
}

// The worker panel's pad: up and down told apart by height, left and right by side.
void AutoplayWalk::FindPad() {
  if (!PairAlong("TouchAxes.SetVertical", 1, down_, up_)) up_ = down_ = nullptr;
  if (!PairAlong("TouchAxes.SetHorizontal", 0, left_, right_)) left_ = right_ = nullptr;
}

void AutoplayWalk::HoldArrow(Arrow& arrow, int finger, UiBehaviour* negative, UiBehaviour* positive,
                             const char* negativeKey, const char* positiveKey, int want) {
  if (want == arrow.held) return;
  if (arrow.held != 0) {
    // The finger is lifted at the point stored when it was pressed, so a release does not depend
    // on the widget pointers.
    if (task_.keyboard) AutoplayInput::Key(arrow.held < 0 ? negativeKey : positiveKey, false);
    else AutoplayInput::Release(finger, arrow.at);
    arrow.held = 0;
  }
  if (want == 0) return;
  if (task_.keyboard) {
    AutoplayInput::Key(want < 0 ? negativeKey : positiveKey, true);
  } else {
    // Without a centre to press, held stays 0, so the next call that wants this arrow tries again.
    if (!WidgetCentre(want < 0 ? negative : positive, arrow.at)) return;
    AutoplayInput::Press(finger, arrow.at);
  }
  arrow.held = want;
}

void AutoplayWalk::LetGo() {
  // A want of 0 only releases, so the widgets can be forgotten once both arrows are up.
  HoldArrow(vertical_, kVerticalFinger, down_, up_, "Down", "Up", 0);
  HoldArrow(horizontal_, kHorizontalFinger, left_, right_, "Left", "Right", 0);
  up_ = down_ = left_ = right_ = nullptr;
}

}  // namespace bw
