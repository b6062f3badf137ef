/*
 * Builds trees of scene objects from JSON scene files, expanding prefabs on the way. Objects are
 * built depth first and stay detached; references between them are queued while fields are read
 * and resolved only when the whole scene stands. The shared `where` record follows the reading
 * position, so it has to be set before fields are read and put back after a nested object or
 * prefab. The first error ends the build with one line, and the caller's list of roots is then
 * left untouched.
 */
#include "platform/core/scene_file.h"

#include <algorithm>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/outside_file.h"

namespace bw {

namespace {

// Stops a build; carries the one error line.
struct BuildFailure {
  std::string line;
};

// Drops trailing slashes, so "Car/Wheel//" becomes "Car/Wheel"; a path of slashes alone becomes
// empty.
std::string_view Trim(std::string_view p) {
  while (!p.empty() && p.back() == '/') p.remove_suffix(1);
  return p;
}

}  // namespace

std::unique_ptr<SceneObject> SceneBuilder::NewDetached(const std::string& name) {
  return std::unique_ptr<SceneObject>(new SceneObject(name));
}

// Sets both ends of the link. The raw pointer is taken first because the move empties `child`; the
// parent owns the object from then on.
SceneObject* SceneBuilder::AddDetachedChild(SceneObject* parent, std::unique_ptr<SceneObject> child) {
  SceneObject* c = child.get();
  c->parent_ = parent;
  parent->children_.push_back(std::move(child));
  return c;
}

// Looks at the direct children only and returns the first with this name.
SceneObject* SceneBuilder::FindDirectChild(SceneObject* parent, std::string_view name) {
  for (auto& c : parent->children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// The state of a build. It is itself the LoadContext handed to field readers, which is how
// references met inside a value reach `pending`. Build resets all of it except the content folder
// and the prefab cache, which carry over to later builds.
struct SceneBuilder::Impl : LoadContext {
  std::string contentDir;

  // Where values are being read, for references and error lines.
  struct Where {
    std::string file;
    std::string objectPath;  // as written in the file being read
    std::string field;
    // The object that ".", ".." and other relative paths start from.
    SceneObject* owner = nullptr;
    SceneObject* scope = nullptr;  // prefab root, or null for the file's roots
  } where;

  // A reference waiting for its target. It holds a copy of `where`, which has moved on by the time
  // the reference is resolved. Either `slot` is set, for a plain object, or `bind`, for a
  // component on it.
  struct PendingRef {
    Where where;
    const Component* component = nullptr;  // whose field holds the slot
    std::string path;
    SceneObject** slot = nullptr;
    std::function<bool(SceneObject*)> bind;
    std::string wanted;
  };
  std::vector<PendingRef> pending;
  const Component* reading = nullptr;  // the component whose field is being read
  // Points at a vector local to Build, so it may be used only while Build runs.
  std::vector<std::unique_ptr<SceneObject>>* roots = nullptr;
  // The prefabs being expanded now, outermost first; used to detect loops and to describe the
  // nesting in errors.
  std::vector<std::string> prefabStack;
  // Must keep its elements in place: BuildPrefabInstance holds a reference to one document while
  // nested prefabs insert others. A std::map does so; a container that moves its elements would
  // leave that reference dangling.
  std::map<std::string, nlohmann::json> prefabCache;

  // Puts the current place before the reason, as in "a.json: /Car/Wheel: Blinker.interval:
  // reason". An empty object path prints as "/". Set `where` before calling this, or the line
  // names the wrong object.
  [[noreturn]] void Fail(const std::string& field, const std::string& reason) const {
    std::string line = where.file + ": " + (where.objectPath.empty() ? "/" : where.objectPath);
    if (!field.empty()) line += ": " + field;
    throw BuildFailure{line + ": " + reason};
  }

  // ---- LoadContext ----
  void DeferObject(std::string path, SceneObject** slot) override {
    // The slot is written only in ResolveAll, so its address must stay valid until then, or the
    // entry must be dropped first.
    pending.push_back({where, reading, std::move(path), slot, nullptr, {}});
  }
  void DeferComponent(std::string path, std::function<bool(SceneObject*)> bind, std::string wanted) override {
    pending.push_back({where, reading, std::move(path), nullptr, std::move(bind), std::move(wanted)});
  }
  std::string ContentPath(std::string_view relative) const override {
    // Throws FieldError rather than calling Fail, so that ReadComponentFields can add the
    // component and field name.
    if (!StaysInContent(relative)) throw FieldError{"'" + std::string(relative) + "' is outside the content folder"};
    return contentDir + "/" + std::string(relative);
  }

  // Finds the target of a queued reference, or null. Relative forms start at the owner; a path
  // with a leading "/" starts at the prefab root inside a prefab, and at the scene's roots
  // otherwise. Any other form is refused by returning null.
  SceneObject* Resolve(const PendingRef& r) const {
    std::string_view p = r.path;
    if (p == ".") return r.where.owner;
    // A prefab's root is attached to its parent by now, so ".." there leads out of the prefab. For
    // a root of the scene there is no parent, and the null is reported as a dangling reference.
    if (p == "..") return r.where.owner->parent();
    if (p.rfind("./", 0) == 0) return r.where.owner->FindChild(p.substr(2));
    if (p.rfind("../", 0) == 0) {
      SceneObject* parent = r.where.owner->parent();
      return parent ? parent->FindChild(p.substr(3)) : nullptr;
    }
    if (p.empty() || p[0] != '/') return nullptr;
    p.remove_prefix(1);
    p = Trim(p);
    if (r.where.scope) return p.empty() ? r.where.scope : r.where.scope->FindChild(p);
    // For "/Car/Wheel/Hub" the root is "Car" and the rest is "Wheel/Hub".
    const size_t slash = p.find('/');
    const std::string_view first = p.substr(0, slash);
    for (auto& root : *roots) {
      if (root->name() != first) continue;
      if (slash == std::string_view::npos) return root.get();
      // Several roots may share a name, so a miss under one goes on to the next instead of giving
      // up.
      if (SceneObject* found = root->FindChild(p.substr(slash + 1))) return found;
    }
    return nullptr;
  }

  // Runs after the last object is built, so a reference may name an object that comes later in the
  // file. Before failing it restores the saved place, so the error names where the reference was
  // written.
  void ResolveAll() {
    for (const PendingRef& r : pending) {
      SceneObject* target = Resolve(r);
      if (!target) {
        where = r.where;
        Fail(r.where.field, "dangling reference: nothing at '" + r.path + "'");
      }
      if (r.slot) *r.slot = target;
      else if (!r.bind(target)) {
        where = r.where;
        Fail(r.where.field, "'" + r.path + "' has no " + r.wanted);
      }
    }
  }

  // ---- objects ----
  static const char* const* ObjectKeys() {
    // Ends with null, which stops the loop in CheckKeys. A key handled in BuildObject or
    // ApplyObjectProperties has to be listed here too, or files using it are refused.
    static const char* const keys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                       "components", "children", "prefab", "overrides", nullptr};
    return keys;
  }

  void CheckKeys(const nlohmann::json& node) const {
    for (auto it = node.begin(); it != node.end(); ++it) {
      bool known = false;
      for (const char* const* k = ObjectKeys(); *k; ++k)
        if (it.key() == *k) known = true;
      if (!known) Fail(it.key(), "unknown key");
    }
  }

  // Reads three numbers. "scale" may also be one number, so 2 means 2 on every axis; a single
  // number for any other key is an error.
  Vec3 ReadVec3(const nlohmann::json& j, const char* key) const {
    Vec3 v;
    try {
      if (j.is_number() && std::string(key) == "scale") {
        float uniform = 1.0f;
        LiveLoadContext ctx;
        FieldCodec<float>::Read(j, uniform, ctx);
        return Vec3(uniform);
      }
      detail::ReadFloats(j, &v[0], 3, "a vector");
    } catch (const FieldError& e) {
      Fail(key, e.reason);
    }
    return v;
  }

  // Touches only what the node mentions, so an instance or override keeps the prefab's value for
  // every key it leaves out.
  void ApplyObjectProperties(SceneObject* o, const nlohmann::json& node) {
    if (node.contains("tag")) {
      if (!node["tag"].is_string()) Fail("tag", "expected string");
      o->setTag(node["tag"].get<std::string>());
    }
    if (node.contains("layer")) {
      const auto& l = node["layer"];
      if (l.is_string()) {
        const int layer = Engine::Get().LayerFromName(l.get<std::string>());
        if (layer < 0) Fail("layer", "unknown layer '" + l.get<std::string>() + "'");
        o->setLayer(layer);
      } else if (l.is_number_integer() && FieldCodec<int>::Fits(l) && l.get<int>() >= 0 && l.get<int>() < 32) {
        o->setLayer(l.get<int>());
      } else {
        Fail("layer", "expected a layer name");
      }
    }
    if (node.contains("active")) {
      if (!node["active"].is_boolean()) Fail("active", "expected bool");
      o->SetActive(node["active"].get<bool>());
    }
    if (node.contains("position")) o->setLocalPosition(ReadVec3(node["position"], "position"));
    if (node.contains("rotation")) o->setLocalEuler(ReadVec3(node["rotation"], "rotation"));
    if (node.contains("scale")) o->setLocalScale(ReadVec3(node["scale"], "scale"));
  }

  // Applies the listed fields to an existing component and leaves the others alone. It serves new
  // components, prefab instances and overrides alike.
  void ReadComponentFields(Component* c, const nlohmann::json& node) {
    const TypeInfo& type = c->type();
    for (auto it = node.begin(); it != node.end(); ++it) {
      // ApplyComponents has already used this key to choose the component.
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (!it.value().is_boolean()) Fail(type.name + ".enabled", "expected bool");
        c->setEnabled(it.value().get<bool>());
        continue;
      }
      const FieldInfo* f = type.FindField(it.key());
      if (!f) Fail(type.name + "." + it.key(), "unknown field");
      where.field = type.name + "." + it.key();
      // A field read again (an instance or an override over a prefab) drops
      // the references its earlier value left to resolve: they point into
      // storage the new value replaces.
      DropPending(c, where.field);
      // Marks the references queued during this read as belonging to `c`, so that DropPending can
      // find them later.
      reading = c;
      try {
        f->read(static_cast<Component*>(c), it.value(), *this);
      } catch (const FieldError& e) {
        // A reason starting with "[" or "." is a position inside the value, so it reads
        // "Blinker.points: in [1]: ..." rather than running into the field name.
        Fail(where.field, e.reason.rfind("[", 0) == 0 || e.reason.rfind(".", 0) == 0
                              ? std::string("in ") + e.reason
                              : e.reason);
      }
      reading = nullptr;
      where.field.clear();
    }
  }

  // Matches the whole field name, so for a list field the references of all its elements go
  // together.
  void DropPending(const Component* c, const std::string& field) {
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const PendingRef& r) { return r.component == c && r.where.field == field; }),
                  pending.end());
  }

  // Components listed on a prefab instance override the fields of the
  // prefab's component of the same type; others are added.
  void ApplyComponents(SceneObject* o, const nlohmann::json& list, bool mergeSameType) {
    // Entries are applied in file order; errors name them by index, counted from 0.
    if (!list.is_array()) Fail("components", "expected array");
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& cn = list[i];
      const std::string label = "components[" + std::to_string(i) + "]";
      if (!cn.is_object()) Fail(label, "expected object");
      if (!cn.contains("type") || !cn["type"].is_string()) Fail(label, "missing component \"type\"");
      const std::string typeName = cn["type"].get<std::string>();
      const TypeInfo* type = Registry::Find(typeName);
      if (!type) Fail(label, "unknown component type '" + typeName + "'");
      Component* c = mergeSameType ? o->FindComponent(*type) : nullptr;
      // Only a component of exactly this type is overridden. If the search gives one of another
      // type, such as a derived one, it is left alone and a new component is attached.
      if (c && &c->type() != type) c = nullptr;
      if (!c) {
        // A type without a create function can be named as a base but not attached.
        if (!type->create) Fail(label, "component type '" + typeName + "' is abstract");
        c = o->Attach(*type);
      }
      where.owner = o;
      ReadComponentFields(c, cn);
    }
  }

  // Returns the parsed prefab, read from disk at most once if it is sound. A document enters the
  // cache only after its shape has been checked, so callers may use doc["object"] without testing
  // it.
  const nlohmann::json& LoadPrefab(const std::string& name) {
    auto it = prefabCache.find(name);
    if (it != prefabCache.end()) return it->second;
    // Checked before the name becomes part of a file path.
    if (name.empty() || !StaysInContent(name)) Fail("prefab", "'" + name + "' is outside the content folder");
    const std::string file = contentDir + "/prefabs/" + name + ".json";
    std::string text, readError;
    bool missing = false;
    if (!ReadOutsideFile(file, FileKind::content, text, readError, &missing))
      Fail("prefab", missing ? "no prefab '" + name + "' (" + file + ")" : readError);
    nlohmann::json doc;
    std::string error;
    // This error is thrown as the parser gave it; Fail would put the place of the instance in
    // front, which is in another file.
    if (!ParseJson(text, file, doc, error)) throw BuildFailure{error};
    if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
      where = {file, "", "", nullptr, nullptr};
      Fail("", "a prefab file holds one object under \"object\"");
    }
    return prefabCache.emplace(name, std::move(doc)).first->second;
  }

  // Objects nest at most this deep in a file, counting prefab roots; the
  // parser's own limit keeps a single file well inside it.
  static constexpr int kMaxObjectDepth = 64;
  // How many BuildObject calls are open. A prefab instance adds two levels while its prefab is
  // built: its own node and the prefab's root.
  int depth = 0;
  // Prefabs repeat each other, so a few kilobytes could build millions of
  // objects: one scene builds at most this many (ours have a few thousand).
  static constexpr size_t kMaxSceneObjects = 200000;
  // Counts nodes as they are started, so a prefab instance counts twice, once for its node and
  // once for the prefab's root.
  size_t objectCount = 0;
  std::string scene;  // the file being built, for the line that refuses it

  // For prefab a holding prefab b this gives " (prefabs a -> b)"; outside prefabs it is empty, so
  // it can be appended to any error.
  std::string PrefabChain() const {
    std::string chain;
    for (const std::string& p : prefabStack) chain += (chain.empty() ? "" : " -> ") + p;
    return chain.empty() ? std::string() : " (prefabs " + chain + ")";
  }

  // Builds one node and everything below it. The order decides who wins: first the prefab's
  // content, then the node's own properties, its components, the overrides and last its children.
  // So overrides come before the instance's extra children and can reach only objects from the
  // prefab.
  std::unique_ptr<SceneObject> BuildObject(const nlohmann::json& node, const std::string& parentPath) {
    // Lowers the depth on every way out, exceptions included.
    struct Deeper {
      int& depth;
      explicit Deeper(int& d) : depth(++d) {}
      ~Deeper() { --depth; }
    } deeper(depth);
    if (depth > kMaxObjectDepth)
      Fail("children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + PrefabChain());
    // Names the scene instead of the file in `where`, which may be a prefab that is harmless by
    // itself.
    if (++objectCount > kMaxSceneObjects)
      throw BuildFailure{scene + ": builds more than " + std::to_string(kMaxSceneObjects) + " objects" + PrefabChain()};
    if (!node.is_object()) Fail("", "expected an object");
    if (!node.contains("name") || !node["name"].is_string()) {
      where.objectPath = parentPath + "/?";
      // With no name to show, the path ends in "?", as in "/Car/?".
      Fail("name", "every object needs a name");
    }
    const std::string name = node["name"].get<std::string>();
    const std::string path = parentPath + "/" + name;
    where.objectPath = path;
    where.owner = nullptr;
    CheckKeys(node);

    std::unique_ptr<SceneObject> o;
    if (node.contains("prefab")) {
      if (!node["prefab"].is_string()) Fail("prefab", "expected prefab name");
      o = BuildPrefabInstance(node["prefab"].get<std::string>());
      where.objectPath = path;
      // Replaces the name of the prefab's root, so each instance is found by the name its own file
      // gives it.
      o->setName(name);
    } else {
      if (node.contains("overrides")) Fail("overrides", "only prefab instances have overrides");
      o = SceneBuilder::NewDetached(name);
    }
    where.owner = o.get();
    ApplyObjectProperties(o.get(), node);
    if (node.contains("components")) ApplyComponents(o.get(), node["components"], node.contains("prefab"));
    if (node.contains("overrides")) ApplyOverrides(o.get(), node["overrides"], path);
    if (node.contains("children")) {
      const auto& children = node["children"];
      if (!children.is_array()) Fail("children", "expected array");
      for (const auto& child : children) {
        // The child is complete before it is attached. Building it moved `where` down the tree, so
        // the path is put back afterwards.
        std::unique_ptr<SceneObject> c = BuildObject(child, path);
        SceneBuilder::AddDetachedChild(o.get(), std::move(c));
        where.objectPath = path;
      }
    }
    return o;
  }

  // Expands a prefab into a new tree. While it runs, `where` names the prefab's file with paths
  // starting at its root; the saved copy then returns to the file that holds the instance.
  std::unique_ptr<SceneObject> BuildPrefabInstance(const std::string& prefab) {
    for (const std::string& p : prefabStack)
      if (p == prefab) {
        std::string chain;
        for (const std::string& q : prefabStack) chain += q + " -> ";
        // If a holds b and b holds a again, the line reads "prefab loop: a -> b -> a".
        Fail("prefab", "prefab loop: " + chain + prefab);
      }
    const nlohmann::json& doc = LoadPrefab(prefab);
    // Pushed before building, so nested instances see it in the loop check. A failure skips the
    // pop; Build clears the stack at its next start.
    prefabStack.push_back(prefab);
    const Where outer = where;
    where = {contentDir + "/prefabs/" + prefab + ".json", "", "", nullptr, nullptr};
    // The root is built first, detached, so that its own paths resolve inside it.
    std::unique_ptr<SceneObject> root = BuildObjectScoped(doc["object"]);
    prefabStack.pop_back();
    where = outer;
    return root;
  }

  // Builds a prefab's root with references scoped to that root.
  std::unique_ptr<SceneObject> BuildObjectScoped(const nlohmann::json& node) {
    // The scope must exist before fields are read: build the bare root
    // object, then fill it through the normal path with scope set.
    std::unique_ptr<SceneObject> holder = SceneBuilder::NewDetached("");
    // Prefabs nest, so the outer scope is saved and put back.
    SceneObject* savedScope = where.scope;
    where.scope = holder.get();
    std::unique_ptr<SceneObject> root = BuildObject(node, "");
    where.scope = savedScope;
    // Re-point references that named the scope holder to the real root.
    for (PendingRef& r : pending)
      if (r.where.scope == holder.get()) r.where.scope = root.get();
    // `holder` is destroyed on return, so by now no queued reference may still name it as its
    // scope.
    return root;
  }

  // Changes objects inside a prefab instance. Each entry picks its target by "path", or the
  // instance itself when the path is empty. References in an override belong to the file that
  // holds it: "/" paths start from that file's scope, while "." is the target object.
  void ApplyOverrides(SceneObject* instance, const nlohmann::json& list, const std::string& path) {
    if (!list.is_array()) Fail("overrides", "expected array");
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& ov = list[i];
      const std::string label = "overrides[" + std::to_string(i) + "]";
      where.objectPath = path;
      if (!ov.is_object()) Fail(label, "expected object");
      if (ov.contains("path") && !ov["path"].is_string()) Fail(label + ".path", "expected an object path");
      const std::string target = ov.value("path", std::string());
      SceneObject* o = target.empty() ? instance : instance->FindChild(target);
      if (!o) Fail(label, "the prefab has no object '" + target + "'");
      where.objectPath = path + (target.empty() ? "" : "/" + target);
      where.owner = o;
      // Keys are checked before anything is applied. "name", "components" and "children" are not
      // accepted here, unlike in an ordinary node.
      for (auto it = ov.begin(); it != ov.end(); ++it) {
        const std::string& k = it.key();
        if (k == "path" || k == "component" || k == "fields") continue;
        if (k != "active" && k != "tag" && k != "layer" && k != "position" && k != "rotation" && k != "scale")
          Fail(label + "." + k, "unknown key");
      }
      ApplyObjectProperties(o, ov);
      if (ov.contains("component")) {
        if (!ov["component"].is_string()) Fail(label + ".component", "expected component type");
        const std::string typeName = ov["component"].get<std::string>();
        const TypeInfo* type = Registry::Find(typeName);
        if (!type) Fail(label + ".component", "unknown component type '" + typeName + "'");
        // An override never adds a component; a missing one is an error.
        Component* c = o->FindComponent(*type);
        if (!c) Fail(label + ".component", "the object has no " + typeName);
        if (!ov.contains("fields") || !ov["fields"].is_object()) Fail(label + ".fields", "expected object");
        ReadComponentFields(c, ov["fields"]);
      } else if (ov.contains("fields")) {
        Fail(label + ".fields", "fields need a \"component\"");
      }
    }
    where.objectPath = path;
  }

  // Builds the whole scene or nothing. On failure `error` holds the line and the partial trees are
  // destroyed with `built`.
  bool Build(const nlohmann::json& doc, const std::string& label, std::vector<std::unique_ptr<SceneObject>>& out,
             std::string& error) {
    std::vector<std::unique_ptr<SceneObject>> built;
    roots = &built;
    // A failed build leaves its state half way, so everything tied to one build is reset here
    // rather than at the end.
    pending.clear();
    reading = nullptr;
    prefabStack.clear();
    depth = 0;
    objectCount = 0;
    scene = label;
    where = {label, "", "", nullptr, nullptr};
    try {
      if (!doc.is_object()) Fail("", "a scene file is a JSON object");
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") Fail(it.key(), "unknown key");
      if (!doc.contains("objects") || !doc["objects"].is_array()) Fail("objects", "expected array of objects");
      for (const auto& node : doc["objects"]) {
        where = {label, "", "", nullptr, nullptr};
        built.push_back(BuildObject(node, ""));
      }
      // Needs all the roots in `built`, since "/" paths outside prefabs are searched there.
      ResolveAll();
    } catch (const BuildFailure& f) {
      error = f.line;
      return false;
    } catch (const nlohmann::json::exception& e) {
      // A reader that met a value of the wrong kind: the scene is refused all the same.
      error = where.file + ": " + (where.objectPath.empty() ? "/" : where.objectPath) +
              (where.field.empty() ? "" : ": " + where.field) + ": " + e.what();
      return false;
    }
    // Appends to what the caller already has. Only the owning pointers move, so the references
    // bound above stay valid.
    for (auto& r : built) out.push_back(std::move(r));
    return true;
  }
};

SceneBuilder::SceneBuilder(std::string contentDir) : impl_(std::make_unique<Impl>()) {
  impl_->contentDir = std::move(contentDir);
}
// Defined here because destroying the unique_ptr needs the full Impl type.
SceneBuilder::~SceneBuilder() = default;

bool SceneBuilder::BuildFile(const std::string& file, std::vector<std::unique_ptr<SceneObject>>& roots,
                             std::string& error) {
  nlohmann::json doc;
  if (!ReadJsonFile(file, doc, error)) return false;
  return BuildDocument(doc, file, roots, error);
}

// The label stands in for a file name in error lines, so a document built in memory can be
// reported too.
bool SceneBuilder::BuildDocument(const nlohmann::json& doc, const std::string& label,
                                 std::vector<std::unique_ptr<SceneObject>>& roots, std::string& error) {
  return impl_->Build(doc, label, roots, error);
}

}  // namespace bw
