#include "levels/playable_levels.h"

#include <nlohmann/json.hpp>

#include "levels/level.h"
#include "platform/core/object.h"
#include "platform/core/scene_file.h"

namespace bw {

namespace {

using Json = nlohmann::json;

const char* const kGameplayScene = "/scenes/gameplay.json";

bool HasComponent(const Json& object, const char* type) {
  const auto it = object.find("components");
  if (it == object.end() || !it->is_array()) return false;
  for (const Json& c : *it)
    if (c.is_object() && c.value("type", std::string()) == type) return true;
  return false;
}

bool ReadJson(const std::string& path, Json& out) {
  std::string text;
  if (!ReadTextFile(path, text)) return false;
  out = Json::parse(text, nullptr, false);
  return !out.is_discarded();
}

// The object that holds the levels: the one carrying the levels controller.
const Json* FindLevels(const Json& object) {
  if (!object.is_object()) return nullptr;
  if (HasComponent(object, "LevelsController")) return &object;
  const auto it = object.find("children");
  if (it == object.end() || !it->is_array()) return nullptr;
  for (const Json& child : *it)
    if (const Json* found = FindLevels(child)) return found;
  return nullptr;
}

void Summarize(const Json& children, std::vector<LevelEntrySummary>& out) {
  if (!children.is_array()) return;
  for (const Json& entry : children) {
    if (!entry.is_object()) continue;
    const auto components = entry.find("components");
    const int count = components != entry.end() && components->is_array() ? static_cast<int>(components->size()) : 0;
    out.push_back({entry.value("name", std::string()), count});
  }
}

// A level written in place or brought in from its own prefab file.
std::vector<LevelEntrySummary> LevelEntries(const Json& level, const std::string& contentDir) {
  std::vector<LevelEntrySummary> entries;
  if (level.contains("prefab") && level["prefab"].is_string()) {
    Json prefab;
    if (ReadJson(contentDir + "/prefabs/" + level["prefab"].get<std::string>() + ".json", prefab) &&
        prefab.contains("object"))
      Summarize(prefab["object"].value("children", Json::array()), entries);
  }
  Summarize(level.value("children", Json::array()), entries);
  return entries;
}

}  // namespace

bool LevelIsPlayable(const std::vector<LevelEntrySummary>& entries) {
  bool hasTask = false;
  for (const LevelEntrySummary& entry : entries) {
    Task1 kind = Task1::none;
    if (!TaskKindInName(entry.name, kind) || kind == Task1::none) continue;
    if (entry.componentCount == 0) return false;
    hasTask = true;
  }
  return hasTask;
}

bool LevelIsPlayable(const SceneObject& level) {
  std::vector<LevelEntrySummary> entries;
  for (int i = 0; i < level.childCount(); ++i)
    entries.push_back({level.child(i)->name(), level.child(i)->componentCount()});
  return LevelIsPlayable(entries);
}

std::vector<bool> ReadPlayableLevels(const std::string& contentDir) {
  Json scene;
  if (!ReadJson(contentDir + kGameplayScene, scene) || !scene.contains("objects")) return {};
  const Json* levels = nullptr;
  for (const Json& root : scene["objects"])
    if ((levels = FindLevels(root))) break;
  if (!levels || !levels->contains("children")) return {};
  std::vector<bool> playable;
  for (const Json& level : (*levels)["children"]) playable.push_back(LevelIsPlayable(LevelEntries(level, contentDir)));
  return playable;
}

}  // namespace bw
