#pragma once
// Scenes: one ordered build list from content/project.json. Loads switch at
// the end of the frame; objects marked KeepAcrossSceneLoads survive them.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace bw {

// A background scene load. Progress rises over several frames and reaches 1
// in the frame the new scene replaces the current one.
class BackgroundLoad {
 public:
  float progress() const { return progress_; }
  bool done() const { return done_; }
  int sceneIndex() const { return sceneIndex_; }

 private:
  friend class Engine;
  int sceneIndex_ = -1;
  float progress_ = 0.0f;
  bool done_ = false;
};

class SceneLoader {
 public:
  // Switches at the end of the frame. Unknown scenes are refused with an
  // error line and the current scene stays.
  static void LoadScene(int sceneNumber);
  static void LoadScene(std::string_view name);
  static std::shared_ptr<BackgroundLoad> LoadInBackground(int sceneNumber);
  static int activeSceneIndex();
  static const std::string& activeSceneName();
  static int buildListSize();
  // Build index of a scene by name, -1 when absent.
  static int BuildIndexOf(std::string_view name);
};

}  // namespace bw
