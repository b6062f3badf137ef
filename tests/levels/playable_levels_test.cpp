// Which levels can be played: read from a gameplay scene file (levels in
// place or in their own prefabs) and from the live level objects.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "levels/playable_levels.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/player_config.h"

namespace bw::test {
namespace {

// Asks whether a level can be played in three ways: from hand-made entry summaries, from the scene
// file of a content directory, and from live scene objects. The rule is the same throughout: at
// least one entry must be a task, and a task without its set-up makes the whole level unplayable.
// The file tests build a small content tree or read the game's own, while the last test grows one
// level step by step.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(PlayableLevelsTest, ALevelNeedsATaskAndEveryTaskItsSetUp) {
  const struct {
    std::vector<LevelEntrySummary> entries;
    // Props never decide the result: Trees with 0 does no harm, and Props with 3 does not make a
    // level playable.
    bool playable;
  } cases[] = {
      {{{"DrivingTask Gate", 2}}, true},
      {{{"Trees", 0}, {"CutterTask 1", 1}, {"CutterTask 2", 1}}, true},  // a prop needs nothing
      {{{"ScoopTask Pick", 0}, {"ScoopTask Drop", 0}}, false},            // waiting for its content
      {{{"CutterTask 1", 1}, {"CutterTask 2", 0}}, false},
      {{{"Props", 3}}, false},  // nothing to play
      {{}, false},
  };
  for (const auto& c : cases) {
    // The cases have no title, so the joined entry names tell which one failed.
    std::string names;
    for (const LevelEntrySummary& e : c.entries) names += e.name + "; ";
    EXPECT_EQ(LevelIsPlayable(c.entries), c.playable) << names;
  }
}

TEST(PlayableLevelsTest, TheSceneFileTellsEachLevelInPlaceOrFromItsPrefab) {
  TempDir content;
  // An output stream creates files but not directories, so both folders must exist before Write is
  // called.
  std::filesystem::create_directories(content / "scenes");
  std::filesystem::create_directories(content / "prefabs/levels");
  Write(content / "prefabs/levels/two.json",
        R"({ "object": { "name": "Level2", "children": [
             { "name": "CutterTask", "components": [ { "type": "PlayerConfig" } ] } ] } })");
  // Level2 gets its task from the prefab alone and is inactive, yet still counts; Level3 has a
  // task without a PlayerConfig.
  Write(content / "scenes/gameplay.json", R"({ "objects": [ { "name": "Camera" }, { "name": "Hub",
      "children": [ { "name": "Mode0", "children": [ { "name": "Levels",
        "components": [ { "type": "LevelsController" } ],
        "children": [
          { "name": "Level1", "children": [ { "name": "DrivingTask", "components": [ { "type": "PlayerConfig" } ] } ] },
          { "name": "Level2", "prefab": "levels/two", "active": false },
          { "name": "Level3", "children": [ { "name": "ScoopTask" } ] } ] } ] } ] } ] })");
  EXPECT_EQ(ReadPlayableLevels(content.path()), (std::vector<bool>{true, true, false}));
  // A missing scene gives an empty list, not a list of unplayable levels.
  EXPECT_TRUE(ReadPlayableLevels(content / "nowhere").empty());
}

TEST(PlayableLevelsTest, TheGamesOwnSceneReadsItsFinishedLevelsAsPlayable) {
  const std::vector<bool> playable = ReadPlayableLevels(BW_DEFAULT_CONTENT_DIR);
  // Stops here on a wrong size, since the loop indexes up to 11.
  ASSERT_EQ(playable.size(), 12u);
  for (int level : {1, 2, 3, 10, 11, 12}) EXPECT_TRUE(playable[static_cast<size_t>(level - 1)]) << level;
}

class PlayableLevelObjectsTest : public VehicleTest {};

TEST_F(PlayableLevelObjectsTest, ALiveLevelIsPlayableWhenItsTaskObjectsCarryTheirSetUp) {
  SceneObject* level = Make("Level4");
  // Soil never gets a PlayerConfig, so the final true also shows that props are ignored.
  Make("Soil", level);
  SceneObject* pick = Make("ScoopTask Pick", level);
  SceneObject* drop = Make("ScoopTask Drop", level);
  EXPECT_FALSE(LevelIsPlayable(*level));
  pick->Attach<PlayerConfig>();
  EXPECT_FALSE(LevelIsPlayable(*level)) << "the drop task has nothing";
  drop->Attach<PlayerConfig>();
  EXPECT_TRUE(LevelIsPlayable(*level));
}

}  // namespace
}  // namespace bw::test
