#pragma once
// An ad manager with all its placements and panels, built in code over the
// flow fixture (fast kit timings; the first two interstitial units fail).
#include "platform/partners/ads_sdk.h"
#include "services/ads_manager_wrapper.h"
#include "services/app_open.h"
#include "services/banner_ad.h"
#include "services/interstitial.h"
#include "services/rewarded.h"
#include "services/rewarded_inter_panel.h"
#include "services/rewarded_interstitial.h"
#include "services/unlock_character_panel.h"
#include "tests/flow/game_test.h"

namespace bw::test {

class AdsTest : public GameTest {
 protected:
  static constexpr double kLoad = 0.1;  // the fixture kit's load time
  static constexpr double kShow = 2.0;  // and countdown

  // Builds the manager; `fails` are unit ids that fail on top of the fixture's.
  void BuildAds(std::initializer_list<const char*> fails = {}) {
    for (const char* unit : fails) ads::Testing::SetUnitFails(unit, true);
    SceneObject* root = SceneObject::Create("Ads");
    root->SetActive(false);
    ads_ = root->Attach<AdsManagerWrapper>();
    ads_->_inter = Child<Interstitial>("Interstitial");
    ads_->_rewarded = Child<Rewarded>("Rewarded");
    ads_->_rewardInter = Child<RewardedInterstitial>("RewardedInterstitial");
    ads_->_appOpen = Child<AppOpen>("AppOpen");
    ads_->_banner = Child<BannerAd>("TopBanner");
    ads_->_rectBanner = Child<BannerAd>("RectBanner");
    ads_->RewardPanel = Child<RewardedInterPanel>("RewardPanel");
    ads_->UnlockPanel = Child<UnlockCharacterPanel>("UnlockPanel");
    ads_->RewardPanel->sceneObject()->SetActive(false);
    ads_->UnlockPanel->sceneObject()->SetActive(false);
    ads_->NoRewardedNotifierPanel = SceneObject::Create("NoVideo", root);
    ads_->AdsNotifierPanel = SceneObject::Create("AdNotice", root);
    ads_->NoRewardedNotifierPanel->SetActive(false);
    ads_->AdsNotifierPanel->SetActive(false);
    root->SetActive(true);
  }
  // initialize() and the start-up loads, finished.
  void StartAds() {
    ads_->initialize(false);
    RunFor(1.0);
    ASSERT_TRUE(ads_->InitSucceded);
  }
  int Requests(const std::string& unit) const {
    int n = 0;
    for (const std::string& u : ads::Testing::LoadRequests()) n += u == unit;
    return n;
  }
  ads::FullScreenKind ShownKind() const { return ads::Testing::ShownAd()->kind(); }

  template <class T>
  T* Child(const char* name) {
    return SceneObject::Create(name, ads_->sceneObject())->Attach<T>();
  }

  AdsManagerWrapper* ads_ = nullptr;
};

}  // namespace bw::test
