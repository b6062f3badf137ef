#pragma once
// The screen manager of a scene: shows exactly one of the scene's full-screen
// panels at a time (after an optional delay in game time) and starts the
// jingle, and for a failed level the analytics event, of end-of-level screens.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class GameplayPanels;

BW_DECLARE_ENUM(ScreenName, (MainMenu, 0), (Settings, 1), (Exit, 2), (LevelSelection, 3), (Objective, 4),
    (Loading, 5), (Gameplay, 6), (Pause, 7), (LevelComplete, 8), (GameComplete, 9), (TimesUp, 10),
    (LevelFail, 11), (RateUs, 12), (TimesUpRewardedVideo, 13), (HealthRewardedVideo, 14),
    (VideoNotAvailable, 15), (ModeSelection, 16), (TaskSelection, 17))

// Level outcomes; each non-none value is named like its screen.
BW_DECLARE_ENUM(LevelProgress, (none, 0), (LevelComplete, 1), (GameComplete, 2), (TimesUp, 3), (LevelFail, 4))

struct DialogScreen {
  ScreenName _ScreenName = ScreenName::MainMenu;
  SceneObject* ScreenObject = nullptr;
  static void Describe(RecordBuilder<DialogScreen>& r);
};

class DialogManager : public Component {
  BW_COMPONENT(DialogManager)
 public:
  // The screen manager of the current scene.
  static DialogManager* instance;

  std::vector<DialogScreen> Screens;
  // The gameplay UI controller among the descendants (inactive ones too);
  // null outside the gameplay scene.
  GameplayPanels* m_GamplayUIController = nullptr;

  // Gameplay while no level outcome is set, else the screen named like it.
  ScreenName currentProgressScreenName() const;

  // Every screen change of the game goes through here.
  void ActivateScreen(ScreenName _screenName, float showInTime);
  // For buttons in scene content: open a screen at once.
  void OpenScreen(ScreenName _screenName) { ActivateScreen(_screenName, 0.0f); }

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  Routine LockScreens(ScreenName _screenName, float showInTime);
  Routine PlayScreenSounds(ScreenName _screenName);
  void ShowOnly(ScreenName _screenName);

  LevelProgress currentLevelProgress = LevelProgress::none;
};

}  // namespace bw
