#pragma once
// A banner placement (the top banner and the rectangle banner each have one).
// Idle, loading or showing; a hide returns it to idle and destroys the view,
// also one that finishes loading after the hide.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/partners/ads_sdk.h"

namespace bw {

class BannerAd : public Component {
  BW_COMPONENT(BannerAd)
 public:
  std::unique_ptr<ads::BannerSlot> AdView;
  std::vector<std::string> AdUnitID;
  int AdCount = 0;
  bool AdLoading = false;
  ads::BannerShape BannerSize = ads::BannerShape::FullWidth;
  ads::BannerPlace BannerPos = ads::BannerPlace::Top;
  bool AdHideCalled = false;

  void ShowAd(ads::BannerPlace adPosition, ads::BannerShape _adSize);
  void HideAd();
  void LoadAd();
  void AdLoaded();
  void AdFailedtoLoad(const ads::AdFailure& error);

  void OnDestroyed() override;

 private:
  void DestroyView();
};

}  // namespace bw
