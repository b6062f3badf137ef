#pragma once
// What a level pays: the cash of every completion and the time a watched
// video adds at time-up.
namespace bw::LevelRewards {

inline constexpr int cashReward = 5000;
inline constexpr float timeReward = 120.0f;  // seconds

}  // namespace bw::LevelRewards
