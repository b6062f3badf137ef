// Any bytes as a prefab file that a scene instantiates, with overrides.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene_file.h"

namespace {
// Made once, on the first call. The process id in the name keeps fuzz processes running side by
// side from overwriting each other's prefab, and project.json is copied in because the engine
// loads its project from this folder.
const std::string& ContentDir() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / ("bw-fuzz-prefab-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(d + "/prefabs");
    std::filesystem::copy_file(std::string(BW_CONTENT) + "/project.json", d + "/project.json",
                               std::filesystem::copy_options::overwrite_existing);
    return d;
  }();
  return dir;
}

// One engine serves every input and is never deleted, so what it holds carries over from one input
// to the next.
bw::Engine& TheEngine() {
  static bw::Engine* engine = [] {
    bw::EngineOptions o;
    o.contentDir = ContentDir();
    o.headless = true;
    o.echoLog = false;
    auto* e = new bw::Engine(o);
    e->LoadProject();
    return e;
  }();
  return *engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheEngine();
  {
    // Opening with "wb" empties the file, so no tail of a longer earlier input remains. It must be
    // closed before the builder reads it.
    std::FILE* f = std::fopen((ContentDir() + "/prefabs/fuzz.json").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  // Two instances of the same prefab: A overrides a child that the input may not have, B only
  // moves its root.
  const nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
      {"name": "A", "prefab": "fuzz", "overrides": [{"path": "Body", "active": false}]},
      {"name": "B", "prefab": "fuzz", "position": [1, 2, 3]}]})");
  std::vector<std::unique_ptr<bw::SceneObject>> roots;
  std::string error;
  bw::SceneBuilder builder(ContentDir());
  // The result is ignored, since a refusal is as good as a build; only a crash counts.
  builder.BuildDocument(scene, "fuzz-scene.json", roots, error);
  return 0;
}
