#pragma once
// Small gameplay rigs built in code: a hub, a roster of vehicles below one
// object, and helpers to build objects the way a scene file would (fields
// set before the object comes alive).
#include <string>
#include <utility>
#include <vector>

#include "levels/game_controller.h"
#include "platform/core/log.h"
#include "tests/support/engine_fixture.h"
#include "vehicles/player_controller.h"

namespace bw::test {

// Creates `name` under `parent` hidden, lets `fill` add components and set
// fields, then shows it, so Awake sees the filled fields.
template <class Fill>
GameObject* Build(const std::string& name, GameObject* parent, Fill&& fill) {
  GameObject* o = GameObject::Create(name, parent);
  o->SetActive(false);
  fill(o);
  o->SetActive(true);
  return o;
}

inline GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
  return GameObject::Create(name, parent);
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
    GameObject* hub = Make("Hub");
    Make("Mode0", hub);
    return hub->AddComponent<GameController>();
  }

  // A roster holding one vehicle object per name, in order, below it.
  PlayerController* MakeRoster(const std::vector<PlayerName>& names) {
    PlayerController* roster = nullptr;
    Build("Roster", nullptr, [&](GameObject* o) {
      roster = o->AddComponent<PlayerController>();
      for (size_t i = 0; i < names.size(); ++i) {
        GameObject* vehicle = Make(std::string(EnumInfoOf<PlayerName>().NameOf(static_cast<int>(names[i]))->c_str()) +
                                       std::to_string(i),
                                   o);
        roster->players.push_back({names[i], vehicle, false});
      }
    });
    if (GameController::instance) GameController::instance->m_playerController = roster;
    return roster;
  }

  static GameObject* VehicleAt(PlayerController* roster, int index) {
    return roster->players[static_cast<size_t>(index)].VehicleObject;
  }
  static std::vector<bool> ActiveFlags(PlayerController* roster) {
    std::vector<bool> flags;
    for (const VehicleProperties& p : roster->players) flags.push_back(p.VehicleObject->activeSelf());
    return flags;
  }
};

}  // namespace bw::test
