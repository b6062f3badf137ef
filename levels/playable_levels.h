#pragma once
// Which levels of the gameplay scene can be played: a level is playable when
// it has a task and every task entry carries its set-up (at least one
// component). A level still waiting for its content has bare task objects;
// the level menu and NEXT never lead to one.
#include <string>
#include <vector>

namespace bw {

class SceneObject;

// One child of a level object, as far as playability goes.
struct LevelEntrySummary {
  std::string name;
  int componentCount = 0;
};

bool LevelIsPlayable(const std::vector<LevelEntrySummary>& entries);
// The same for a level object of the live scene.
bool LevelIsPlayable(const SceneObject& level);

// Entry i tells whether level i + 1 of the gameplay scene file in
// `contentDir` is playable. Empty (nothing known) when the file or its
// levels cannot be read, with `error` saying why in one line; callers then
// treat every level as playable.
std::vector<bool> ReadPlayableLevels(const std::string& contentDir, std::string& error);

}  // namespace bw
