/*
 * Takes stars away as the level's time runs down and hands the final count to storage and the end
 * screen. The first frame fixes the level number and lights the full row; each later check
 * compares the time left with that level's limit. Saving relies on the levels controller having
 * set shouldShowLevelCompleteStars beforehand.
 */
#include "levels/star_controller.h"

#include "game/stored_keys.h"
#include "levels/levels_controller.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"

namespace bw {

BW_REGISTER_COMPONENT(StarController)

void StarController::Describe(TypeBuilder<StarController>& r) {
  r.field("levelNumber", &StarController::levelNumber);
  r.field("Stars", &StarController::Stars);
  r.field("LevelCompleteStarUI", &StarController::LevelCompleteStarUI);
  r.field("StarCount", &StarController::StarCount);
  r.op("ResetStars", &StarController::ResetStars);
  r.op("DecrementStars", &StarController::DecrementStars);
}

namespace {
// The star controller sits on the levels controller's object; the hub's is the same one.
const LevelsController* LevelsOf(const StarController& stars) {
  if (const auto* levels = stars.FindComponent<LevelsController>()) return levels;
  return LevelsController::Live();
}

void SetFirstChildActive(SceneObject* slot, bool active) {
  if (slot && slot->childCount() > 0) slot->child(0)->SetActive(active);
}
}  // namespace

void StarController::OnFirstFrame() {
  levelNumber = LevelsController::PlayingLevel();
  ResetStars();
}

void StarController::ResetStars() {
  StarCount = 3;
  if (!Stars) return;
  for (int i = 0; i < Stars->childCount(); ++i) SetFirstChildActive(Stars->child(i), true);
}

void StarController::DecrementStars() {
  --StarCount;
  // The lowered count is also the index of the slot to darken: going from 3 to 2 turns off child
  // 2, the third star.
  if (Stars && StarCount >= 0 && StarCount < Stars->childCount()) SetFirstChildActive(Stars->child(StarCount), false);
}

void StarController::OnFrame() { ApplyStarLoss(); }

void StarController::ApplyStarLoss() {
  const LevelsController* levels = LevelsOf(*this);
  float limit = 0.0f;
  if (!levels || !levels->LimitOf(levelNumber, limit)) return;
  const float remaining = limit - Clocks::sinceSceneLoad();
  // Both steps in one frame: a frame that crosses both thresholds drops two stars.
  if (3.0f * limit * 0.25f * 0.25f >= remaining && StarCount == 3) DecrementStars();
  // With a limit of 100 s the third star goes at 18.75 s left and the second at 6.25 s. This check
  // must come after the other, since it needs the count already at 2.
  if (limit * 0.25f * 0.25f >= remaining && StarCount == 2) DecrementStars();
}

void StarController::SaveStars() {
  Prefs::WriteInt(StoredKeys::StarLevel(LevelsController::PlayingLevel()), StarCount);
  const LevelsController* levels = LevelsOf(*this);
  if (!levels || !levels->shouldShowLevelCompleteStars) return;
  // The routines all start together and differ only in their wait: 0.5, 1 and 1.5 real seconds for
  // three stars.
  for (int star = 1; star <= StarCount; ++star) StartRoutine(PlayStar(star));
}

Routine StarController::PlayStar(int _starIndex) {
  co_await WaitRealSeconds(_starIndex * kStarPopInterval);
  if (LevelCompleteStarUI && _starIndex - 1 < LevelCompleteStarUI->childCount())
    SetFirstChildActive(LevelCompleteStarUI->child(_starIndex - 1), true);
}

}  // namespace bw
