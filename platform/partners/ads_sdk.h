#pragma once
// The mobile ads kit, local and without any network. It behaves like a
// mediated ads SDK as the game sees one: initialisation completes after a
// short delay and reports its mediation adapters; loads succeed or fail per
// ad unit identifier; a shown full-screen ad is an overlay above everything
// with a countdown and a close button (a rewarded kind pays out only when
// its countdown ran out before the player closed it); banners show as a strip
// at the top or a rectangle at the bottom left while loaded and not destroyed.
//
// Every callback runs on the main loop, between frames' input and updates.
// The kit's timings run on real time, so ads load and count down while the
// game is paused.
// While a full-screen ad is on screen the engine holds the game
// (Engine::gameHeld): game time, the game's sounds and the player's axes
// and keys stand still until the ad is closed.
//
// Behaviour comes from content/config/ads_sdk.json:
//   { "initSeconds": 0.5, "loadSeconds": 0.4, "showSeconds": 5,
//     "adapters": [ { "name": "Bridgeworks Mediation", "ready": true } ],
//     "failingUnits": [ UNIT_ID... ],
//     "overlayPrefab": "ui/ad_overlay",
//     "bannerPrefabs": { "FullWidth": "ui/ad_banner", "Rectangle": "ui/ad_rectangle" } }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace bw::ads {

// ---- initialisation -------------------------------------------------------------

enum class AdapterReadiness { NotReady, Ready };

struct AdapterStartup {
  AdapterReadiness state = AdapterReadiness::NotReady;
  std::string description;
};

struct StartupSummary {
  std::map<std::string, AdapterStartup> adapters;  // by adapter class name
  const std::map<std::string, AdapterStartup>& adapterStartups() const { return adapters; }
};

struct AdsSetup {
  std::vector<std::string> testDevices;
};

class AdsKit {
 public:
  // Starts the kit; `onComplete` runs once initialisation has finished.
  // Repeated calls each get their own completion.
  static void Initialize(std::function<void(const StartupSummary&)> onComplete);
  static bool initialized();
  static void Configure(const AdsSetup& configuration);
  static AdsSetup CurrentSetup();
};

// The mediation adapter's consent switch.
namespace Mediation {
void MarkUserConsent(bool consent);
bool userConsent();
}  // namespace Mediation

// ---- requests and results -------------------------------------------------------------

struct AdQuery {
  bool nonPersonalizedAds = false;
};

struct AdFailure {
  std::string message;
  const std::string& text() const { return message; }
};

struct Reward {
  std::string kind = "reward";
  double amount = 1.0;
};

enum class ScreenOrientation { Portrait, Landscape };

BW_DECLARE_ENUM(FullScreenKind, (Interstitial, 0), (Rewarded, 1), (RewardedInterstitial, 2), (AppOpen, 3))

// ---- full-screen ads ---------------------------------------------------------------------

// A loaded full-screen ad. It can be shown once; the kit keeps it alive
// while its overlay is on screen.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenKind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }
  bool shown() const { return shown_; }

  // Raised on the main loop.
  std::function<void()> onOpened;
  std::function<void()> onClosed;

 protected:
  FullScreenAd(FullScreenKind kind, std::string unitId) : kind_(kind), unitId_(std::move(unitId)) {}
  // Puts the overlay up; `onReward` (rewarded kinds) runs when the countdown
  // finishes before the player closes the ad.
  void ShowOverlay(std::function<void(const Reward&)> onReward);

 private:
  friend class AdsService;
  void ReportClosed();
  FullScreenKind kind_;
  std::string unitId_;
  bool shown_ = false;
};

template <class Ad>
using LoadCallback = std::function<void(std::shared_ptr<Ad> ad, const AdFailure* error)>;

class LoadedInterstitial : public FullScreenAd {
 public:
  static void Load(const std::string& unitId, const AdQuery& request, LoadCallback<LoadedInterstitial> done);
  void Show() { ShowOverlay({}); }
  explicit LoadedInterstitial(std::string unitId) : FullScreenAd(FullScreenKind::Interstitial, std::move(unitId)) {}
};

class LoadedRewarded : public FullScreenAd {
 public:
  static void Load(const std::string& unitId, const AdQuery& request, LoadCallback<LoadedRewarded> done);
  void Show(std::function<void(const Reward&)> onEarned) { ShowOverlay(std::move(onEarned)); }
  explicit LoadedRewarded(std::string unitId) : FullScreenAd(FullScreenKind::Rewarded, std::move(unitId)) {}
};

class LoadedRewardedInterstitial : public FullScreenAd {
 public:
  static void Load(const std::string& unitId, const AdQuery& request, LoadCallback<LoadedRewardedInterstitial> done);
  void Show(std::function<void(const Reward&)> onEarned) { ShowOverlay(std::move(onEarned)); }
  explicit LoadedRewardedInterstitial(std::string unitId)
      : FullScreenAd(FullScreenKind::RewardedInterstitial, std::move(unitId)) {}
};

class LoadedAppOpen : public FullScreenAd {
 public:
  static void Load(const std::string& unitId, ScreenOrientation orientation, const AdQuery& request,
                   LoadCallback<LoadedAppOpen> done);
  void Show() { ShowOverlay({}); }
  explicit LoadedAppOpen(std::string unitId) : FullScreenAd(FullScreenKind::AppOpen, std::move(unitId)) {}
};

// ---- banners ---------------------------------------------------------------------------------

BW_DECLARE_ENUM(BannerPlace, (Top, 0), (Bottom, 1), (TopLeft, 2), (TopRight, 3), (BottomLeft, 4),
    (BottomRight, 5), (Center, 6))

BW_DECLARE_ENUM(BannerShape, (Standard, 0), (FullWidth, 1), (Rectangle, 2))

// A banner slot. LoadAd fetches a banner; once loaded it stays on screen
// until Destroy (or the view's destruction).
class BannerSlot {
 public:
  BannerSlot(std::string unitId, BannerShape size, BannerPlace position);
  ~BannerSlot();
  BannerSlot(const BannerSlot&) = delete;
  BannerSlot& operator=(const BannerSlot&) = delete;

  std::function<void()> onLoaded;
  std::function<void(const AdFailure&)> onLoadFailed;

  void LoadAd(const AdQuery& request);
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  BannerShape size() const { return size_; }
  BannerPlace position() const { return position_; }
  bool loading() const { return loading_; }
  bool showing() const;
  bool destroyed() const { return destroyed_; }

 private:
  void Finish(bool success);
  std::string unitId_;
  BannerShape size_;
  BannerPlace position_;
  bool loading_ = false;
  bool destroyed_ = false;
  WeakRef<SceneObject> strip_;  // the banner on screen, a carried root
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- for tests and tools ------------------------------------------------------------------

namespace Testing {
// Overrides content/config/ads_sdk.json for one unit.
void SetUnitFails(const std::string& unitId, bool fails);
// Every load request so far, in order (unit identifiers).
const std::vector<std::string>& LoadRequests();
// The full-screen ad on screen, or null.
FullScreenAd* ShownAd();
// Ends the shown ad as if the player pressed its close button.
bool CloseShownAd();
// Banners on screen.
int ShowingBannerCount();
}  // namespace Testing

}  // namespace bw::ads
