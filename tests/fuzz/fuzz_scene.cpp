// Any bytes as a scene file: it builds or is refused with one line, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json_file.h"
#include "platform/core/scene_file.h"

namespace {
bw::Engine& TheEngine() {
  static bw::Engine* engine = [] {
    bw::EngineOptions o;
    o.contentDir = BW_CONTENT;
    o.headless = true;
    o.echoLog = false;
    auto* e = new bw::Engine(o);
    e->LoadProject();  // layer names
    return e;
  }();
  return *engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheEngine();
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json doc;
  std::string error;
  if (!bw::ParseJson(text, "fuzz.json", doc, error)) return 0;
  std::vector<std::unique_ptr<bw::SceneObject>> roots;
  bw::SceneBuilder builder(BW_CONTENT);
  if (!builder.BuildDocument(doc, "fuzz.json", roots, error) && error.find('\n') != std::string::npos)
    __builtin_trap();  // a refusal is one line
  return 0;
}
