#pragma once
// Inside the ads kit: the per-engine state behind ads_sdk.h (timers, the
// simulated ad network, the ad on screen, the banners). Not for game code.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/partners/ads_sdk.h"

namespace bw::ads {

struct AdsKitConfig {
  double initSeconds = 0.5;
  double loadSeconds = 0.4;
  double showSeconds = 5.0;
  std::vector<std::pair<std::string, bool>> adapters{{"BridgeworksMediationAdapter", true}};
  std::set<std::string, std::less<>> failingUnits;
  std::string overlayPrefab = "ui/ad_overlay";
  std::string fullWidthPrefab = "ui/ad_banner";
  std::string standardPrefab = "ui/ad_banner";
  std::string rectanglePrefab = "ui/ad_rectangle";
};

class AdsService : public Subsystem {
 public:
  explicit AdsService(Engine& engine);
  ~AdsService() override;

  // The service of the running engine; null without one.
  static AdsService* Get();

  void BeginFrame() override;

  // Runs `fire` on the main loop after `seconds` of real time.
  void After(double seconds, std::function<void()> fire);
  // Simulated network: true when a load of `unitId` succeeds.
  bool LoadSucceeds(const std::string& unitId) const;
  void NoteLoadRequest(const std::string& unitId);

  const AdsKitConfig& config() const { return config_; }
  double now() const;

  // Full-screen overlay.
  bool OpenOverlay(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
  void OverlayClosed(SceneObject* overlay);
  FullScreenAd* shownAd() const { return shown_.get(); }
  SceneObject* overlay() const { return overlay_.get(); }

  // Banner strips: built from the prefab of `size`, placed at `position`.
  SceneObject* CreateBannerStrip(const BannerSlot& view);
  void DestroyBannerStrip(SceneObject* strip);
  int showingBanners() const { return banners_; }

  // Builds a carried root from prefab `name`; null with an error line.
  SceneObject* CloneCarried(const std::string& prefab, const std::string& name);

  bool initialized = false;
  bool initializing = false;
  std::vector<std::function<void(const StartupSummary&)>> initWaiters;
  AdsSetup requestConfiguration;
  bool consentGiven = false;
  std::map<std::string, bool, std::less<>> unitOverrides;
  std::vector<std::string> loadRequests;

 private:
  struct Timer {
    double due;
    std::function<void()> fire;
  };
  void LoadConfig();

  Engine& engine_;
  AdsKitConfig config_;
  std::vector<Timer> timers_;
  std::vector<Timer> due_;  // reused each frame
  std::shared_ptr<FullScreenAd> shown_;
  WeakRef<SceneObject> overlay_;
  int banners_ = 0;
};

}  // namespace bw::ads
