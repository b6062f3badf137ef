// The valley's two bridges in the game's own gameplay scene: every level
// begins with the bridges as the level before it left them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/bridge_controller.h"
#include "levels/game_controller.h"
#include "platform/render/renderer.h"
#include "tests/levels/content_scene.h"

namespace bw::test {
namespace {

class BridgeContentTest : public ContentSceneTest {
 protected:
  void Open(int level) {
    OpenGameplayAt(level, 2);
    ASSERT_NE(GameController::instance, nullptr);
  }
  static BridgeController* BridgeNo(int i) {
    const auto& list = GameController::instance->bridgeControllers;
    return i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
  }
  // Pillar, deck, right slab, left slab, as shown.
  static std::string Pieces(const BridgeController* b) {
    std::string s;
    for (const SceneObject* piece : {b->bridge.Pillar, b->bridge.Road, b->bridge.RightSlab, b->bridge.LeftSlab})
      s += piece && piece->activeInTree() ? '1' : '0';
    return s;
  }
  static std::string DeckMaterial(const BridgeController* b) {
    Renderer* deck = b->bridge.Road->FindComponent<Renderer>();
    if (deck->materials.empty() || !deck->materials[0]) return "<model>";
    if (deck->materials[0] == b->roadMaterial) return "road";
    if (deck->materials[0] == b->cementMaterial) return "cement";
    return "<scene>";
  }
};

TEST_F(BridgeContentTest, EachLevelStartsWithTheBridgesThePreviousLevelLeft) {
  const struct {
    std::string bridge0, deck0, bridge1, deck1;
  } plan[] = {
      {"0000", "cement", "1111", "cement"},  // 1 .. 6: the river has only the foundation
      {"0000", "cement", "1111", "cement"}, {"0000", "cement", "1111", "cement"},
      {"0000", "cement", "1111", "cement"}, {"0000", "cement", "1111", "cement"},
      {"0000", "cement", "1111", "cement"},
      {"1000", "cement", "1111", "cement"},  // 7: level 6 lifted the pillar
      {"1011", "cement", "1111", "cement"},  // 8: level 7 placed both slabs
      {"1111", "cement", "1111", "cement"},  // 9: level 8 set the cement deck
      {"1111", "cement", "1111", "cement"},
      {"1111", "road", "1111", "cement"},    // 11: level 10 rolled the road surface
      {"1111", "road", "1111", "<scene>"},   // 12: level 11 laid the creek's asphalt
  };
  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    Open(level);
    ASSERT_EQ(GameController::instance->bridgeControllers.size(), 2u);
    const auto& want = plan[level - 1];
    for (int b = 0; b < 2; ++b) {
      BridgeController* bridge = BridgeNo(b);
      ASSERT_NE(bridge, nullptr);
      EXPECT_EQ(bridge->bridgeConfig.size(), 12u) << "bridge " << b;
      EXPECT_EQ(Pieces(bridge), b == 0 ? want.bridge0 : want.bridge1) << "bridge " << b;
      EXPECT_EQ(DeckMaterial(bridge), b == 0 ? want.deck0 : want.deck1) << "bridge " << b;
    }
    EXPECT_TRUE(SceneObject::FindPath("/World/Bridge0Foundation", true)->activeInTree());
  }
}

// What a lifter carries, and the load waiting for it, is the bridge piece it
// becomes: the same model at the same size, so the piece does not change as
// it is set down.
TEST_F(BridgeContentTest, LoadsAndCarriedLoadsAreTheirBridgePieces) {
  Open(8);
  const struct {
    const char* piece;
    std::vector<std::string> shownAs;
  } pieces[] = {
      {"/World/Bridge0/Pillar",
       {"/Hub/Mode0/Levels/Level6/LifterTask Pick/PillarLoad/Shape",
        "/Roster/LifterCrane/Upper/Boom/Section1/Section2/Rope/Hook/CarriedPillar"}},
      {"/World/Bridge0/LeftSlab",
       {"/Hub/Mode0/Levels/Level7/ForkLifterTask Pick Left/LeftSlabLoad/Shape",
        "/Roster/ForkLifter/Mast/Carriage/CarriedSlab"}},
      {"/World/Bridge0/RightSlab",
       {"/Hub/Mode0/Levels/Level7/ForkLifterTask Pick Right/RightSlabLoad/Shape",
        "/Roster/ForkLifter/Mast/Carriage/CarriedSlab"}},
      {"/World/Bridge0/Deck",
       {"/Hub/Mode0/Levels/Level8/StandLifterTask Pick/DeckLoad/Shape",
        "/Roster/StandLifter/Lift/Platform/Deck/CarriedDeck"}},
  };
  for (const auto& p : pieces) {
    SceneObject* piece = SceneObject::FindPath(p.piece, true);
    ASSERT_NE(piece, nullptr) << p.piece;
    const MeshShape* model = piece->FindComponent<MeshShape>();
    ASSERT_NE(model, nullptr) << p.piece;
    for (const std::string& path : p.shownAs) {
      SCOPED_TRACE(path);
      SceneObject* shown = SceneObject::FindPath(path, true);
      ASSERT_NE(shown, nullptr);
      const MeshShape* shape = shown->FindComponent<MeshShape>();
      ASSERT_NE(shape, nullptr);
      EXPECT_EQ(shape->mesh, model->mesh);
      EXPECT_LT(glm::length(shown->worldScale() - piece->worldScale()), 1e-3f);
    }
  }
}

}  // namespace
}  // namespace bw::test
