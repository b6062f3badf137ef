#pragma once
// The fixture gameplay scene (tests/fixtures/levels) loaded for one level,
// with shortcuts to its parts.
#include <string>

#include "flow/dialog_manager.h"
#include "flow/scene_controller.h"
#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "levels/star_controller.h"
#include "levels/timer.h"
#include "platform/core/prefs.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "tests/levels/fixture_task.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {

class GameplayTest : public EngineTest {
 public:
  // Loads the scene for `level`; the levels start in the first frame, which
  // `startFrames` runs.
  void Load(int level, int mode = 0, bool startFrames = true, const std::string& dataDir = {}) {
    StartEngine(FixturePath("levels"), dataDir);
    ASSERT_TRUE(engine().LoadProject());
    ASSERT_TRUE(engine().LoadSceneNow(0));
    ASSERT_NE(SceneController::instance, nullptr);
    SceneController::instance->currentLevel = level;
    SceneController::instance->modeNumber = mode;
    if (startFrames) Frames(1);
  }

  static GameObject* Obj(const std::string& path) { return GameObject::FindPath(path, true); }
  static bool Shown(const std::string& path) {
    GameObject* o = Obj(path);
    return o && o->activeInHierarchy();
  }
  static FixtureTask* Task(const std::string& levelAndName) {
    GameObject* o = Obj("/Hub/Mode0/Levels/" + levelAndName);
    return o ? o->GetComponent<FixtureTask>() : nullptr;
  }
  static LevelsController* Levels() { return GameController::instance->m_levelController; }
  static StarController* Stars() { return Obj("/Hub/Mode0/Levels")->GetComponent<StarController>(); }
  static std::string TextAt(const std::string& path) {
    GameObject* o = Obj(path);
    Text* t = o ? o->GetComponentInChildren<Text>(true) : nullptr;
    return t ? t->text : "<no text>";
  }
  static void HideBlink() { Obj("/Canvas/Gameplay/Blink")->SetActive(false); }
  // Runs frames of `dt` until `seconds` of game time have passed since the scene loaded.
  void RunUntil(double seconds, double dt = 0.1) {
    while (Time::timeSinceLevelLoad() + 1e-4 < seconds) engine().Frame(dt);
  }
  // Plays level 1 through: A, the blink panel, B.
  void CompleteLevel1() {
    Task("Level1/DrivingTask A")->Report();
    Frames(1);
    HideBlink();
    Task("Level1/ScoopTask B")->Report();
    Frames(1);
  }
};

}  // namespace bw::test
