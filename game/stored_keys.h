#pragma once
// Every key the game keeps in the stored settings, in one place (the ads
// kit's consent prompt keeps its own two: platform/partners/consent_prompt.h).
// Values are ints unless noted; an absent int reads 0, an absent float 0.0.
// Per-level keys are a prefix followed by the level number (from 1) in decimal.
#include <string>
#include <string_view>

#include "platform/core/prefs.h"

namespace bw::StoredKeys {

// int: highest level the player may start (levels 1..value are open).
inline constexpr std::string_view LevelsUnlocked = "LevelsUnlocked";
// int 1..3 per level: stars of the latest completion.
inline constexpr std::string_view StarLevelPrefix = "StarLevel";
// int per level: lowest recorded time in whole seconds; 0 = none recorded.
inline constexpr std::string_view LevelTimeValuePrefix = "levelTimeValue";
// int: total cash.
inline constexpr std::string_view PlayerCash = "PlayerCash";
// int: 1 once the player opened the rating link.
inline constexpr std::string_view RateUs = "RateUs";
// int: mode flag, only ever written as 0.
inline constexpr std::string_view ModeUnlocked = "ModeUnlocked";
// float 0..1: music and sound-effect volumes.
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view SoundVolume = "SoundVolume";
// int: 1 when the player accepted the consent prompt, 0 when declined.
inline constexpr std::string_view IsUserConsent = "isUserConsent";
// int: 1 once the consent step has run.
inline constexpr std::string_view UserConsent = "UserConsent";

inline std::string PerLevelKey(std::string_view prefix, int level) {
  std::string key(prefix);
  key += std::to_string(level);
  return key;
}
inline std::string StarLevel(int level) { return PerLevelKey(StarLevelPrefix, level); }
inline std::string LevelTimeValue(int level) { return PerLevelKey(LevelTimeValuePrefix, level); }

// Two runs of the game sharing one data folder each keep their progress:
// the unlocked count only grows, a best time only falls, and the cash each
// run earned is added up. The other keys keep the value saved last.
inline void DeclareMergeRules(PrefsStore& store) {
  store.SetMerge(std::string(LevelsUnlocked), PrefsStore::Merge::Highest);
  store.SetMerge(std::string(LevelTimeValuePrefix), PrefsStore::Merge::Lowest, true);
  store.SetMerge(std::string(PlayerCash), PrefsStore::Merge::Add);
}

}  // namespace bw::StoredKeys
