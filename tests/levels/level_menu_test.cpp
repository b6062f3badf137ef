// The level selection menu of the game's content: locks, the video badge,
// stars, selection, the row's scroll position, unlocking by video, dragging.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "game/stored_keys.h"
#include "levels/level_menu_controller.h"
#include "levels/level_row_scroll.h"
#include "platform/core/prefs.h"
#include "platform/partners/ads_sdk.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "services/ads_manager_wrapper.h"
#include "services/app_open.h"
#include "services/banner_ad.h"
#include "services/interstitial.h"
#include "services/plugins_initialization.h"
#include "services/rewarded.h"
#include "services/rewarded_interstitial.h"
#include "tests/levels/content_scene.h"

namespace bw::test {
namespace {

// The game's content with a gameplay scene of twelve levels of which only
// those in `bare` still lack their tasks, so that the menu is seen apart
// from which levels the game has built so far.
class MenuContent {
 public:
  explicit MenuContent(const std::set<int>& bare = {}) {
    namespace fs = std::filesystem;
    for (const auto& item : fs::directory_iterator(GameContent()))
      if (item.path().filename() != "scenes") fs::create_symlink(item.path(), dir_ / item.path().filename().string());
    fs::create_directory(dir_ / "scenes");
    for (const auto& item : fs::directory_iterator(GameContent() + "/scenes"))
      if (item.path().filename() != "gameplay.json")
        fs::create_symlink(item.path(), dir_ / ("scenes/" + item.path().filename().string()));
    std::string levels;
    for (int level = 1; level <= 12; ++level) {
      const std::string set = bare.count(level) ? "" : R"(, "components": [ { "type": "PlayerConfig" } ])";
      levels += std::string(level > 1 ? "," : "") + R"({ "name": "Level)" + std::to_string(level) +
                R"(", "children": [ { "name": "DrivingTask")" + set + " } ] }";
    }
    std::ofstream(dir_ / "scenes/gameplay.json")
        << R"({ "objects": [ { "name": "Levels", "components": [ { "type": "LevelsController" } ], "children": [)"
        << levels << "] } ] }";
  }
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

class LevelMenuTest : public EngineTest {
 protected:
  // Opens the menu with "LevelsUnlocked" stored as `unlocked` (absent when < 0).
  void Open(int unlocked = -1, const std::vector<std::pair<int, int>>& stars = {}, const std::set<int>& bare = {}) {
    content_ = std::make_unique<MenuContent>(bare);
    StartEngine(content_->path());
    if (unlocked >= 0) Prefs::WriteInt(StoredKeys::LevelsUnlocked, unlocked);
    for (const auto& [level, count] : stars) Prefs::WriteInt(StoredKeys::StarLevel(level), count);
    std::string error;
    ASSERT_TRUE(LoadContentScene(engine(), "levelselect", error)) << error;
    Frames(1);
    menu_ = SceneObject::FindPath("/LevelMenu", true)->FindComponent<LevelMenuController>();
    ASSERT_NE(menu_, nullptr);
  }
  static SceneObject* Entry(int level) {
    return SceneObject::FindPath("/LevelMenu/Row/Content/Level" + std::to_string(level), true);
  }
  static bool Part(int level, const char* part) { return Entry(level)->FindChild(part)->ownActive(); }
  // One letter per level: 'o' open, 'v' the video badge, 'l' locked, '?' locked with the
  // video badge; '*' marks the selection.
  static std::string Row() {
    std::string s;
    for (int level = 1; level <= 12; ++level) {
      const bool lock = Part(level, "Lock"), badge = Part(level, "VideoBadge");
      s += lock && badge ? '?' : lock ? 'l' : badge ? 'v' : 'o';
      if (Part(level, "Highlight")) s += '*';
    }
    return s;
  }
  static float RowX() { return SceneObject::FindPath("/LevelMenu/Row/Content", true)->localPosition().x; }
  // The row's viewport width, and where a level's centre stands in it (both
  // in row units, from the viewport's left edge).
  static float ViewWidth() {
    const UiNode* n = SceneObject::FindPath("/LevelMenu/Row", true)->FindComponent<LevelRowScroll>()->node();
    return n ? n->max.x - n->min.x : 0.0f;
  }
  static float CentreInView(int level) { return RowX() + kSpacing * (static_cast<float>(level) - 0.5f); }
  static constexpr float kSpacing = LevelMenuController::kEntrySpacing;
  static constexpr float kRowWidth = 12 * kSpacing;
  static bool NextShown() { return SceneObject::FindPath("/LevelMenu/Next", true)->ownActive(); }
  static int Playing() { return SceneController::instance->currentLevel; }
  static int LitStars(int level) {
    int lit = 0;
    for (int slot = 1; slot <= 3; ++slot)
      if (Entry(level)->FindChild("Stars/Slot" + std::to_string(slot) + "/Lit")->ownActive()) ++lit;
    return lit;
  }

  LevelMenuController* menu_ = nullptr;
  std::unique_ptr<MenuContent> content_;
};

TEST_F(LevelMenuTest, AFreshInstallOpensLevelOneOnly) {
  Open();
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 1);
  EXPECT_EQ(Row(), "o*vllllllllll");
  EXPECT_TRUE(NextShown());
  EXPECT_EQ(Playing(), 1);
  for (int level = 1; level <= 12; ++level) EXPECT_EQ(LitStars(level), 0) << level;
  EXPECT_FALSE(SceneObject::FindPath("/LevelMenu/UnlockOffer", true)->ownActive());
  EXPECT_FALSE(SceneObject::FindPath("/LevelMenu/NoVideo", true)->ownActive());
  EXPECT_FALSE(SceneObject::FindPath("/LevelMenu/FinishEarlier", true)->ownActive());
}

TEST_F(LevelMenuTest, TheRowOpensOnTheHighestOpenLevel) {
  const struct {
    int unlocked;
    const char* row;
  } cases[] = {
      {1, "o*vllllllllll"},
      {4, "ooo" "o*vlllllll"},
      {7, "oooooo" "o*vllll"},
      {11, "oooooooooo" "o*v"},
      {12, "ooooooooooo" "o*"},  // every level open: no badge
  };
  for (const auto& c : cases) {
    Open(c.unlocked);
    EXPECT_EQ(Row(), c.row) << c.unlocked;
    EXPECT_EQ(Playing(), c.unlocked);
    const float width = ViewWidth(), x = RowX(), centre = CentreInView(c.unlocked);
    ASSERT_GT(width, 3 * kSpacing);
    EXPECT_GE(centre, kSpacing / 2) << c.unlocked << ": the level is out of view on the left";
    EXPECT_LE(centre, width - kSpacing / 2) << c.unlocked << ": the level is out of view on the right";
    EXPECT_LE(x, 0.0f) << c.unlocked << ": an empty panel before the first level";
    EXPECT_GE(x, width - kRowWidth - 0.01f) << c.unlocked << ": an empty panel after the last level";
    // In the middle, unless the row's end stands at the viewport's edge.
    if (x < 0.0f && x > width - kRowWidth) {
      EXPECT_NEAR(centre, width / 2, 0.01f) << c.unlocked;
    }
  }
  // The ends of the row: level 1 at the left edge, level 12 at the right edge.
  Open(1);
  EXPECT_FLOAT_EQ(RowX(), 0.0f);
  Open(12);
  EXPECT_FLOAT_EQ(RowX(), ViewWidth() - kRowWidth);
  Open(7);
  EXPECT_NEAR(CentreInView(7), ViewWidth() / 2, 0.01f);
}

TEST_F(LevelMenuTest, SelectingMovesTheHighlightAndOnlyOpenLevelsArePlayed) {
  Open(4);
  menu_->SelectLevel(7);
  EXPECT_EQ(Row(), "oooovll*lllll");
  EXPECT_FALSE(NextShown());
  EXPECT_EQ(Playing(), 4) << "a locked level never becomes the current one";
  menu_->HighlightLevel(2);
  EXPECT_EQ(Row(), "oo*oovlllllll");
  EXPECT_TRUE(NextShown());
  EXPECT_EQ(Playing(), 2);
  for (int stray : {0, -3, 13}) {
    menu_->SelectLevel(stray);
    EXPECT_EQ(Row(), "oo*oovlllllll") << stray;
    EXPECT_EQ(Playing(), 2) << stray;
  }
}

// The first locked level looks locked and, chosen (its card or its lock),
// says in words that a video opens it; a later locked level's lock still
// asks to finish the earlier levels first.
TEST_F(LevelMenuTest, ChoosingTheFirstLockedLevelOffersTheVideoInWords) {
  Open(2);
  SceneObject* offer = SceneObject::FindPath("/LevelMenu/UnlockOffer", true);
  SceneObject* finishEarlier = SceneObject::FindPath("/LevelMenu/FinishEarlier", true);
  menu_->SelectLevel(3);
  EXPECT_TRUE(offer->ownActive());
  EXPECT_EQ(menu_->watchVideoText->text, "WATCH A SHORT VIDEO AD TO UNLOCK LEVEL 3");
  menu_->OpenUnlockLevelScreen();  // the lock's second binding
  EXPECT_FALSE(finishEarlier->ownActive());
  menu_->LockWatchVideoScreen(false);
  menu_->SelectLevel(5);
  menu_->OpenUnlockLevelScreen();
  EXPECT_FALSE(offer->ownActive());
  EXPECT_TRUE(finishEarlier->ownActive());
}

TEST_F(LevelMenuTest, StarsShowTheLatestCompletion) {
  Open(4, {{1, 3}, {2, 2}, {3, 1}});
  EXPECT_EQ(LitStars(1), 3);
  EXPECT_EQ(LitStars(2), 2);
  EXPECT_EQ(LitStars(3), 1);
  EXPECT_EQ(LitStars(4), 0);
}

// Levels whose tasks the gameplay scene does not hold yet are dead ends: they
// stay locked, cannot be started, and the video never unlocks one.
TEST_F(LevelMenuTest, LevelsWithoutTheirTasksAreNeitherStartedNorOffered) {
  Open(5, {}, {3, 6});
  EXPECT_EQ(Row(), "ooloo*lllllll");
  EXPECT_TRUE(NextShown());
  EXPECT_EQ(Playing(), 5);
  menu_->SelectLevel(3);
  EXPECT_EQ(Row(), "ool*oolllllll");
  EXPECT_FALSE(NextShown());
  EXPECT_EQ(Playing(), 5);
  menu_->GetReward();
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 5) << "the video unlocked a level without tasks";

  // The highest open level without tasks passes the selection down.
  Open(3, {}, {3});
  EXPECT_EQ(Row(), "oo*lvllllllll");
  EXPECT_EQ(Playing(), 2);
}

TEST_F(LevelMenuTest, AVideoRewardOpensTheNextLevelOnce) {
  Open(4);
  menu_->LockWatchVideoScreen(true);
  EXPECT_TRUE(SceneObject::FindPath("/LevelMenu/UnlockOffer", true)->ownActive());
  EXPECT_EQ(SceneObject::FindPath("/LevelMenu/UnlockOffer/Card/Body", true)->FindComponent<Text>()->text,
            "WATCH A SHORT VIDEO AD TO UNLOCK LEVEL 5");
  menu_->GetReward();
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 5);
  EXPECT_EQ(Row(), "ooooo*vllllll");
  EXPECT_NEAR(CentreInView(5), ViewWidth() / 2, 0.01f) << "the newly opened level comes into view";
  EXPECT_EQ(Playing(), 5);
  EXPECT_FALSE(SceneObject::FindPath("/LevelMenu/UnlockOffer", true)->ownActive()) << "the offer closes";

  // The grant-once entry: one level per run of the app.
  PluginsInitialization::isRewarded = false;
  menu_->onRewardedVideoCompleted();
  menu_->onRewardedVideoCompleted();
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 6);
  PluginsInitialization::isRewarded = false;
}

// The ad manager the start-up scene leaves running, with the game's ad units.
AdsManagerWrapper* StartAds() {
  SceneObject* root = SceneObject::Create("Ads");
  root->SetActive(false);
  auto* ads = root->Attach<AdsManagerWrapper>();
  ads->_inter = SceneObject::Create("Interstitial", root)->Attach<Interstitial>();
  ads->_rewarded = SceneObject::Create("Rewarded", root)->Attach<Rewarded>();
  ads->_rewardInter = SceneObject::Create("RewardedInterstitial", root)->Attach<RewardedInterstitial>();
  ads->_appOpen = SceneObject::Create("AppOpen", root)->Attach<AppOpen>();
  ads->_banner = SceneObject::Create("TopBanner", root)->Attach<BannerAd>();
  ads->_rectBanner = SceneObject::Create("RectBanner", root)->Attach<BannerAd>();
  ads->NoRewardedNotifierPanel = SceneObject::Create("NoVideo", root);
  ads->NoRewardedNotifierPanel->SetActive(false);
  root->SetActive(true);
  ads->initialize(true);
  return ads;
}

TEST_F(LevelMenuTest, TheUnlockVideoOpensTheNextLevelOnlyWhenWatchedToTheEnd) {
  Open(4);
  AdsManagerWrapper* ads = StartAds();
  Frames(120);
  ASSERT_TRUE(ads->IsRewardedVideoAvailable());
  menu_->LockWatchVideoScreen(true);

  menu_->WatchVideo();
  Frames(60);
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);
  ASSERT_TRUE(ads::Testing::CloseShownAd()) << "closed before its countdown ran out";
  Frames(2);
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 4);
  EXPECT_EQ(Row(), "oooo*vlllllll");
  EXPECT_TRUE(SceneObject::FindPath("/LevelMenu/UnlockOffer", true)->ownActive());

  Frames(60);
  ASSERT_TRUE(ads->IsRewardedVideoAvailable());
  menu_->WatchVideo();
  Frames(7 * 60);
  ASSERT_TRUE(ads::Testing::CloseShownAd());
  Frames(2);
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 5);
  EXPECT_EQ(Row(), "ooooo*vllllll");
  EXPECT_EQ(Playing(), 5);
  EXPECT_FALSE(SceneObject::FindPath("/LevelMenu/UnlockOffer", true)->ownActive());
}

TEST_F(LevelMenuTest, WithEveryLevelOpenARewardStoresNothing) {
  Open(12);
  menu_->GetReward();
  EXPECT_EQ(Prefs::ReadInt(StoredKeys::LevelsUnlocked), 12);
  EXPECT_EQ(Row(), "ooooooooooo" "o*");
}

TEST_F(LevelMenuTest, ADamagedUnlockCountStillOpensLevelOne) {
  Open(0);
  EXPECT_EQ(Row(), "o*vllllllllll");
  EXPECT_EQ(Playing(), 1);
  Open(40);
  EXPECT_EQ(Row(), "ooooooooooo" "o*");
  EXPECT_FLOAT_EQ(RowX(), ViewWidth() - kRowWidth) << "the row never leaves its last entry behind";
}

class LevelRowTest : public LevelMenuTest {
 protected:
  static Vec2 Centre(const std::string& path) {
    const UiNode* n = SceneObject::FindPath(path, true)->FindComponent<Widget>()->node();
    return n ? n->ScreenCentre() : Vec2(-1.0f);
  }
  // A finger from `from` moved by `dx` pixels in `steps` frames, held still
  // for `hold` frames, then lifted.
  void Swipe(Vec2 from, float dx, int steps, int hold = 0) {
    UiSystem* ui = UiSystem::Get();
    ui->PointerDown(0, from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      ui->PointerMove(0, from + Vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0.0f));
      Frames(1);
    }
    Frames(hold);
    ui->PointerUp(0, from + Vec2(dx, 0.0f));
  }
};

TEST_F(LevelRowTest, ATapSelectsADragScrollsAndASwipeGlides) {
  Open(4);
  const float start = RowX();
  // A tap on an open level's card selects it.
  const Vec2 card = Centre("/LevelMenu/Row/Content/Level3/Button");
  ASSERT_GT(card.x, 0.0f);
  UiSystem::Get()->PointerDown(0, card);
  UiSystem::Get()->PointerUp(0, card);
  EXPECT_EQ(Row(), "ooo*ovlllllll");
  Frames(1);

  // A drag that starts on a locked card moves the row with the finger and
  // clicks nothing; a finger that stops before lifting leaves the row there.
  const float ppu = SceneObject::FindPath("/LevelMenu/Row", true)->FindComponent<LevelRowScroll>()->node()->pixelsPerUnit();
  Swipe(Centre("/LevelMenu/Row/Content/Level6/Lock"), -300.0f, 30, 10);
  Frames(30);
  EXPECT_NEAR(RowX(), start - 300.0f / ppu + 24.0f, 30.0f) << "follows the finger after the threshold";
  EXPECT_FALSE(SceneObject::FindPath("/LevelMenu/FinishEarlier", true)->ownActive()) << "the drag clicked nothing";
  EXPECT_EQ(Row(), "ooo*ovlllllll");

  // Dragged past the first entry, the row stops at x = 0.
  Swipe(Centre("/LevelMenu/Row"), 2000.0f, 20);
  EXPECT_FLOAT_EQ(RowX(), 0.0f);

  // A quick swipe to the left goes on after the finger lifts, and stops at the last entry.
  Swipe(Centre("/LevelMenu/Row"), -600.0f, 4);
  const float lifted = RowX();
  Frames(10);
  EXPECT_LT(RowX(), lifted - 50.0f) << "glides on";
  Frames(600);
  const float stopped = RowX();
  Frames(10);
  EXPECT_FLOAT_EQ(RowX(), stopped);
  EXPECT_GE(stopped, ViewWidth() - kRowWidth - 0.01f) << "no empty panel after the last level";
}

}  // namespace
}  // namespace bw::test
