#pragma once
// The game's fixed rewards, and the store links of this build (their values
// are deployment settings in content/config/services.json, "links").
#include <string>

namespace bw {

struct GameConstants {
  // Cash paid into "PlayerCash" by every level completion.
  static constexpr int cashReward = 5000;
  // Seconds a watched video adds when the time has run out.
  static constexpr float timeReward = 120.0f;

  // The app store's page listing the maker's apps.
  static const std::string& MoreAppsLink();
  // This app's page in the app store.
  static const std::string& RateUs();
};

}  // namespace bw
