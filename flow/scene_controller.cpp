#include "flow/scene_controller.h"

#include "platform/core/scene.h"
#include "sound/sound_manager.h"

namespace bw {

BW_REGISTER_COMPONENT(SceneController)

SceneController* SceneController::instance = nullptr;

void SceneController::Describe(TypeBuilder<SceneController>& r) {
  r.field("modeNumber", &SceneController::modeNumber);
  r.field("currentLevel", &SceneController::currentLevel);
  r.field("CurrentSteeringMode", &SceneController::CurrentSteeringMode);
  r.op("LoadScene", &SceneController::LoadScene);
  r.op("NextScene", &SceneController::NextScene);
  r.op("PreviousScene", &SceneController::PreviousScene);
  r.op("ReloadScene", &SceneController::ReloadScene);
  r.op("GotoMainMenu", &SceneController::GotoMainMenu);
  r.op("GotoTaskSelectionScene", &SceneController::GotoTaskSelectionScene);
}

int SceneController::SceneNumber() { return SceneManager::activeSceneIndex(); }

void SceneController::Awake() { MakeSingleton(); }

void SceneController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SceneController::MakeSingleton() {
  if (!instance) {
    instance = this;
  } else if (instance->gameObject() != gameObject()) {
    // A copy that came with a reloaded scene: the first one keeps its values.
    GameObject::Destroy(gameObject());
  }
  GameObject::DontDestroyOnLoad(gameObject());
}

void SceneController::LoadScene(int _SceneNumber) {
  SceneManager::LoadScene(_SceneNumber);
  if (SoundManager* sound = SoundManager::instance) sound->FadeOutMusic();
}

void SceneController::NextScene() { LoadScene(SceneNumber() + 1); }
void SceneController::PreviousScene() { LoadScene(SceneNumber() - 1); }
void SceneController::ReloadScene() { LoadScene(SceneNumber()); }
void SceneController::GotoMainMenu() { LoadScene(MainMenuSceneNumber); }
void SceneController::GotoTaskSelectionScene() { LoadScene(taskSelectionSceneNumber); }

}  // namespace bw
