#pragma once
// Loads a scene of the game's own content by name, outside the build list,
// as the player would find it (the scene controller that the start-up scene
// carries along is made first).
#include <memory>
#include <string>
#include <vector>

#include "flow/scene_controller.h"
#include "platform/core/scene_file.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {

inline bool LoadContentScene(Engine& engine, const std::string& name, std::string& error) {
  if (!engine.LoadProject()) {
    error = "no project";
    return false;
  }
  if (!SceneController::instance) SceneObject::Create("Scenes")->Attach<SceneController>();
  std::vector<std::unique_ptr<SceneObject>> roots;
  SceneBuilder builder(engine.options().contentDir);
  if (!builder.BuildFile(engine.options().contentDir + "/scenes/" + name + ".json", roots, error)) return false;
  for (auto& root : roots) engine.AttachTree(std::move(root), nullptr);
  return true;
}

inline std::string GameContent() { return BW_DEFAULT_CONTENT_DIR; }

// A fresh engine over the game's own content showing its gameplay scene.
class ContentSceneTest : public EngineTest {
 protected:
  // The gameplay scene set to `level`, after `frames` frames (the levels
  // start in the first); fails the test when the scene does not load.
  void OpenGameplayAt(int level, int frames = 1) {
    StartEngine(GameContent());
    std::string error;
    ASSERT_TRUE(LoadContentScene(engine(), "gameplay", error)) << error;
    SceneController::instance->currentLevel = level;
    Frames(frames);
  }
};

}  // namespace bw::test
