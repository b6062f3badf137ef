#pragma once
// The app-open placement: shown by the splash once per start, and when the
// player comes back to the app after more than 30 s without a full-screen ad
// in between.
#include <memory>

#include "services/full_screen_placement.h"
#include "services/utc_clock.h"

namespace bw {

class AppOpen : public FullScreenPlacement {
  BW_COMPONENT(AppOpen)
 public:
  static constexpr double kResumeGapSeconds = 30.0;

  std::shared_ptr<ads::LoadedAppOpen> AdView;
  // When the resume gate last opened (UTC).
  static UtcClock::time_point Time1ForAds;

  void LoadAd() override;
  bool IsAdAvailable() override { return AdView != nullptr; }
  void ShowAd();

  void setTime1ForAds();
  bool isDealayCompleteForAds();
  void ShowBannerOnClose();

  void OnFirstFrame() override;
  void OnAppPause(bool paused) override;

 private:
  Routine ShowDelayedAd();
  Routine LoadAfter(double gameSeconds);
  void OnLoaded(unsigned generation, std::shared_ptr<ads::LoadedAppOpen> ad);
};

}  // namespace bw
