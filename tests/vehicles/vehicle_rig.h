#pragma once
// Small gameplay rigs built in code: a hub, a roster of vehicles below one
// object, and helpers to build objects the way a scene file would (fields
// set before the object comes alive).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flow/dialog_manager.h"
#include "levels/game_controller.h"
#include "levels/levels_controller.h"
#include "vehicles/gamplay_ui_controller.h"
#include "vehicles/reset_blink.h"
#include "platform/core/log.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fixture_task.h"
#include "vehicles/player_controller.h"

namespace bw::test {

// Creates `name` under `parent` hidden, lets `fill` add components and set
// fields, then shows it, so OnCreate sees the filled fields.
template <class Fill>
SceneObject* Build(const std::string& name, SceneObject* parent, Fill&& fill) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->SetActive(false);
  fill(o);
  o->SetActive(true);
  return o;
}

inline SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
  return SceneObject::Create(name, parent);
}

inline int CountLogLines(const std::string& text) {
  int n = 0;
  for (const LogLine& line : Log::Recent())
    if (line.text == text) ++n;
  return n;
}

class VehicleTest : public EngineTest {
 protected:
  void SetUp() override { StartEngine(FixturePath("vehicles")); }

  // The hub; its first child stays active (game mode 0).
  GameController* MakeHub() {
    SceneObject* hub = Make("Hub");
    Make("Mode0", hub);
    return hub->Attach<GameController>();
  }

  // A roster holding one vehicle object per name, in order, below it.
  PlayerController* MakeRoster(const std::vector<PlayerName>& names) {
    PlayerController* roster = nullptr;
    Build("Roster", nullptr, [&](SceneObject* o) {
      roster = o->Attach<PlayerController>();
      for (size_t i = 0; i < names.size(); ++i) {
        const std::string* label = EnumInfoOf<PlayerName>().NameOf(static_cast<int>(names[i]));
        SceneObject* vehicle = Make(*label + std::to_string(i), o);
        roster->players.push_back({names[i], vehicle, false});
      }
    });
    if (GameController::instance) GameController::instance->m_playerController = roster;
    return roster;
  }

  // Level 1 under the hub with one child per name (task names make tasks),
  // and a gameplay screen whose blink panel shows between tasks. Call
  // before the first frame; the first frame starts the level.
  // `fill` dresses each child before anything comes alive.
  SceneObject* MakeLevel(const std::vector<std::string>& children,
                        const std::function<void(SceneObject*)>& fill = {}) {
    GameController* hub = GameController::instance ? GameController::instance : MakeHub();
    SceneObject* level = nullptr;
    Build("Levels", hub->sceneObject()->child(0), [&](SceneObject* o) {
      level = Make("Level1", o);
      for (const std::string& name : children) {
        SceneObject* child = Make(name, level);
        if (fill) fill(child);
        // A bare task entry marks a level without content, which is not started.
        Task1 kind = Task1::none;
        if (child->componentCount() == 0 && TaskKindInName(name, kind)) child->Attach<FixtureTask>();
      }
      o->Attach<LevelsController>()->currentLevel = 1;
    });
    hub->m_levelController = level->parent()->FindComponent<LevelsController>();
    Build("Canvas", nullptr, [&](SceneObject* canvas) {
      SceneObject* screen = Make("Gameplay", canvas);
      SceneObject* blink = Make("Blink", screen);
      blink->SetActive(false);
      blink_ = blink->Attach<ResetBlink>();
      screen->Attach<GamplayUIController>()->blinkPanel = blink_;
      canvas->Attach<DialogManager>();
    });
    return level;
  }
  bool BlinkShown() const { return blink_ && blink_->sceneObject()->activeInTree(); }
  // Dismisses the blink panel, which starts the next task.
  void DismissBlink() { blink_->sceneObject()->SetActive(false); }
  static std::string CurrentTask() {
    const Level& level = GameController::instance->m_levelController->m_level;
    if (level.currentTaskNo < 0 || level.currentTaskNo >= static_cast<int>(level.m_TaskObjects.size()))
      return "<none>";
    SceneObject* task = level.m_TaskObjects[static_cast<size_t>(level.currentTaskNo)];
    return task ? task->name() : "<end>";
  }

  static SceneObject* VehicleAt(PlayerController* roster, int index) {
    return roster->players[static_cast<size_t>(index)].VehicleObject;
  }
  static std::vector<bool> ActiveFlags(PlayerController* roster) {
    std::vector<bool> flags;
    for (const VehicleProperties& p : roster->players) flags.push_back(p.VehicleObject->ownActive());
    return flags;
  }

  ResetBlink* blink_ = nullptr;
};

}  // namespace bw::test
