#include "flow/scene_controller.h"

#include <cstdlib>

#include "game/scene_singleton.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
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

int SceneController::SceneNumber() { return SceneLoader::activeSceneIndex(); }
int SceneController::LiveLevel() { return instance ? instance->currentLevel : 1; }

void SceneController::OnCreate() {
  const bool first = !instance;
  MakeSingleton();
  if (first && instance == this) TakeLaunchSettings();
}

namespace {
// A whole number from a launch setting within [low, high]; an error line
// and `value` untouched when the text is something else or unset.
void LaunchNumber(const char* key, int low, int high, int& value) {
  Engine* engine = Engine::Current();
  const std::string text = engine ? engine->options().Setting(key) : std::string();
  if (text.empty()) return;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0' || n < low || n > high) {
    Log::Error(std::string(key) + "=" + text + " is not a number from " + std::to_string(low) + " to " +
               std::to_string(high) + "; keeping " + std::to_string(value));
    return;
  }
  value = static_cast<int>(n);
}
}  // namespace

void SceneController::TakeLaunchSettings() {
  // `--set level=N` and `--set steering=M` start the run at level N with
  // steering mode M, for playing and recording a level straight from the
  // gameplay scene.
  LaunchNumber("level", 1, 1000, currentLevel);
  LaunchNumber("steering", 0, 2, CurrentSteeringMode);
}

void SceneController::OnDestroyed() { ReleaseSingleton(instance, this); }

void SceneController::MakeSingleton() {
  if (!TakeSingleton(instance, this) && instance->sceneObject() != sceneObject()) {
    // A copy that came with a reloaded scene: the first one keeps its values.
    SceneObject::Destroy(sceneObject());
  }
  SceneObject::KeepAcrossSceneLoads(sceneObject());
}

void SceneController::LoadScene(int _SceneNumber) {
  SceneLoader::LoadScene(_SceneNumber);
  if (SoundManager* sound = SoundManager::instance) sound->FadeOutMusic();
}

void SceneController::NextScene() { LoadScene(SceneNumber() + 1); }
void SceneController::PreviousScene() { LoadScene(SceneNumber() - 1); }
void SceneController::ReloadScene() { LoadScene(SceneNumber()); }
void SceneController::GotoMainMenu() { LoadScene(MainMenuSceneNumber); }
void SceneController::GotoTaskSelectionScene() { LoadScene(taskSelectionSceneNumber); }

}  // namespace bw
