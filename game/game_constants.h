#pragma once
// The game's fixed rewards. The store links of this build are deployment
// settings: ServicesConfig, from content/config/services.json ("links").

namespace bw {

struct GameConstants {
  // Cash paid into "PlayerCash" by every level completion.
  static constexpr int cashReward = 5000;
  // Seconds a watched video adds when the time has run out.
  static constexpr float timeReward = 120.0f;
};

}  // namespace bw
