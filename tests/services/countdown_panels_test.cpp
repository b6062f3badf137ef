// The screens that ask for ads: the two countdown panels, AdShower, Filler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "services/ad_shower.h"
#include "services/filler.h"
#include "tests/services/ads_test.h"

namespace bw::test {
namespace {

// Drives the screens that lead to ads and checks what the ads kit ends up showing. Every test
// starts with the ads manager initialised and its start-up loads finished, so a request can be met
// at once. Activating a panel starts its countdown, and the label text is followed frame by frame
// in real time, because game time may be stopped meanwhile. The last tests apply the same open and
// close pattern to the banner swap and the fill bar.
class CountdownPanelsTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Boot();
    BuildAds();
    StartAds();
    // The labels have to be assigned before a panel first opens, as its countdown writes to them.
    rewardText_ = MakeWith<Text>("RewardCount", ads_->RewardPanel->sceneObject());
    unlockText_ = MakeWith<Text>("UnlockMessage", ads_->UnlockPanel->sceneObject());
    ads_->RewardPanel->msg = rewardText_;
    ads_->UnlockPanel->msg = unlockText_;
  }
  // The texts a label shows over `seconds`, each once, in order.
  std::vector<std::string> Watch(Text* label, double seconds) {
    // Starts with the text already showing and adds one only when it differs from the last, so
    // many frames of "5" give a single entry.
    std::vector<std::string> seen{label->text};
    // The tiny margin keeps rounding in the summed frame times from adding one frame too many.
    const double end = engine().realTime() + seconds - 1e-9;
    while (engine().realTime() < end) {
      engine().Frame(kFrame);
      if (label->text != seen.back()) seen.push_back(label->text);
    }
    return seen;
  }
  Text* rewardText_ = nullptr;
  Text* unlockText_ = nullptr;
};

TEST_F(CountdownPanelsTest, RewardPanelPausesForFiveRealSecondsThenAsksForTheAd) {
  SceneObject* panel = ads_->RewardPanel->sceneObject();
  panel->SetActive(true);
  EXPECT_EQ(Clocks::timeScale(), 0.0f);
  const double opened = engine().realTime();
  EXPECT_EQ(Watch(rewardText_, 4.9), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_TRUE(panel->ownActive());
  // Brings the total to about 5.05 s, just past the end of the count.
  RunFor(0.15);
  EXPECT_FALSE(panel->ownActive());
  EXPECT_NEAR(engine().realTime() - opened, 5.0, 0.2);
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);
  EXPECT_EQ(ShownKind(), ads::FullScreenKind::RewardedInterstitial);
  // The pause belongs to the panel, not to the ad: time runs again although the ad is still up.
  EXPECT_EQ(Clocks::timeScale(), 1.0f);
  EXPECT_EQ(ads_->RewardPanel->secondsLeft(), 5);
}

TEST_F(CountdownPanelsTest, NoThanksAtThreeShowsAnInterstitialAndUnpauses) {
  SceneObject* panel = ads_->RewardPanel->sceneObject();
  panel->SetActive(true);
  // The count starts at 5 and drops at 1 s and 2 s, so 2.1 s leaves it at 3.
  RunFor(2.1);
  EXPECT_EQ(rewardText_->text, "3");
  ads_->RewardPanel->Nothanks();
  EXPECT_FALSE(panel->ownActive());
  EXPECT_EQ(Clocks::timeScale(), 1.0f);
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);
  EXPECT_EQ(ShownKind(), ads::FullScreenKind::Interstitial);
  ads::Testing::CloseShownAd();
  panel->SetActive(true);
  // Back at 5 rather than 3: declining resets the count for the next opening.
  EXPECT_EQ(rewardText_->text, "5");
}

TEST_F(CountdownPanelsTest, UnlockPanelCountsInRealTimeWhilePausedThenAsksForTheVideo) {
  int rewards = 0;
  // Game time is stopped beforehand, so a countdown running on game time would never leave 5.
  Clocks::setTimeScale(0.0f);
  ads_->ShowRewardedHandler([&] { ++rewards; });
  SceneObject* panel = ads_->UnlockPanel->sceneObject();
  ASSERT_TRUE(panel->ownActive());
  EXPECT_EQ(Watch(unlockText_, 4.9),
            (std::vector<std::string>{"Ads Starting in 5 sec", "Ads Starting in 4 sec", "Ads Starting in 3 sec",
                                      "Ads Starting in 2 sec", "Ads Starting in 1 sec"}));
  RunFor(0.15);
  EXPECT_FALSE(panel->ownActive());
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);
  EXPECT_EQ(ShownKind(), ads::FullScreenKind::Rewarded);
  // Lets the ad's own countdown of 2 s run out, which is when the reward callback is due, exactly
  // once.
  RunFor(kShow + 0.1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Clocks::timeScale(), 0.0f);  // this panel leaves the time scale alone
}

TEST_F(CountdownPanelsTest, UnlockPanelRefusedShowsNothingAndStartsOverAtFive) {
  SceneObject* panel = ads_->UnlockPanel->sceneObject();
  panel->SetActive(true);
  RunFor(2.1);
  ads_->UnlockPanel->Nothanks();
  EXPECT_FALSE(panel->ownActive());
  // Longer than the 3 s that were left, so a countdown still running after the refusal would have
  // brought up an ad by now.
  RunFor(5.0);
  EXPECT_EQ(ads::Testing::ShownAd(), nullptr);
  panel->SetActive(true);
  EXPECT_EQ(unlockText_->text, "Ads Starting in 5 sec");

  // Closed any other way, it goes on where it stopped.
  RunFor(2.1);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(unlockText_->text, "Ads Starting in 3 sec");
}

TEST_F(CountdownPanelsTest, AdShowerSwapsTheBannersWhileItsScreenIsOpen) {
  ads_->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
  RunFor(0.3);
  SceneObject* screen = SceneObject::Create("LevelComplete");
  screen->SetActive(false);
  auto* shower = screen->Attach<AdShower>();
  // Set while the screen is inactive, because the swap is set off by activation.
  shower->ShowBanner = shower->ShowRectBanner = shower->ShowIntestitial = true;
  screen->SetActive(true);
  // The requests come about half a second after opening: nothing at 0.45 s, everything by 0.55 s.
  RunFor(0.45);
  EXPECT_EQ(ads::Testing::ShownAd(), nullptr);
  RunFor(0.1);
  EXPECT_FALSE(ads_->isBannerShown());
  EXPECT_TRUE(ads_->_rectBanner->AdLoading);
  ASSERT_NE(ads::Testing::ShownAd(), nullptr);
  EXPECT_EQ(ShownKind(), ads::FullScreenKind::Interstitial);
  ads::Testing::CloseShownAd();
  RunFor(0.3);
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 1);  // the rectangle only

  screen->SetActive(false);
  // Closing the screen undoes the swap at once, but the top banner needs a moment before it is
  // showing again.
  EXPECT_FALSE(ads_->_rectBanner->AdLoading);
  EXPECT_TRUE(ads_->isBannerShown());
  RunFor(0.3);
  EXPECT_EQ(ads::Testing::ShowingBannerCount(), 1);  // the top one again
  EXPECT_TRUE(ads_->_banner->AdView && ads_->_banner->AdView->showing());
}

TEST_F(CountdownPanelsTest, FillerEmptiesItsBarEachTimeItShows) {
  SceneObject* bar = SceneObject::Create("Bar");
  SceneObject* holder = SceneObject::Create("Holder");
  holder->SetActive(false);
  holder->Attach<Filler>()->FillBar = bar;
  // Two rounds show that the bar is reset on each activation, not just the first; the y and z
  // scales return to 1 as well.
  for (int i = 0; i < 2; ++i) {
    bar->setLocalScale({0.7f, 2.0f, 3.0f});
    holder->SetActive(true);
    EXPECT_EQ(bar->localScale(), Vec3(0.0f, 1.0f, 1.0f));
    holder->SetActive(false);
  }
}

}  // namespace
}  // namespace bw::test
