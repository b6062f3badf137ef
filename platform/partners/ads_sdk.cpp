/*
 * Simulates an ad network and puts its ads on screen. AdsService holds the shared state: config,
 * timers, the ad on screen and the banner count. Initialisation and loads become timers that
 * BeginFrame fires, so their callbacks never run inside the request. A loaded full-screen ad goes
 * through ShowOverlay and OpenOverlay to an AdOverlay, whose Close comes back to OverlayClosed. A
 * BannerSlot has the service build and destroy its strip.
 */
#include "platform/partners/ads_sdk.h"

#include <algorithm>

#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/outside_file.h"
#include "platform/core/scene_file.h"
#include "platform/partners/ads_banner_strip.h"
#include "platform/partners/ads_overlay.h"
#include "platform/partners/ads_service.h"

namespace bw::ads {

// ---- the service ---------------------------------------------------------------------------------

BW_REGISTER_SUBSYSTEM("ads", AdsService)

AdsService::AdsService(Engine& engine) : engine_(engine) {
  timers_.reserve(16);
  due_.reserve(16);
  LoadConfig();
}

AdsService::~AdsService() = default;

AdsService* AdsService::Get() {
  Engine* engine = Engine::Current();
  return engine ? engine->subsystemIn<AdsService>(FrameSlot("ads")) : nullptr;
}

double AdsService::now() const { return engine_.realTime(); }

// Fills a local config and installs it at the very end, so a file refused halfway leaves the
// built-in defaults whole. An absent key keeps its default.
void AdsService::LoadConfig() {
  const std::string file = engine_.options().contentDir + "/config/ads_sdk.json";
  std::string text, error;
  bool missing = false;
  if (!ReadOutsideFile(file, FileKind::content, text, error, &missing)) {
    if (!missing) engine_.RefuseContent(error);
    return;  // defaults: every unit fills
  }
  Json doc;
  if (!ParseJson(text, file, doc, error)) return engine_.RefuseContent(error);
  auto fail = [&](const std::string& why) { engine_.RefuseContent(file + ": " + why); };
  if (!doc.is_object()) return fail("not a JSON object");
  AdsKitConfig c;
  auto seconds = [&](const char* key, double& out) {
    if (!doc.contains(key)) return true;
    if (!doc[key].is_number() || doc[key].get<double>() < 0) return false;
    out = doc[key].get<double>();
    return true;
  };
  if (!seconds("initSeconds", c.initSeconds) || !seconds("loadSeconds", c.loadSeconds) ||
      !seconds("showSeconds", c.showSeconds))
    return fail("initSeconds, loadSeconds and showSeconds are seconds (>= 0)");
  if (doc.contains("adapters")) {
    if (!doc["adapters"].is_array()) return fail("adapters: expected an array");
    // A list in the file replaces the built-in adapter rather than adding to it, so an empty array
    // reports no adapters.
    c.adapters.clear();
    for (const Json& a : doc["adapters"]) {
      if (!a.is_object() || !a.contains("name") || !a["name"].is_string())
        return fail("adapters: each needs a \"name\"");
      if (a.contains("ready") && !a["ready"].is_boolean()) return fail("adapters: ready: expected bool");
      c.adapters.emplace_back(a["name"].get<std::string>(), a.value("ready", true));
    }
  }
  if (doc.contains("failingUnits")) {
    if (!doc["failingUnits"].is_array()) return fail("failingUnits: expected an array of unit ids");
    for (const Json& u : doc["failingUnits"]) {
      if (!u.is_string()) return fail("failingUnits: expected an array of unit ids");
      c.failingUnits.insert(u.get<std::string>());
    }
  }
  auto prefab = [&](const Json& parent, const char* key, std::string& out) {
    if (!parent.contains(key)) return true;
    if (!parent[key].is_string()) return false;
    out = parent[key].get<std::string>();
    return true;
  };
  if (!prefab(doc, "overlayPrefab", c.overlayPrefab)) return fail("overlayPrefab: expected a prefab name");
  if (doc.contains("bannerPrefabs")) {
    const Json& b = doc["bannerPrefabs"];
    if (!b.is_object() || !prefab(b, "FullWidth", c.fullWidthPrefab) || !prefab(b, "Standard", c.standardPrefab) ||
        !prefab(b, "Rectangle", c.rectanglePrefab))
      return fail("bannerPrefabs: expected prefab names by banner size");
  }
  config_ = std::move(c);
}

// Stores an absolute due time: at clock 10.0 a wait of 0.4 is due at 10.4, and the first frame
// from then on fires it. Even a wait of 0 is left to BeginFrame.
void AdsService::After(double seconds, std::function<void()> fire) {
  timers_.push_back({now() + seconds, std::move(fire)});
}

void AdsService::BeginFrame() {
  if (timers_.empty()) return;
  // The small margin lets a timer fire whose sum was rounded a hair above the frame's time,
  // instead of waiting one more frame.
  const double t = now() + 1e-9;
  // Take the due timers out first: what they run may start new ones.
  for (size_t i = 0; i < timers_.size();) {
    if (timers_[i].due <= t) {
      due_.push_back(std::move(timers_[i]));
      // The next timer slides into index i, so i stays put. Erasing this way keeps the starting
      // order, which is also the order in which timers due in the same frame fire.
      timers_.erase(timers_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // New timers go to timers_, so due_ does not change during this loop; a zero wait started here
  // fires next frame.
  for (Timer& timer : due_) timer.fire();
  due_.clear();
}

// An empty id fails whatever else is set; then an override for the unit wins; then the config's
// list decides. Overrides store `fails`, hence the negation: an override of false makes a unit
// listed in failingUnits load.
bool AdsService::LoadSucceeds(const std::string& unitId) const {
  if (unitId.empty()) return false;
  if (auto it = unitOverrides.find(unitId); it != unitOverrides.end()) return !it->second;
  return config_.failingUnits.find(unitId) == config_.failingUnits.end();
}

void AdsService::NoteLoadRequest(const std::string& unitId) { loadRequests.push_back(unitId); }

// Wraps the prefab in a one-object scene document so that SceneBuilder can make it, then attaches
// the result as a root that outlives scene loads. It stays until someone destroys it.
SceneObject* AdsService::CloneCarried(const std::string& prefab, const std::string& name) {
  const Json doc = {{"objects", Json::array({{{"name", name}, {"prefab", prefab}}})}};
  std::vector<std::unique_ptr<SceneObject>> roots;
  std::string error;
  SceneBuilder builder(engine_.options().contentDir);
  // One root alone is attached below, so any other count is an error too.
  if (!builder.BuildDocument(doc, "ads kit prefab " + prefab, roots, error) || roots.size() != 1) {
    Log::Error("ads: " + (error.empty() ? "prefab " + prefab + " gave no object" : error));
    return nullptr;
  }
  SceneObject* root = engine_.AttachTree(std::move(roots[0]), nullptr);
  SceneObject::KeepAcrossSceneLoads(root);
  return root;
}

// Each failure returns before shown_ and the hold are set, so the game keeps running and a later
// ad can still open.
bool AdsService::OpenOverlay(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
  if (shown_) {
    Log::Error("ads: an ad is already on screen; " + ad->unitId() + " is not shown");
    return false;
  }
  SceneObject* root = CloneCarried(config_.overlayPrefab, "AdOverlay");
  AdOverlay* overlay = root ? root->FindComponent<AdOverlay>() : nullptr;
  if (!overlay) {
    if (root) {
      Log::Error("ads: prefab " + config_.overlayPrefab + " has no AdOverlay");
      SceneObject::Destroy(root);
    }
    return false;
  }
  shown_ = ad;
  overlay_.reset(root);
  // A full-screen ad covers the game: its time, sounds and input stand
  // still until the ad is closed, as when a phone puts the game behind it.
  engine_.setGameHeld(true);
  // Comes after the state is set, because with showSeconds 0 Begin pays the reward at once and the
  // callback must find the ad registered.
  overlay->Begin(*ad, config_.showSeconds, std::move(onReward));
  Log::Debug("ads: showing " + std::string(*EnumInfoOf<FullScreenKind>().NameOf(static_cast<int>(ad->kind()))) +
             " ad " + ad->unitId());
  return true;
}

void AdsService::OverlayClosed(SceneObject* overlay) {
  // Ignores a close from any object but the current overlay, so a repeated close reports nothing.
  if (overlay_.get() != overlay) return;
  // The local pointer keeps the ad alive through ReportClosed, as shown_ may be its last owner.
  // Clearing shown_ and lifting the hold come first so that onClosed can show another ad:
  // otherwise OpenOverlay would refuse it, or a late release would let the game run beneath it.
  std::shared_ptr<FullScreenAd> ad = std::move(shown_);
  overlay_.reset(nullptr);
  SceneObject::Destroy(overlay);
  engine_.setGameHeld(false);
  if (ad) ad->ReportClosed();
}

SceneObject* AdsService::CreateBannerStrip(const BannerSlot& view) {
  const std::string& prefab = view.size() == BannerShape::Rectangle ? config_.rectanglePrefab
                              : view.size() == BannerShape::FullWidth   ? config_.fullWidthPrefab
                                                                     : config_.standardPrefab;
  SceneObject* root = CloneCarried(prefab, "AdBanner");
  if (!root) return nullptr;
  if (auto* strip = root->FindComponent<AdBannerStrip>()) strip->Place(view.position(), view.unitId());
  ++banners_;
  return root;
}

void AdsService::DestroyBannerStrip(SceneObject* strip) {
  if (!strip) return;
  --banners_;
  SceneObject::Destroy(strip);
}

// ---- initialisation ------------------------------------------------------------------------------

void AdsKit::Initialize(std::function<void(const StartupSummary&)> onComplete) {
  AdsService* s = AdsService::Get();
  if (!s) return;
  if (onComplete) s->initWaiters.push_back(std::move(onComplete));
  if (s->initializing) return;  // the running initialisation answers every waiter
  s->initializing = true;
  // Once initialised, a repeated call waits 0 seconds but is still answered from BeginFrame, not
  // from inside the call.
  s->After(s->initialized ? 0.0 : s->config().initSeconds, [s] {
    s->initializing = false;
    s->initialized = true;
    StartupSummary status;
    for (const auto& [name, ready] : s->config().adapters)
      status.adapters[name] = {ready ? AdapterReadiness::Ready : AdapterReadiness::NotReady,
                               ready ? "Ready" : "Adapter not available"};
    // The list is emptied and `initializing` cleared before the calls, so a waiter that calls
    // Initialize again starts a new round rather than changing the list being walked.
    auto waiters = std::move(s->initWaiters);
    s->initWaiters.clear();
    for (auto& w : waiters) w(status);
  });
}

bool AdsKit::initialized() {
  AdsService* s = AdsService::Get();
  return s && s->initialized;
}

void AdsKit::Configure(const AdsSetup& configuration) {
  if (AdsService* s = AdsService::Get()) s->requestConfiguration = configuration;
}

AdsSetup AdsKit::CurrentSetup() {
  AdsService* s = AdsService::Get();
  return s ? s->requestConfiguration : AdsSetup{};
}

void Mediation::MarkUserConsent(bool consent) {
  if (AdsService* s = AdsService::Get()) s->consentGiven = consent;
}

bool Mediation::userConsent() {
  AdsService* s = AdsService::Get();
  return s && s->consentGiven;
}

// ---- full-screen ads -----------------------------------------------------------------------------

namespace {
// Without a service or a callback nothing is recorded or started. Otherwise `done` gets either an
// ad and a null error, or a null ad and an error.
template <class Ad>
void LoadFullScreen(const std::string& unitId, LoadCallback<Ad> done) {
  AdsService* s = AdsService::Get();
  if (!s || !done) return;
  s->NoteLoadRequest(unitId);
  s->After(s->config().loadSeconds, [s, unitId, done = std::move(done)] {
    // Decided when the timer fires, so an override set during the wait still counts.
    if (s->LoadSucceeds(unitId)) {
      done(std::make_shared<Ad>(unitId), nullptr);
    } else {
      // Lives just for the call, so the callback must copy the message to keep it.
      const AdFailure error{unitId.empty() ? "Invalid ad unit id." : "No fill."};
      done(nullptr, &error);
    }
  });
}
}  // namespace

void LoadedInterstitial::Load(const std::string& unitId, const AdQuery&, LoadCallback<LoadedInterstitial> done) {
  LoadFullScreen<LoadedInterstitial>(unitId, std::move(done));
}
void LoadedRewarded::Load(const std::string& unitId, const AdQuery&, LoadCallback<LoadedRewarded> done) {
  LoadFullScreen<LoadedRewarded>(unitId, std::move(done));
}
void LoadedRewardedInterstitial::Load(const std::string& unitId, const AdQuery&,
                                  LoadCallback<LoadedRewardedInterstitial> done) {
  LoadFullScreen<LoadedRewardedInterstitial>(unitId, std::move(done));
}
void LoadedAppOpen::Load(const std::string& unitId, ScreenOrientation, const AdQuery&, LoadCallback<LoadedAppOpen> done) {
  LoadFullScreen<LoadedAppOpen>(unitId, std::move(done));
}

void FullScreenAd::ShowOverlay(std::function<void(const Reward&)> onReward) {
  AdsService* s = AdsService::Get();
  if (!s) return;
  if (shown_) {
    Log::Error("ads: " + unitId_ + " was shown already; an ad shows once");
    return;
  }
  // The service shares ownership while the overlay is up, so the game may drop its own pointer. A
  // refused open leaves shown_ false, and the ad can be shown later.
  if (!s->OpenOverlay(shared_from_this(), std::move(onReward))) return;
  shown_ = true;
  if (onOpened) onOpened();
}

void FullScreenAd::ReportClosed() {
  if (onClosed) onClosed();
}

// ---- banners ----------------------------------------------------------------------------------------

BannerSlot::BannerSlot(std::string unitId, BannerShape size, BannerPlace position)
    : unitId_(std::move(unitId)), size_(size), position_(position) {}

BannerSlot::~BannerSlot() { Destroy(); }

bool BannerSlot::showing() const { return static_cast<bool>(strip_); }

void BannerSlot::LoadAd(const AdQuery&) {
  AdsService* s = AdsService::Get();
  if (!s || destroyed_) return;
  s->NoteLoadRequest(unitId_);
  loading_ = true;
  // The timer holds a raw `this`, which may be gone when it fires. Destroy, which the destructor
  // also calls, drops the one strong reference, and this weak pointer then reads as expired.
  std::weak_ptr<bool> alive = alive_;
  s->After(s->config().loadSeconds, [this, s, alive] {
    if (alive.expired()) return;  // destroyed while loading: nothing reports
    Finish(s->LoadSucceeds(unitId_));
  });
}

// A failed load leaves a strip from an earlier load on screen.
void BannerSlot::Finish(bool success) {
  AdsService* s = AdsService::Get();
  loading_ = false;
  // The listener may destroy this view: call a copy, and touch nothing after it.
  if (success) {
    if (s && strip_) s->DestroyBannerStrip(strip_.get());  // a newer banner replaces the one on screen
    strip_.reset(s ? s->CreateBannerStrip(*this) : nullptr);
    if (auto loaded = onLoaded) loaded();
  } else if (auto failed = onLoadFailed) {
    failed(AdFailure{"No fill."});
  }
}

// Repeated calls return at once, so the strip is counted down once. This is final: LoadAd does
// nothing afterwards.
void BannerSlot::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  loading_ = false;
  alive_.reset();
  if (AdsService* s = AdsService::Get(); s && strip_) s->DestroyBannerStrip(strip_.get());
  strip_.reset(nullptr);
}

// ---- testing ---------------------------------------------------------------------------------------------

void Testing::SetUnitFails(const std::string& unitId, bool fails) {
  if (AdsService* s = AdsService::Get()) s->unitOverrides[unitId] = fails;
}

// The static empty list gives the reference a target when there is no service; otherwise it refers
// to the live list, which grows with later loads.
const std::vector<std::string>& Testing::LoadRequests() {
  static const std::vector<std::string> none;
  AdsService* s = AdsService::Get();
  return s ? s->loadRequests : none;
}

FullScreenAd* Testing::ShownAd() {
  AdsService* s = AdsService::Get();
  return s ? s->shownAd() : nullptr;
}

// Goes through the overlay's own Close, so removal and onClosed run as for the player, and no
// reward is paid before the countdown ends. False means no overlay was found.
bool Testing::CloseShownAd() {
  AdsService* s = AdsService::Get();
  SceneObject* overlay = s ? s->overlay() : nullptr;
  AdOverlay* o = overlay ? overlay->FindComponent<AdOverlay>() : nullptr;
  if (!o) return false;
  o->Close();
  return true;
}

int Testing::ShowingBannerCount() {
  AdsService* s = AdsService::Get();
  return s ? s->showingBanners() : 0;
}

}  // namespace bw::ads
