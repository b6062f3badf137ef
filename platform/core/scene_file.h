#pragma once
// Scene and prefab files (JSON). A file builds completely or not at all; a
// fault gives one error line naming file, object path, field and reason.
//
//   { "objects": [
//       { "name": "Hub", "tag": "Untagged", "layer": "Default", "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "carried": false,
//         "components": [ { "type": "GameController", "enabled": true, "mode": 0,
//                           "m_timer": "/Hub/Timer" } ],
//         "children": [ ... ] },
//       { "name": "Dumper", "prefab": "vehicles/dumper", "position": [4, 0, 2],
//         "overrides": [ { "path": "Body", "active": false },
//                        { "path": "", "component": "PhysicsBody", "fields": { "mass": 900 } } ],
//         "children": [ ... extra children ... ] } ] }
//
// Reference paths: "/A/B" from the file's roots (in a prefab, from the
// prefab's root object; "/" is the root itself), "." the owning object,
// "./A/B" below it, "../A" beside it. A path that names nothing is an error.
// A prefab file holds one object under "object"; prefabs live in
// content/prefabs/NAME.json and may nest, but not in a loop.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/object.h"

namespace bw {

class SceneBuilder {
 public:
  explicit SceneBuilder(std::string contentDir);
  ~SceneBuilder();

  // Builds the roots of `file` (a path) into `roots`, inactive and detached.
  bool BuildFile(const std::string& file, std::vector<std::unique_ptr<SceneObject>>& roots,
                 std::string& error);
  // Same from an already parsed document; `label` names it in errors.
  bool BuildDocument(const nlohmann::json& doc, const std::string& label,
                     std::vector<std::unique_ptr<SceneObject>>& roots, std::string& error);

 private:
  struct Impl;
  static std::unique_ptr<SceneObject> NewDetached(const std::string& name);
  static SceneObject* AddDetachedChild(SceneObject* parent, std::unique_ptr<SceneObject> child);
  static SceneObject* FindDirectChild(SceneObject* parent, std::string_view name);
  std::unique_ptr<Impl> impl_;
};

}  // namespace bw
