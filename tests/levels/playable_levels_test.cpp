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

// Checks which levels count as playable along three routes: entry summaries given straight to
// LevelIsPlayable, scene and prefab files read by ReadPlayableLevels, and live level objects. The
// file tests build a temporary content folder, where the directories must exist before Write is
// called, since an output stream creates a file but not its folder. ReadPlayableLevels answers
// with one flag per level in scene order and reports trouble through its error string; an empty
// list goes with a refusal.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(PlayableLevelsTest, ALevelNeedsATaskAndEveryTaskItsSetUp) {
  // The number beside a name counts only when the name is a task's. One task at 0 spoils the whole
  // level, as with CutterTask 2, while Trees at 0 does no harm and Props at 3 does not make a
  // level playable.
  const struct {
    std::vector<LevelEntrySummary> entries;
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
    std::string names;
    // The joined names tell a failing case apart; for the level without entries the message stays
    // empty.
    for (const LevelEntrySummary& e : c.entries) names += e.name + "; ";
    EXPECT_EQ(LevelIsPlayable(c.entries), c.playable) << names;
  }
}

TEST(PlayableLevelsTest, TheSceneFileTellsEachLevelInPlaceOrFromItsPrefab) {
  TempDir content;
  std::filesystem::create_directories(content / "scenes");
  std::filesystem::create_directories(content / "prefabs/levels");
  Write(content / "prefabs/levels/two.json",
        R"({ "object": { "name": "Level2", "children": [
             { "name": "CutterTask", "components": [ { "type": "PlayerConfig" } ] } ] } })");
  // Level1 carries its task's PlayerConfig in place, Level2 gets it from the prefab file and
  // counts although it is inactive, and Level3's ScoopTask has no component. That gives true,
  // true, false.
  Write(content / "scenes/gameplay.json", R"({ "objects": [ { "name": "Camera" }, { "name": "Hub",
      "children": [ { "name": "Mode0", "children": [ { "name": "Levels",
        "components": [ { "type": "LevelsController" } ],
        "children": [
          { "name": "Level1", "children": [ { "name": "DrivingTask", "components": [ { "type": "PlayerConfig" } ] } ] },
          { "name": "Level2", "prefab": "levels/two", "active": false },
          { "name": "Level3", "children": [ { "name": "ScoopTask" } ] } ] } ] } ] } ] })");
  std::string error;
  EXPECT_EQ(ReadPlayableLevels(content.path(), error), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(error, "");
  // The error string is reused after a successful read, so the text found below must come from
  // this second call.
  EXPECT_TRUE(ReadPlayableLevels(content / "nowhere", error).empty());
  EXPECT_NE(error.find("nowhere/scenes/gameplay.json: cannot be read"), std::string::npos) << error;
}

// Files that once aborted the menu, overflowed its stack, read outside the
// content folder or hung it: each is refused with one line.
TEST(PlayableLevelsTest, ABadSceneFileIsRefusedWithOneLine) {
  // The fragment leaves out the braces so that each case can put it in an object and add its own
  // children.
  const std::string levels = R"("name": "Levels", "components": [ { "type": "LevelsController" } ])";
  const struct {
    const char* name;
    std::string scene;
    const char* says;
  } cases[] = {
      {"a number for a level", "{ \"objects\": [ { " + levels + ", \"children\": [ 7 ] } ] }",
       "/Levels/?: expected an object"},
      {"a number for a level's children",
       "{ \"objects\": [ { " + levels + ", \"children\": [ { \"name\": \"L\", \"children\": 3 } ] } ] }",
       "children: expected array"},
      {"a number for an entry",
       "{ \"objects\": [ { " + levels + ", \"children\": [ { \"name\": \"L\", \"children\": [ 1 ] } ] } ] }",
       "children: expected objects"},
      {"a number for a root", R"({ "objects": [ 5 ] })", "/?: expected an object"},
      {"objects not a list", R"({ "objects": 5 })", "objects: expected array"},
      {"a number for the components", R"({ "objects": [ { "name": "A", "components": 1 } ] })",
       "/A: components: expected array"},
      {"nesting 200k deep", R"({ "objects": [ )" + std::string(200000, '[') + std::string(200000, ']') + " ] }",
       "nested deeper than"},
      {"a prefab outside the content folder",
       "{ \"objects\": [ { " + levels + ", \"children\": [ { \"name\": \"L\", \"prefab\": \"../../x\" } ] } ] }",
       "prefab: '../../x' is outside the content folder"},
      {"a prefab that is a device",
       "{ \"objects\": [ { " + levels + ", \"children\": [ { \"name\": \"L\", \"prefab\": \"zero\" } ] } ] }",
       "prefabs/zero.json: cannot be read as a content file (not a regular file)"},
  };
  for (const auto& c : cases) {
    TempDir content;
    std::filesystem::create_directories(content / "scenes");
    std::filesystem::create_directories(content / "prefabs");
    // Reading /dev/zero never reaches an end, so the prefab has to be refused for its file type
    // before its content is read.
    std::filesystem::create_symlink("/dev/zero", content / "prefabs/zero.json");
    Write(content / "scenes/gameplay.json", c.scene);
    std::string error;
    EXPECT_TRUE(ReadPlayableLevels(content.path(), error).empty()) << c.name;
    // Only a part of the message is compared, so a case can name the place and the reason without
    // the temporary folder's path.
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
  }
}

TEST(PlayableLevelsTest, TheGamesOwnSceneReadsItsFinishedLevelsAsPlayable) {
  std::string error;
  const std::vector<bool> playable = ReadPlayableLevels(BW_DEFAULT_CONTENT_DIR, error);
  EXPECT_EQ(error, "");
  // The size must be asserted first, because the loop below indexes up to 11.
  ASSERT_EQ(playable.size(), 12u);
  // Levels count from 1 and the list from 0, so level 12 reads index 11. Levels 4 to 9 are left
  // open here: either answer passes.
  for (int level : {1, 2, 3, 10, 11, 12}) EXPECT_TRUE(playable[static_cast<size_t>(level - 1)]) << level;
}

class PlayableLevelObjectsTest : public VehicleTest {};

// The same level object is asked three times while components are added, so the answer has to
// follow its present state. Soil never gets a component and does not hold the level back.
TEST_F(PlayableLevelObjectsTest, ALiveLevelIsPlayableWhenItsTaskObjectsCarryTheirSetUp) {
  SceneObject* level = Make("Level4");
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
