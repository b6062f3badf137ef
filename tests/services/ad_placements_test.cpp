// The ad manager and its placements against the local ads kit.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "tests/services/ads_test.h"

namespace bw::test {
namespace {

class AdPlacementsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Boot();
  }
};

TEST_F(AdPlacementsTest, StartUpLoadsOneOfEachKindAndReportsTheAdapters) {
  BuildAds();
  ads_->initialize(false);
  EXPECT_TRUE(Log::Contains("[BridgeworksAds] Init Called"));
  RunFor(0.15);
  EXPECT_TRUE(Log::Contains("Adapter: FixtureAdapter is initialized."));
  EXPECT_TRUE(Log::Contains("Adapter: SleepyAdapter not ready."));
  EXPECT_FALSE(ads::Mediation::userConsent());  // no stored "OK" on the consent prompt
  EXPECT_FALSE(ads_->InitSucceded);  // 0.6 s of game time after the kit's report
  RunFor(0.6);
  EXPECT_TRUE(ads_->InitSucceded);
  RunFor(0.3);
  EXPECT_TRUE(ads_->IsRewardedVideoAvailable());
  EXPECT_NE(ads_->_rewardInter->AdView, nullptr);
  EXPECT_NE(ads_->_appOpen->AdView, nullptr);
  EXPECT_EQ(ads::AdsKit::CurrentSetup().testDevices, std::vector<std::string>{"FIXTURE-DEVICE"});
}

TEST_F(AdPlacementsTest, ThreeInterstitialUnitsOfWhichTwoFailLoadTheThird) {
  BuildAds();
  StartAds();
  EXPECT_TRUE(ads_->IsInterstitialAvailable());
  EXPECT_EQ(ads_->_inter->AdView->unitId(), "inter-c");
  EXPECT_EQ(ads_->_inter->AdCount, 2);
  for (const char* line : {"interstitial Loading ID Number1", "interstitial Loading ID Number2",
                           "interstitial failed Loading ID Number0No fill.",
                           "interstitial failed Loading ID Number1No fill."})
    EXPECT_EQ(CountLog(line), 1) << line;
  EXPECT_EQ(CountLog("interstitial failed Loading ID Number2"), 0);
  EXPECT_EQ(Requests("inter-a") + Requests("inter-b") + Requests("inter-c"), 3);
}

TEST_F(AdPlacementsTest, AnInterstitialShownIsReplacedFromTheFirstUnit) {
  BuildAds();
  StartAds();
  ads_->ShowInterstitial();
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);
  EXPECT_EQ(ShownKind(), ads::FullScreenKind::Interstitial);
  EXPECT_TRUE(ads_->AdShown);
  EXPECT_TRUE(ads_->_inter->AdLoading);  // the next one is on its way
  EXPECT_EQ(Requests("inter-a"), 2);
  ads::Testing::CloseShownAd();
  engine().Frame(kFrame);
  EXPECT_EQ(ads::Testing::ShownAd(), nullptr);
  RunFor(0.5);
  EXPECT_TRUE(ads_->IsInterstitialAvailable());
}

TEST_F(AdPlacementsTest, WithEveryRewardedUnitFailingTheNoVideoNoticeShowsEachTime) {
  BuildAds({"rewarded-a", "rewarded-b"});
  StartAds();
  EXPECT_FALSE(ads_->_rewarded->AdLoading);
  const size_t requests = ads::Testing::LoadRequests().size();
  bool rewarded = false;
  for (int i = 0; i < 2; ++i) {
    ads_->NoRewardedNotifierPanel->SetActive(false);
    ads_->ShowRewardedVideo([&] { rewarded = true; });
    EXPECT_TRUE(ads_->NoRewardedNotifierPanel->ownActive());
    RunFor(1.0);
  }
  EXPECT_EQ(ads::Testing::LoadRequests().size(), requests);  // no load until a new start-up
  EXPECT_FALSE(rewarded);
  ads_->initialize(false);
  RunFor(0.5);
  EXPECT_EQ(Requests("rewarded-a"), 2);
}

TEST_F(AdPlacementsTest, TheRewardRunsOnlyWhenTheCountdownEndsBeforeTheClose) {
  BuildAds();
  StartAds();
  int rewards = 0;
  ads_->ShowRewardedVideo([&] { ++rewards; });
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);
  RunFor(1.0);
  ads::Testing::CloseShownAd();  // left early
  RunFor(1.5);
  EXPECT_EQ(rewards, 0);

  ASSERT_TRUE(ads_->IsRewardedVideoAvailable());
  Clocks::setTimeScale(0.0f);  // the time-up offer is shown on a paused game
  ads_->ShowRewardedVideo([&] { ++rewards; });
  RunFor(kShow + 0.05);
  EXPECT_EQ(rewards, 1);  // the frame after the kit reported it
  EXPECT_FALSE(ads_->_rewarded->isRewarded);
  RunFor(1.0);
  ads::Testing::CloseShownAd();
  engine().Frame(kFrame);
  EXPECT_EQ(rewards, 1);
}

// A full-screen ad covers the game: its clock, routines and input stand
// still behind the ad, even when a reward action resumes play before the
// player has closed it, and go on from where they stopped.
TEST_F(AdPlacementsTest, AFullScreenAdHoldsTheGameUntilItIsClosed) {
  BuildAds();
  StartAds();
  Input::SetVirtualAxis("Horizontal", 1.0f);
  const std::function<void()> shows[] = {
      [&] { ads_->ShowInterstitial(); },
      [&] { ads_->ShowRewardedVideo([] { Clocks::setTimeScale(1.0f); }); },
      [&] { ads_->ShowRewardedInterStitial([] { Clocks::setTimeScale(1.0f); }); },
  };
  for (size_t i = 0; i < std::size(shows); ++i) {
    SCOPED_TRACE(i);
    RunFor(1.0);  // the next ad of the kind loads
    const double before = engine().gameTime();
    shows[i]();
    ASSERT_NE(ads::Testing::ShownAd(), nullptr);
    RunFor(kShow + 1.0);  // a reward is earned and handed out behind the ad
    EXPECT_EQ(engine().gameTime(), before);
    EXPECT_EQ(Input::ReadVirtualAxis("Horizontal"), 0.0f);
    ads::Testing::CloseShownAd();
    engine().Frame(kFrame);
    EXPECT_NEAR(engine().gameTime(), before + kFrame, 1e-6);
    EXPECT_EQ(Input::ReadVirtualAxis("Horizontal"), 1.0f);
  }
}

// The app-open gate: more than 30 s since it last opened, and no full-screen
// ad since the app last came back.
TEST_F(AdPlacementsTest, AppOpenShowsOnReturnAfterThirtySecondsOnly) {
  BuildAds();
  StartAds();
  auto comeBack = [&] {
    engine().SetPaused(true);
    engine().SetPaused(false);
  };
  RunFor(30.0);  // 31 s since the placement started
  comeBack();
  EXPECT_TRUE(ads_->AdsNotifierPanel->ownActive());
  EXPECT_EQ(ads::Testing::ShownAd(), nullptr);  // 0.1 s of real time first
  RunFor(0.15);
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);
  EXPECT_EQ(ShownKind(), ads::FullScreenKind::AppOpen);
  ads::Testing::CloseShownAd();
  engine().Frame(kFrame);
  EXPECT_FALSE(ads_->AdsNotifierPanel->ownActive());
  EXPECT_TRUE(ads_->isBannerShown());  // the top banner comes back after it

  RunFor(10.0);
  comeBack();
  RunFor(0.2);
  EXPECT_EQ(ads::Testing::ShownAd(), nullptr);

  ads_->ShowRewardedVideo([] {});
  ads::Testing::CloseShownAd();
  RunFor(31.0);
  comeBack();
  RunFor(0.2);
  EXPECT_EQ(ads::Testing::ShownAd(), nullptr);
  EXPECT_FALSE(ads_->AdShown);
}

TEST_F(AdPlacementsTest, TopBannerShowsOnceAndAnEarlyHideIsIgnored) {
  BuildAds();
  ads_->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);  // before the kit started: allowed
  ads_->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
  RunFor(0.3);
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 1);
  EXPECT_EQ(Requests("banner-a"), 1);

  ads_->HideBanner();  // before InitSucceded: nothing happens
  EXPECT_TRUE(ads_->isBannerShown());
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 1);
  StartAds();
  ads_->HideBanner();
  engine().Frame(kFrame);
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 0);
  ads_->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
  RunFor(0.3);
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 1);
}

TEST_F(AdPlacementsTest, ABannerHiddenWhileLoadingNeverStaysOnScreen) {
  BuildAds();
  StartAds();
  ads_->ShowRectBanner(ads::BannerPlace::BottomLeft, ads::BannerShape::Rectangle);
  EXPECT_TRUE(ads_->_rectBanner->AdLoading);
  ads_->HideRectBanner();
  RunFor(0.5);
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 0);
  EXPECT_FALSE(ads_->_rectBanner->AdLoading);

  // The same when the hide only reaches the placement's flag before the load lands.
  BannerAd* banner = ads_->_rectBanner;
  banner->ShowAd(ads::BannerPlace::BottomLeft, ads::BannerShape::Rectangle);
  banner->AdHideCalled = true;
  RunFor(0.5);
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 0);
  EXPECT_EQ(banner->AdView, nullptr);
  EXPECT_FALSE(banner->AdLoading);
}

TEST_F(AdPlacementsTest, BannerFallsBackThroughItsUnitsThenGivesUp) {
  BuildAds({"banner-a"});
  ads_->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
  RunFor(0.5);
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 1);
  EXPECT_EQ(ads_->_banner->AdCount, 1);

  ads::Testing::SetUnitFails("rect-a", true);
  StartAds();
  ads_->ShowRectBanner(ads::BannerPlace::BottomLeft, ads::BannerShape::Rectangle);
  RunFor(0.5);
  EXPECT_FALSE(ads_->_rectBanner->AdLoading);
  EXPECT_EQ(ads_->_rectBanner->AdCount, 0);
}

TEST_F(AdPlacementsTest, RewardedInterstitialHandlerOpensThePanelOrFallsBack) {
  BuildAds({"rewinter-a"});
  StartAds();
  ads_->ShowRewardedInterStitialHandler();
  EXPECT_FALSE(ads_->RewardPanel->sceneObject()->ownActive());
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);  // the interstitial instead
  EXPECT_EQ(ShownKind(), ads::FullScreenKind::Interstitial);
  ads::Testing::CloseShownAd();
  EXPECT_EQ(Requests("rewinter-a"), 2);  // and a new try

  ads::Testing::SetUnitFails("rewinter-a", false);
  ads_->isRewardedInterStitialAvailable();  // idle: starts a load
  RunFor(0.3);
  ads_->ShowRewardedInterStitialHandler();
  EXPECT_TRUE(ads_->RewardPanel->sceneObject()->ownActive());
}

TEST_F(AdPlacementsTest, ShowRequestsBeforeTheStartUpLoadsDoNothing) {
  BuildAds();
  bool rewarded = false;
  ads_->ShowInterstitial();
  ads_->ShowRewardedVideo([&] { rewarded = true; });
  ads_->ShowAppOpen();
  EXPECT_FALSE(ads_->AdShown);
  EXPECT_FALSE(ads_->NoRewardedNotifierPanel->ownActive());
  EXPECT_TRUE(ads::Testing::LoadRequests().empty());
}

TEST_F(AdPlacementsTest, ASecondManagerRemovesItselfAndTheFirstStays) {
  BuildAds();
  AdsManagerWrapper* first = ads_;
  SceneObject* copy = SceneObject::Create("AdsCopy");
  copy->Attach<AdsManagerWrapper>();
  engine().Frame(kFrame);
  EXPECT_EQ(AdsManagerWrapper::Instance, first);
  EXPECT_EQ(SceneObject::FindByName("AdsCopy", true), nullptr);
  EXPECT_TRUE(first->sceneObject()->carriedAcrossLoads());
}

}  // namespace
}  // namespace bw::test
