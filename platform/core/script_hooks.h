#pragma once
// What modules add to scripted sessions: commands (click, axis, screenshot,
// ...), the `op:Type.Operation` target form, and how `expect text` reads a
// label. The session runner lives in app/; modules register here at start.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

class SceneObject;

// Returns false with `error` set when the command cannot be carried out.
using ScriptCommand = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
// Finds the one active, interactable widget bound to "Type.Operation".
using OpTargetResolver = std::function<SceneObject*(std::string_view typeDotOp, std::string& error)>;
// Reads the text an object shows; false when it shows none.
using TextReader = std::function<bool(const SceneObject& object, std::string& text)>;

class ScriptHooks {
 public:
  static void AddCommand(std::string name, ScriptCommand command);
  static const ScriptCommand* FindCommand(std::string_view name);
  static void SetOpTargetResolver(OpTargetResolver resolver);
  static void AddTextReader(TextReader reader);
  static bool ReadText(const SceneObject& object, std::string& text);
  // Resolves "/A/B", "Name", "op:Type.Operation" or "type:Type".
  static SceneObject* ResolveTarget(std::string_view target, std::string& error);
};

}  // namespace bw
