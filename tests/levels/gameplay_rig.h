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
#include "tests/support/fixture_task.h"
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

  static SceneObject* Obj(const std::string& path) { return SceneObject::FindPath(path, true); }
  static bool Shown(const std::string& path) {
    SceneObject* o = Obj(path);
    return o && o->activeInTree();
  }
  static FixtureTask* Task(const std::string& levelAndName) {
    SceneObject* o = Obj("/Hub/Mode0/Levels/" + levelAndName);
    return o ? o->FindComponent<FixtureTask>() : nullptr;
  }
  static LevelsController* Levels() { return GameController::instance->m_levelController; }
  static StarController* Stars() { return Obj("/Hub/Mode0/Levels")->FindComponent<StarController>(); }
  static std::string TextAt(const std::string& path) {
    SceneObject* o = Obj(path);
    Text* t = o ? o->FindInChildren<Text>(true) : nullptr;
    return t ? t->text : "<no text>";
  }
  static void HideBlink() { Obj("/Canvas/Gameplay/Blink")->SetActive(false); }
  // Runs frames of `dt` until `seconds` of game time have passed since the scene loaded.
  void RunUntil(double seconds, double dt = 0.1) {
    while (Clocks::sinceSceneLoad() + 1e-4 < seconds) engine().Frame(dt);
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
