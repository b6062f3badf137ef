/*
 * Reads the gameplay scene as plain JSON, without building any scene objects, to learn which
 * levels have something to play. The search walks down from the root objects to the first one with
 * the levels controller, and each of its children is boiled down to names and component counts,
 * prefab entries included. One rule then judges these summaries, and the same rule serves levels
 * of a live scene. A malformed part throws a Refusal, which ends the whole reading with an empty
 * list and one error line.
 */
#include "levels/playable_levels.h"

#include <nlohmann/json.hpp>

#include "levels/level.h"
#include "platform/core/json_file.h"
#include "platform/core/object.h"

namespace bw {

namespace {

using Json = nlohmann::json;

const char* const kGameplayScene = "/scenes/gameplay.json";

// Stops the reading; carries the one error line.
struct Refusal {
  std::string line;
};

// The members the menu reads, each checked for its kind: the file is read
// before the scene loader has looked at it.
const Json* Member(const Json& object, const char* key) {
  // The returned pointer looks into `object`, so the document must outlive it. A key holding JSON
  // null still gives a non-null pointer, so ArrayMember refuses "children": null but accepts a
  // missing key.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json* ArrayMember(const Json& object, const char* key, const std::string& where) {
  const Json* member = Member(object, key);
  if (member && !member->is_array()) throw Refusal{where + ": " + key + ": expected array"};
  return member;
}

std::string NameOf(const Json& object) {
  const Json* name = Member(object, "name");
  return name && name->is_string() ? name->get<std::string>() : "?";
}

bool HasComponent(const Json& object, const char* type, const std::string& where) {
  const Json* components = ArrayMember(object, "components", where);
  if (!components) return false;
  for (const Json& c : *components) {
    const Json* t = Member(c, "type");
    // The kind check has to come first: get_ref throws the library's own exception on a
    // non-string, and ReadPlayableLevels catches only Refusal.
    if (t && t->is_string() && t->get_ref<const std::string&>() == type) return true;
  }
  return false;
}

// The object that holds the levels: the one carrying the levels controller.
// The parser's depth limit bounds the recursion.
const Json* FindLevels(const Json& object, const std::string& where) {
  if (!object.is_object()) throw Refusal{where + ": expected an object"};
  if (HasComponent(object, "LevelsController", where)) return &object;
  const Json* children = ArrayMember(object, "children", where);
  if (!children) return nullptr;
  for (const Json& child : *children)
    if (const Json* found = FindLevels(child, where + "/" + NameOf(child))) return found;
  return nullptr;
}

void Summarize(const Json* children, const std::string& where, std::vector<LevelEntrySummary>& out) {
  if (!children) return;
  for (const Json& entry : *children) {
    if (!entry.is_object()) throw Refusal{where + ": children: expected objects"};
    const Json* components = ArrayMember(entry, "components", where + "/" + NameOf(entry));
    // The name is copied, so the summary may outlive the JSON it came from. Without a components
    // array the count is 0, the mark of a bare task.
    out.push_back({NameOf(entry), components ? static_cast<int>(components->size()) : 0});
  }
}

// A level written in place or brought in from its own prefab file, which
// must lie inside the content folder.
std::vector<LevelEntrySummary> LevelEntries(const Json& level, const std::string& where,
                                            const std::string& contentDir) {
  if (!level.is_object()) throw Refusal{where + ": expected an object"};
  std::vector<LevelEntrySummary> entries;
  if (const Json* prefab = Member(level, "prefab")) {
    if (!prefab->is_string()) throw Refusal{where + ": prefab: expected prefab name"};
    const std::string& name = prefab->get_ref<const std::string&>();
    // Checked before the name becomes part of a path, so no file outside the folder is opened.
    if (name.empty() || !StaysInContent(name))
      throw Refusal{where + ": prefab: '" + name + "' is outside the content folder"};
    const std::string file = contentDir + "/prefabs/" + name + ".json";
    Json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error)) throw Refusal{error};
    const Json* object = Member(doc, "object");
    if (!object || !object->is_object()) throw Refusal{file + ": a prefab file holds one object under \"object\""};
    Summarize(ArrayMember(*object, "children", file + ": /"), file + ": /", entries);
  }
  // The level's own children follow the prefab's: two entries there and one here give three,
  // judged together.
  Summarize(ArrayMember(level, "children", where), where, entries);
  return entries;
}

}  // namespace

bool LevelIsPlayable(const std::vector<LevelEntrySummary>& entries) {
  bool hasTask = false;
  for (const LevelEntrySummary& entry : entries) {
    Task1 kind = Task1::none;
    if (!TaskKindInName(entry.name, kind) || kind == Task1::none) continue;
    // One bare task rules out the whole level: with tasks of 2 and 0 components the answer is
    // false. Entries that are no task were skipped above, so their count doesn't matter.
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

std::vector<bool> ReadPlayableLevels(const std::string& contentDir, std::string& error) {
  const std::string file = contentDir + kGameplayScene;
  error.clear();
  Json scene;
  if (!ReadJsonFile(file, scene, error)) return {};
  std::vector<bool> playable;
  try {
    const Json* objects = ArrayMember(scene, "objects", file + ": /");
    if (!objects) throw Refusal{file + ": objects: expected array of objects"};
    const Json* levels = nullptr;
    for (const Json& root : *objects)
      if ((levels = FindLevels(root, file + ": /" + NameOf(root)))) break;
    if (!levels) throw Refusal{file + ": no object carries a LevelsController"};
    const std::string where = file + ": .../" + NameOf(*levels);
    const Json* children = ArrayMember(*levels, "children", where);
    // A controller without children is no failure: the list is empty and `error` stays empty too.
    if (!children) return {};
    for (const Json& level : *children)
      playable.push_back(LevelIsPlayable(LevelEntries(level, where + "/" + NameOf(level), contentDir)));
  } catch (const Refusal& r) {
    // Answers already gathered are dropped: if level 3 is malformed, levels 1 and 2 are lost as
    // well.
    error = r.line;
    return {};
  }
  return playable;
}

}  // namespace bw
