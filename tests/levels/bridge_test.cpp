// Bridges that grow: each level starts from its entry of the bridge's table,
// and the tasks that build replace it as they end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/scene_controller.h"
#include "levels/bridge_controller.h"
#include "levels/build_a_bridge.h"
#include "levels/level_only.h"
#include "platform/render/renderer.h"
#include "tests/vehicles/vehicle_rig.h"

namespace bw::test {
namespace {

using T = RoadTextureType;

BridgeConfig State(bool pillar, bool road, bool right, bool left, T deck) {
  BridgeConfig c;
  c.hasPillar = pillar;
  c.hasRoad = road;
  c.hasRightSlab = right;
  c.hasLeftSlab = left;
  c.m_RoadTextureType = deck;
  return c;
}

// Bridge 0 of the level plan: nothing up to level 6, the pillar for 7, the
// slabs for 8, the cement deck for 9 and 10, the road surface for 11 and 12.
std::vector<BridgeConfig> PlannedTable() {
  std::vector<BridgeConfig> table(12, State(false, false, false, false, T::none));
  table[6] = State(true, false, false, false, T::none);
  table[7] = State(true, false, true, true, T::none);
  table[8] = table[9] = State(true, true, true, true, T::none);
  table[10] = table[11] = State(true, true, true, true, T::Road);
  return table;
}

class BridgeTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    Build("SceneController", nullptr, [&](SceneObject* o) { scenes = o->Attach<SceneController>(); });
    cement = std::make_shared<Material>();
    road = std::make_shared<Material>();
    scenery = std::make_shared<Material>();
  }

  // A bridge with its four pieces shown, as the scene has them, and the
  // hub listing it first.
  BridgeController* MakeBridge(int level, std::vector<BridgeConfig> table) {
    scenes->currentLevel = level;
    GameController* hub = GameController::instance ? GameController::instance : MakeHub();
    BridgeController* bridge = nullptr;
    Build("Bridge", nullptr, [&](SceneObject* o) {
      bridge = o->Attach<BridgeController>();
      bridge->bridge = {Make("Pillar", o), Make("Deck", o), Make("RightSlab", o), Make("LeftSlab", o)};
      bridge->bridge.Road->Attach<MeshShape>();
      bridge->bridge.Road->Attach<MeshDrawer>()->materials = {scenery};
      bridge->cementMaterial = cement;
      bridge->roadMaterial = road;
      bridge->bridgeConfig = std::move(table);
    });
    hub->bridgeControllers.push_back(bridge);
    return bridge;
  }
  static std::vector<bool> Pieces(const BridgeController* b) {
    return {b->bridge.Pillar->ownActive(), b->bridge.Road->ownActive(), b->bridge.RightSlab->ownActive(),
            b->bridge.LeftSlab->ownActive()};
  }
  static const MaterialRef& Deck(const BridgeController* b) {
    return b->bridge.Road->FindComponent<Renderer>()->materials[0];
  }

  SceneController* scenes = nullptr;
  MaterialRef cement, road, scenery;
};

TEST_F(BridgeTest, EachLevelStartsFromItsOwnEntry) {
  const struct {
    int level;
    std::vector<bool> pieces;  // pillar, deck, right slab, left slab
    const char* deck;
  } cases[] = {
      {1, {false, false, false, false}, "cement"}, {6, {false, false, false, false}, "cement"},
      {7, {true, false, false, false}, "cement"},  {8, {true, false, true, true}, "cement"},
      {9, {true, true, true, true}, "cement"},     {11, {true, true, true, true}, "road"},
      {12, {true, true, true, true}, "road"},
  };
  for (const auto& c : cases) {
    BridgeController* bridge = MakeBridge(c.level, PlannedTable());
    Frames(1);
    EXPECT_EQ(bridge->level(), c.level - 1);
    EXPECT_EQ(Pieces(bridge), c.pieces) << "level " << c.level;
    EXPECT_EQ(Deck(bridge), std::string(c.deck) == "road" ? road : cement) << "level " << c.level;
    GameController::instance->bridgeControllers.clear();
    SceneObject::Destroy(bridge->sceneObject());
    Frames(1);
  }
}

// The pontoon the crane works from floats where the left slab goes: it is
// there in its own level only, and a second level in the list shows it too.
TEST_F(BridgeTest, ALevelOnlyObjectIsPutAwayInTheOtherLevels) {
  const struct {
    std::vector<int> levels;
    int level;
    bool shown;
  } cases[] = {
      {{6}, 6, true}, {{6}, 5, false}, {{6}, 7, false}, {{6}, 12, false}, {{3, 6}, 3, true}, {{}, 6, false},
  };
  for (const auto& c : cases) {
    scenes->currentLevel = c.level;
    SceneObject* pontoon = nullptr;
    Build("Pontoon", nullptr, [&](SceneObject* o) {
      pontoon = o;
      o->Attach<LevelOnly>()->levels = c.levels;
      Make("Deck", o);
    });
    Frames(2);
    EXPECT_EQ(pontoon->ownActive(), c.shown) << "level " << c.level;
    SceneObject::Destroy(pontoon);
    Frames(1);
  }
}

// A table that ends before the level leaves the bridge as the scene built it.
TEST_F(BridgeTest, ALevelPastTheEndOfTheTableKeepsTheScenePieces) {
  BridgeController* bridge = MakeBridge(13, PlannedTable());
  Frames(1);
  EXPECT_EQ(Pieces(bridge), std::vector<bool>(4, true));
  EXPECT_EQ(Deck(bridge), scenery);
  bridge->SetBridge(State(false, false, false, false, T::none));
  EXPECT_EQ(Pieces(bridge), std::vector<bool>(4, true));
  EXPECT_EQ(bridge->bridgeConfig.size(), 12u);
}

TEST_F(BridgeTest, DeckMaterialFollowsTheStateAndAsphaltKeepsThePreviousOne) {
  BridgeController* bridge = MakeBridge(1, PlannedTable());
  Frames(1);
  EXPECT_EQ(Deck(bridge), cement) << "set although the deck is not shown yet";
  EXPECT_EQ(CountLogLines("None"), 1);
  bridge->SetBridge(State(true, true, true, true, T::Road));
  EXPECT_EQ(Deck(bridge), road);
  EXPECT_EQ(CountLogLines("Road"), 1);
  bridge->SetBridge(State(false, true, false, true, T::Asphalt));
  EXPECT_EQ(Deck(bridge), road);
  EXPECT_EQ(Pieces(bridge), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(CountLogLines("Road") + CountLogLines("None"), 2);
}

// Two building tasks, then a third that never starts: each finished task
// builds its state once, in the order they end.
TEST_F(BridgeTest, FinishedTasksBuildInOrderAndOnlyOnce) {
  BridgeController* bridge = MakeBridge(7, PlannedTable());
  BridgeController* other = MakeBridge(7, PlannedTable());
  Frames(1);
  scenes->currentLevel = 1;  // the rig's one level plays as level 7 of the bridges
  const BridgeConfig states[] = {State(true, false, false, true, T::none), State(true, false, true, true, T::none),
                                 State(true, true, true, true, T::Road)};
  int next = 0;
  MakeLevel({"ForkLifterTask A", "ForkLifterTask B", "ForkLifterTask C", "ForkLifterTask D"},
            [&](SceneObject* task) {
              if (next == 3) return;
              auto* build = task->Attach<BuildABridge>();
              build->bridgeNo = next == 2 ? 5 : 0;  // C names no bridge of the hub's list
              build->bridgeConfig = states[next++];
            });
  Frames(1);
  ASSERT_EQ(CurrentTask(), "ForkLifterTask A");
  EXPECT_EQ(Pieces(bridge), (std::vector<bool>{true, false, false, false}));

  auto finishTask = [&] {
    GameController::instance->m_levelController->TaskComplete(0.0f);
    Frames(1);
    DismissBlink();
    Frames(1);
  };
  finishTask();
  EXPECT_EQ(Pieces(bridge), (std::vector<bool>{true, false, false, true}));
  finishTask();
  EXPECT_EQ(Pieces(bridge), (std::vector<bool>{true, false, true, true}));
  // C's bridge number is out of the list: nothing changes, nothing breaks,
  // and the error log names the slip.
  finishTask();
  EXPECT_EQ(CountLogLines("BuildABridge on ForkLifterTask C: bridgeNo 5 is not one of the scene's 2 bridges (0 to 1); "
                          "nothing is built"),
            1);
  EXPECT_EQ(CurrentTask(), "ForkLifterTask D");
  EXPECT_EQ(Pieces(bridge), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(Pieces(other), (std::vector<bool>{true, false, false, false}));
  // Hiding the whole level later does not build the finished tasks again.
  bridge->SetBridge(State(false, false, false, false, T::none));
  SceneObject* level = GameController::instance->m_levelController->sceneObject()->child(0);
  level->SetActive(false);
  EXPECT_EQ(Pieces(bridge), std::vector<bool>(4, false));
}

// A bridge that goes away (the scene closing in any order) leaves no entry
// a later task end could reach.
TEST_F(BridgeTest, ATaskEndingAfterItsBridgeIsGoneBuildsNothing) {
  BridgeController* bridge = MakeBridge(7, PlannedTable());
  Frames(1);
  scenes->currentLevel = 1;
  MakeLevel({"LifterTask A", "LifterTask B"}, [&](SceneObject* task) {
    task->Attach<BuildABridge>()->bridgeConfig = State(true, true, true, true, T::Road);
  });
  Frames(1);
  SceneObject::Destroy(bridge->sceneObject());
  Frames(1);
  EXPECT_EQ(GameController::instance->bridgeControllers[0], nullptr);
  GameController::instance->m_levelController->TaskComplete(0.0f);
  Frames(2);
  EXPECT_TRUE(BlinkShown());
}

}  // namespace
}  // namespace bw::test
