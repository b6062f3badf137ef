/*
 * Counts a full-screen ad down in real time and pays its reward at zero. Begin is called once,
 * then OnFrame runs the countdown until Finish, after which the overlay stays up until Close hands
 * it to AdsService for removal.
 */
#include "platform/partners/ads_overlay.h"

#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/partners/ads_service.h"
#include "platform/ui/text.h"

namespace bw {

BW_REGISTER_COMPONENT(AdOverlay)

void AdOverlay::Describe(TypeBuilder<AdOverlay>& r) {
  r.field("titleText", &AdOverlay::titleText);
  r.field("countdownText", &AdOverlay::countdownText);
  r.field("kind", &AdOverlay::kind);
  r.field("remaining", &AdOverlay::remaining);
  r.field("rewardGiven", &AdOverlay::rewardGiven);
  r.op("Close", &AdOverlay::Close);
}

namespace {
bool IsRewardedKind(ads::FullScreenKind kind) {
  return kind == ads::FullScreenKind::Rewarded || kind == ads::FullScreenKind::RewardedInterstitial;
}
const char* Title(ads::FullScreenKind kind) {
  switch (kind) {
    case ads::FullScreenKind::Interstitial: return "Test Ad: Interstitial";
    case ads::FullScreenKind::Rewarded: return "Test Ad: Rewarded Video";
    case ads::FullScreenKind::RewardedInterstitial: return "Test Ad: Rewarded Interstitial";
    case ads::FullScreenKind::AppOpen: return "Test Ad: App Open";
  }
  return "Test Ad";
}
}  // namespace

// With `seconds` at 0 or below the ad finishes here, so the reward callback runs inside this call.
void AdOverlay::Begin(const ads::FullScreenAd& ad, double seconds, std::function<void(const ads::Reward&)> onReward) {
  kind = ad.kind();
  remaining = static_cast<float>(seconds);
  onReward_ = std::move(onReward);
  if (titleText) titleText->text = Title(kind);
  if (remaining <= 0.0f) Finish();
  else ShowCountdown(static_cast<int>(std::ceil(remaining)));
}

void AdOverlay::OnFrame() {
  if (finished_) return;
  // Real time, because game time stands still while the ad is up.
  remaining -= Clocks::realFrameTime();
  if (remaining <= 0.0f) {
    remaining = 0.0f;
    Finish();
    return;
  }
  // Rounded up, so 4.2 seconds left reads as 5 and the label does not show 0 while time remains.
  // The text is rebuilt just when this number changes.
  const int whole = static_cast<int>(std::ceil(remaining));
  if (whole != shownSeconds_) ShowCountdown(whole);
}

void AdOverlay::ShowCountdown(int seconds) {
  shownSeconds_ = seconds;
  if (!countdownText) return;
  countdownText->text = IsRewardedKind(kind) ? "Reward in " + std::to_string(seconds) + " s"
                                             : "Ad ends in " + std::to_string(seconds) + " s";
}

void AdOverlay::Finish() {
  finished_ = true;
  if (IsRewardedKind(kind) && !rewardGiven && onReward_) {
    // Set before the call, so the callback already sees the reward as given.
    rewardGiven = true;
    onReward_(ads::Reward{});
  }
  if (countdownText) countdownText->text = IsRewardedKind(kind) ? "Reward earned! You can close the ad." : "Ad finished";
}

// Closing early pays nothing, since the payout happens in Finish alone. The service matches the
// object passed here against the overlay it has open.
void AdOverlay::Close() {
  if (ads::AdsService* service = ads::AdsService::Get()) service->OverlayClosed(sceneObject());
}

}  // namespace bw
