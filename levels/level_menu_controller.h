#pragma once
// The level selection menu: one entry per level in a row (child i of
// `content` is level i + 1, entries 276 units apart). Open levels, locks, the
// first locked level's offer to unlock it with a rewarded video (its badge
// in place of the lock; choosing it opens the offer), and each level's stars come from
// the stored settings. The selected open level becomes the scene
// controller's current level. A level whose tasks are not yet in the
// gameplay scene stays locked and is never offered.
//
// Each entry's children: 0 its button and label, then the selection
// highlight, the video badge, the lock and the star row (indexes below); a
// star slot's first child is its lit-star image.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Text;

class LevelMenuController : public Component {
  BW_COMPONENT(LevelMenuController)
 public:
  static constexpr float kEntrySpacing = 276.0f;  // row units between two entries
  static constexpr const char* kBackKey = "Back";
  static constexpr const char* kUnlockCaption = "WATCH A SHORT VIDEO AD TO UNLOCK LEVEL ";

  SceneObject* content = nullptr;
  SceneObject* NextButton = nullptr;
  SceneObject* watchVideoScreen = nullptr;
  Text* watchVideoText = nullptr;
  SceneObject* VideoNotAvailableScreen = nullptr;
  std::vector<SceneObject*> contentLevels;
  SceneObject* UnlockPreviousLevelScreen = nullptr;

  int selectedLevel() const { return selected; }
  int unlockedCount() const { return levelsUnlocked; }

  void Initialize();
  void LockView();
  void LockLevels();
  void SelectLevel(int levelNo);
  void HighlightLevel(int levelNo);
  void NextScene();
  void PreviousScene();
  void LockWatchVideoScreen(bool shouldOpen);
  void WatchVideo();
  void GetReward();
  void onRewardedVideoCompleted();
  void NoRewardForUser();
  void CloseVideoNotAvailableScreen();
  void OpenUnlockLevelScreen();
  void CloseUnlockLevelScreen();

  // The back key: closes the open dialog, or else goes back to the main menu.
  void Back();

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void SetStars(SceneObject* StarUI, int index);
  // Brings the selected level into view, near the middle of the row.
  void ScrollToSelected();
  int StoredUnlockedCount() const;
  int entryCount() const { return static_cast<int>(contentLevels.size()); }
  // Whether level `levelNo` has its tasks in the gameplay scene (true when that is not known).
  bool IsPlayable(int levelNo) const;

  int selected = 1;
  int selected_index = 1;
  int rewardedVideo_index = 2;
  int locks_index = 3;
  int stars_index = 4;
  int levelsUnlocked = 0;
  // Entry i: level i + 1 can be played; empty when the gameplay scene could not be read.
  std::vector<bool> playable_;
};

}  // namespace bw
