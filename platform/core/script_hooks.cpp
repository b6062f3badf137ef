/*
 * Keeps what modules register for scripted sessions in the shared core state, and turns a script's
 * target string into one object. Commands are looked up by name, while text readers are asked in
 * turn. ResolveTarget picks the search by the target's prefix and returns null with an error line
 * when a search finds nothing or is ambiguous.
 */
#include "platform/core/script_hooks.h"

#include <map>

#include "platform/core/core_state.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace bw {
namespace {
ScriptHookState& State() { return TheCoreState().scriptHooks; }

void CollectActive(SceneObject* o, const std::function<void(SceneObject*)>& fn) {
  // An inactive or destroyed object cuts off its whole subtree. Parents are reported before their
  // children.
  if (!o->activeInTree() || o->isDestroyed()) return;
  fn(o);
  for (int i = 0; i < o->childCount(); ++i) CollectActive(o->child(i), fn);
}
}  // namespace

// Adding a name again replaces the earlier command.
void ScriptHooks::AddCommand(std::string name, ScriptCommand command) {
  State().commands[std::move(name)] = std::move(command);
}

// The pointer leads into the stored table, so it sees a later replacement under the same name.
const ScriptCommand* ScriptHooks::FindCommand(std::string_view name) {
  auto& commands = State().commands;
  auto it = commands.find(name);
  return it == commands.end() ? nullptr : &it->second;
}

void ScriptHooks::SetOpTargetResolver(OpTargetResolver resolver) { State().opResolver = std::move(resolver); }

void ScriptHooks::AddTextReader(TextReader reader) { State().textReaders.push_back(std::move(reader)); }

bool ScriptHooks::ReadText(const SceneObject& object, std::string& text) {
  // The first reader to return true wins, so registration order decides when several could read
  // the same object.
  for (const TextReader& r : State().textReaders)
    if (r(object, text)) return true;
  return false;
}

SceneObject* ScriptHooks::ResolveTarget(std::string_view target, std::string& error) {
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. "op:Crane.Lift" reaches the resolver as "Crane.Lift".
  if (target.rfind("op:", 0) == 0) {
    if (!State().opResolver) {
      error = "no widgets in this build to find '" + std::string(target) + "'";
      return nullptr;
    }
    return State().opResolver(target.substr(3), error);
  }
  std::vector<SceneObject*> found;
  if (target.rfind("type:", 0) == 0) {
    const std::string typeName(target.substr(5));
    const TypeInfo* type = Registry::Find(typeName);
    if (!type) {
      error = "unknown component type '" + typeName + "'";
      return nullptr;
    }
    for (const auto& root : Engine::Get().roots())
      CollectActive(root.get(), [&](SceneObject* o) {
        // Objects are counted, not components, so one object with two components of the type is
        // still a single match.
        if (o->FindComponent(*type)) found.push_back(o);
      });
    if (found.size() != 1) {
      error = found.empty() ? "no active object carries " + typeName
                            : std::to_string(found.size()) + " active objects carry " + typeName;
      return nullptr;
    }
    return found[0];
  }
  if (!target.empty() && target[0] == '/') {
    SceneObject* o = SceneObject::FindPath(target, true);
    if (!o) error = "no object at " + std::string(target);
    return o;
  }
  for (SceneObject* o : SceneObject::FindAllByName(target, false)) found.push_back(o);
  if (found.size() != 1) {
    error = found.empty() ? "no active object named '" + std::string(target) + "'"
                          : std::to_string(found.size()) + " active objects are named '" + std::string(target) + "'";
    return nullptr;
  }
  return found[0];
}

}  // namespace bw
