#pragma once
// The game-wide scene controller: one live instance for the whole app run,
// carried across every scene load. It holds the little state that must
// survive a scene change and performs every scene switch of the game.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SceneController : public Component {
  BW_COMPONENT(SceneController)
 public:
  // The live controller; null before the first one woke and after it is gone.
  static SceneController* instance;

  int modeNumber = 0;          // 0 shows the level objective before play
  int currentLevel = 1;        // from 1
  int CurrentSteeringMode = 0;

  // Build number of the active scene.
  static int SceneNumber();
  // The live controller's current level; 1 when there is none.
  static int LiveLevel();

  void LoadScene(int _SceneNumber);
  void NextScene();
  void PreviousScene();
  void ReloadScene();
  void GotoMainMenu();
  void GotoTaskSelectionScene();
  void MakeSingleton();

  int mainMenuSceneNumber() const { return MainMenuSceneNumber; }

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void TakeLaunchSettings();
  int MainMenuSceneNumber = 1;
  int taskSelectionSceneNumber = 3;
};

}  // namespace bw
