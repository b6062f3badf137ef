/*
 * Turns the stored unlock count, the stored stars and the list of playable levels into the state
 * of the level row. OnFirstFrame gathers the entries and the playable list, then Initialize
 * derives levelsUnlocked and selected, and LockView and LockLevels draw from those two. A tap
 * comes in through SelectLevel, which redraws only the highlight and the next button. A video
 * reward goes to the store first and then through Initialize again, so the row follows what is
 * stored.
 */
#include "levels/level_menu_controller.h"

#include <algorithm>

#include "flow/scene_controller.h"
#include "game/stored_keys.h"
#include "levels/level_row_scroll.h"
#include "levels/playable_levels.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "services/ads_manager_wrapper.h"
#include "services/plugins_initialization.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelMenuController)

void LevelMenuController::Describe(TypeBuilder<LevelMenuController>& r) {
  r.field("content", &LevelMenuController::content);
  r.field("NextButton", &LevelMenuController::NextButton);
  r.field("watchVideoScreen", &LevelMenuController::watchVideoScreen);
  r.field("watchVideoText", &LevelMenuController::watchVideoText);
  r.field("VideoNotAvailableScreen", &LevelMenuController::VideoNotAvailableScreen);
  r.field("contentLevels", &LevelMenuController::contentLevels);
  r.field("selected", &LevelMenuController::selected);
  r.field("selected_index", &LevelMenuController::selected_index);
  r.field("rewardedVideo_index", &LevelMenuController::rewardedVideo_index);
  r.field("locks_index", &LevelMenuController::locks_index);
  r.field("stars_index", &LevelMenuController::stars_index);
  r.field("levelsUnlocked", &LevelMenuController::levelsUnlocked);
  r.field("UnlockPreviousLevelScreen", &LevelMenuController::UnlockPreviousLevelScreen);
  r.op("Initialize", &LevelMenuController::Initialize);
  r.op("SelectLevel", &LevelMenuController::SelectLevel);
  r.op("HighlightLevel", &LevelMenuController::HighlightLevel);
  r.op("NextScene", &LevelMenuController::NextScene);
  r.op("PreviousScene", &LevelMenuController::PreviousScene);
  r.op("LockWatchVideoScreen", &LevelMenuController::LockWatchVideoScreen);
  r.op("WatchVideo", &LevelMenuController::WatchVideo);
  r.op("GetReward", &LevelMenuController::GetReward);
  r.op("onRewardedVideoCompleted", &LevelMenuController::onRewardedVideoCompleted);
  r.op("NoRewardForUser", &LevelMenuController::NoRewardForUser);
  r.op("CloseVideoNotAvailableScreen", &LevelMenuController::CloseVideoNotAvailableScreen);
  r.op("OpenUnlockLevelScreen", &LevelMenuController::OpenUnlockLevelScreen);
  r.op("CloseUnlockLevelScreen", &LevelMenuController::CloseUnlockLevelScreen);
}

namespace {
void SetActive(SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}
// Gives null for a missing parent or an index out of range, and SetActive above ignores null, so
// an entry built without a badge, lock or star row is simply skipped.
SceneObject* ChildAt(SceneObject* o, int index) {
  return o && index >= 0 && index < o->childCount() ? o->child(index) : nullptr;
}
}  // namespace

// Level 1 is always open and no count goes past the row's last level,
// whatever a damaged or hand-edited store says.
int LevelMenuController::StoredUnlockedCount() const {
  // With 10 entries a stored 0 reads as 1 and a stored 50 as 10. The inner max keeps the upper
  // bound at 1 while the row is empty, because std::clamp needs bounds in order.
  const int stored = Prefs::ReadInt(StoredKeys::LevelsUnlocked);
  return std::clamp(stored, 1, std::max(1, entryCount()));
}

void LevelMenuController::OnFirstFrame() {
  SetActive(VideoNotAvailableScreen, false);
  SetActive(UnlockPreviousLevelScreen, false);
  if (!Prefs::HasKey(StoredKeys::LevelsUnlocked)) Prefs::WriteInt(StoredKeys::LevelsUnlocked, 1);
  // Without an engine, or when reading gives an empty list, playable_ stays empty and IsPlayable
  // then accepts every level; an error is logged but does not stop the menu.
  if (const Engine* engine = Engine::Current()) {
    std::string error;
    playable_ = ReadPlayableLevels(engine->options().contentDir, error);
    if (!error.empty()) Log::Error(error);
  }
  // contentLevels is also a registered field, so it is emptied first: leftover entries would shift
  // the rest, and index i would no longer be level i + 1.
  contentLevels.clear();
  if (content)
    for (int i = 0; i < content->childCount(); ++i) contentLevels.push_back(content->child(i));
  // Must come after the entries are gathered, since the unlock count is limited by their number.
  Initialize();
}

// Takes level numbers from 1, while playable_ counts from 0. With a known list of 8, level 9 is
// not playable; with an empty list it is.
bool LevelMenuController::IsPlayable(int levelNo) const {
  const int known = static_cast<int>(playable_.size());
  return known == 0 || (levelNo >= 1 && levelNo <= known && playable_[static_cast<size_t>(levelNo - 1)]);
}

// Works out levelsUnlocked and selected before anything is drawn from them. With 5 levels open but
// 4 and 5 not playable, selected falls back to 3 while levelsUnlocked stays 5. The search stops at
// level 1 even if that cannot be played, and LockLevels then hides the next button.
void LevelMenuController::Initialize() {
  LockWatchVideoScreen(false);
  levelsUnlocked = StoredUnlockedCount();
  // The last open level that can be played: an open level still without its tasks is passed over.
  selected = levelsUnlocked;
  while (selected > 1 && !IsPlayable(selected)) --selected;
  LockView();
  LockLevels();
}

// The loop resets every entry first, and only then does the first locked one trade its lock for
// the video badge; the other way round the loop would undo the trade. Indexes count from 0, so
// with 3 levels open index 3 is level 4, the first locked one.
void LevelMenuController::LockView() {
  for (int i = 0; i < entryCount(); ++i) {
    SceneObject* entry = contentLevels[static_cast<size_t>(i)];
    SetActive(ChildAt(entry, rewardedVideo_index), false);
    SetActive(ChildAt(entry, locks_index), i >= levelsUnlocked || !IsPlayable(i + 1));
    SetStars(ChildAt(entry, stars_index), i);
  }
  // The video unlocks only a level that can be played; its badge stands in
  // place of the lock and offers the way in.
  if (levelsUnlocked < entryCount() && IsPlayable(levelsUnlocked + 1)) {
    SceneObject* firstLocked = contentLevels[static_cast<size_t>(levelsUnlocked)];
    SetActive(ChildAt(firstLocked, locks_index), false);
    SetActive(ChildAt(firstLocked, rewardedVideo_index), true);
  }
  ScrollToSelected();
}

void LevelMenuController::ScrollToSelected() {
  if (!content) return;
  // The row's viewport knows its width and keeps the ends filled.
  if (LevelRowScroll* row = content->parent() ? content->parent()->FindComponent<LevelRowScroll>() : nullptr) {
    row->Reveal(selected - 1);
    return;
  }
  // Without a scrolling viewport the row is shifted so the selected entry stands where the first
  // one stood: level 4 gives 3 * -276 = -828.
  Vec3 p = content->localPosition();
  p.x = static_cast<float>(selected - 1) * -kEntrySpacing;
  content->setLocalPosition(p);
}

// Slot k is lit while k is below the star count, so 2 stars light slots 0 and 1 and put out the
// rest. `index` counts from 0, the stored key from 1.
void LevelMenuController::SetStars(SceneObject* StarUI, int index) {
  if (!StarUI) return;
  const int stars = Prefs::ReadInt(StoredKeys::StarLevel(index + 1));
  for (int k = 0; k < StarUI->childCount(); ++k) SetActive(ChildAt(StarUI->child(k), 0), k < stars);
}

void LevelMenuController::LockLevels() {
  for (int i = 0; i < entryCount(); ++i)
    SetActive(ChildAt(contentLevels[static_cast<size_t>(i)], selected_index), selected == i + 1);
  // Only an open, playable level reaches the scene controller. Choosing a locked one moves the
  // highlight but leaves the previous currentLevel in place, so the next button must be hidden
  // with it.
  if (levelsUnlocked >= selected && IsPlayable(selected)) {
    if (SceneController* scenes = SceneController::instance) scenes->currentLevel = selected;
    SetActive(NextButton, true);
  } else {
    SetActive(NextButton, false);
  }
}

void LevelMenuController::SelectLevel(int levelNo) {
  // Only the row's own levels can be chosen: a stray number would start a level that does not exist.
  if (levelNo < 1 || levelNo > entryCount()) return;
  selected = levelNo;
  LockLevels();
  // Choosing the level a video can open says so, in words.
  if (levelNo == levelsUnlocked + 1 && IsPlayable(levelNo)) LockWatchVideoScreen(true);
}

void LevelMenuController::HighlightLevel(int levelNo) { SelectLevel(levelNo); }

// Neighbouring scenes are reached by number, one up here and one down in PreviousScene, so both
// depend on the order of the scenes.
void LevelMenuController::NextScene() {
  if (SceneController* scenes = SceneController::instance) scenes->LoadScene(SceneController::SceneNumber() + 1);
}

void LevelMenuController::PreviousScene() {
  if (SceneController* scenes = SceneController::instance) scenes->LoadScene(SceneController::SceneNumber() - 1);
}

// The caption is filled in before the screen shows; with 3 levels open it ends in 4.
void LevelMenuController::LockWatchVideoScreen(bool shouldOpen) {
  if (shouldOpen && watchVideoText)
    watchVideoText->text = kUnlockCaption + std::to_string(StoredUnlockedCount() + 1);
  SetActive(watchVideoScreen, shouldOpen);
}

void LevelMenuController::WatchVideo() {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance;
  if (!ads) return;
  // The reward may arrive after this menu is gone (the player left the scene).
  WeakRef<LevelMenuController> self(this);
  ads->ShowRewardedVideo([self] {
    if (LevelMenuController* menu = self.get()) menu->GetReward();
  });
}

// Writes only when the store is still behind, the row has a further level and that level can be
// played: with 3 open and level 4 playable, 4 is stored. Initialize runs in either case, which
// closes the offer and moves the selection to the last playable open level.
void LevelMenuController::GetReward() {
  if (Prefs::ReadInt(StoredKeys::LevelsUnlocked) < levelsUnlocked + 1 && levelsUnlocked < entryCount() &&
      IsPlayable(levelsUnlocked + 1))
    Prefs::WriteInt(StoredKeys::LevelsUnlocked, levelsUnlocked + 1);
  Initialize();
}

void LevelMenuController::onRewardedVideoCompleted() {
  // While the flag is set a further call grants nothing; it is raised only after the reward has
  // been given.
  if (PluginsInitialization::isRewarded) return;
  GetReward();
  PluginsInitialization::isRewarded = true;
}

void LevelMenuController::OnFrame() {
  if (Input::KeyPressed(kBackKey)) Back();
}

void LevelMenuController::Back() {
  // One press closes one dialog, in this order. If the no-video notice shows together with the
  // offer, the notice goes first, the offer on the second press, and the third leaves the scene.
  for (SceneObject* dialog : {VideoNotAvailableScreen, UnlockPreviousLevelScreen, watchVideoScreen})
    if (dialog && dialog->activeInTree()) {
      dialog->SetActive(false);
      return;
    }
  PreviousScene();
}

void LevelMenuController::NoRewardForUser() { SetActive(VideoNotAvailableScreen, true); }
void LevelMenuController::CloseVideoNotAvailableScreen() { SetActive(VideoNotAvailableScreen, false); }
void LevelMenuController::OpenUnlockLevelScreen() {
  // The first locked level's lock has its own offer open already.
  if (watchVideoScreen && watchVideoScreen->activeInTree()) return;
  SetActive(UnlockPreviousLevelScreen, true);
}
void LevelMenuController::CloseUnlockLevelScreen() { SetActive(UnlockPreviousLevelScreen, false); }

}  // namespace bw
