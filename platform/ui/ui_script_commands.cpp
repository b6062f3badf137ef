/*
 * Registers the scripted UI commands, an op target resolver and a text reader with ScriptHooks
 * during static initialisation. `click`, `down` and `up` drive the UI system's PointerDown and
 * PointerUp, the calls that queued window input also ends in, while `set` hands its value straight
 * to a widget. Pointers held between commands live in TheUiState(), so the UI system can drop them
 * when a scene unloads or a new UI starts.
 */
#include "platform/ui/ui_script_commands.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/script_hooks.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"
#include "platform/ui/ui_state.h"
#include "platform/ui/ui_system.h"

namespace bw {
namespace {

std::vector<ScriptedPointer>& Held() { return TheUiState().heldPointers; }
constexpr int kClickPointer = 99;        // a scripted click, pressed and released at once
constexpr int kScriptPointerBase = 100;  // pointers held by `down` count up from here

// ReachableWidget lays the UI out again, so `centre` fits the scene as it stands now and not as it
// stood last frame.
bool Reach(const std::string& target, Widget*& widget, Vec2& centre, std::string& error) {
  UiSystem* ui = UiSystem::Get();
  if (!ui) {
    error = "no UI";
    return false;
  }
  SceneObject* o = ScriptHooks::ResolveTarget(target, error);
  if (!o) return false;
  widget = ui->ReachableWidget(o, centre, error);
  return widget != nullptr;
}

bool Click(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "needs one target";
    return false;
  }
  Widget* widget = nullptr;
  Vec2 centre;
  if (!Reach(args[0], widget, centre, error)) return false;
  UiSystem* ui = UiSystem::Get();
  ui->PointerDown(kClickPointer, centre);
  ui->PointerUp(kClickPointer, centre);
  return true;
}

bool Down(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "needs one target";
    return false;
  }
  for (const ScriptedPointer& h : Held())
    if (h.target == args[0]) {
      error = args[0] + " is already held down";
      return false;
    }
  Widget* widget = nullptr;
  Vec2 centre;
  if (!Reach(args[0], widget, centre, error)) return false;
  int id = kScriptPointerBase;
  // Finds the lowest free id: with 100 and 102 held, 100 is taken, 101 is not, and the break
  // leaves before ++id can step past it.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const ScriptedPointer& h : Held()) taken = taken || h.id == id;
    if (!taken) break;
  }
  // Recorded before the press, so a press handler that ends in ForgetScriptedPointers clears this
  // entry too.
  Held().push_back({args[0], id, centre});
  UiSystem::Get()->PointerDown(id, centre);
  return true;
}

bool Up(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "needs one target";
    return false;
  }
  auto& held = Held();
  for (size_t i = 0; i < held.size(); ++i) {
    // Targets are compared as text, so `up` needs the same spelling that `down` was given.
    if (held[i].target != args[0]) continue;
    // Copied because the erase destroys the element; the entry is gone before any release handler
    // runs.
    const ScriptedPointer h = held[i];
    held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
    // Releases where the press happened, even if the widget has moved since.
    if (UiSystem* ui = UiSystem::Get()) ui->PointerUp(h.id, h.at);
    return true;
  }
  error = args[0] + " is not held down (use 'down' first)";
  return false;
}

bool Set(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 2) {
    error = "needs a target and a value";
    return false;
  }
  SceneObject* o = ScriptHooks::ResolveTarget(args[0], error);
  if (!o) return false;
  if (!o->activeInTree()) {
    error = args[0] + " is hidden (inactive)";
    return false;
  }
  // The answer if no component takes the value; the loop replaces it once it knows a better
  // reason.
  error = args[0] + " has no widget with a value";
  for (int i = 0; i < o->componentCount(); ++i) {
    auto* b = dynamic_cast<Widget*>(o->component(i));
    if (!b || !b->enabled()) continue;
    // A pointer widget that a user could not operate now stops the command, so scripts cannot get
    // round a disabled control.
    if (b->handlesPointer() && !b->interactableNow()) {
      error = args[0] + " is not interactable";
      return false;
    }
    std::string why;
    if (b->SetFromScript(args[1], why)) return true;
    // Only pointer widgets explain a refusal; a plain graphic or rect on the same object would
    // otherwise hide the useful message.
    if (b->handlesPointer()) error = args[0] + ": " + why;
  }
  return false;
}

SceneObject* ResolveOp(std::string_view typeDotOp, std::string& error) {
  UiSystem* ui = UiSystem::Get();
  if (!ui) {
    error = "no UI";
    return nullptr;
  }
  // Brings the nodes up to date; objects that are inactive or outside a canvas get no node and so
  // cannot match.
  ui->Layout();
  std::vector<SceneObject*> found;
  for (const UiNode& n : ui->nodes()) {
    bool bound = false;
    for (int i = 0; i < n.object->componentCount(); ++i) {
      auto* b = dynamic_cast<Widget*>(n.object->component(i));
      if (!b || !b->enabled() || !b->handlesPointer() || !b->interactableNow()) continue;
      // ORed into one flag, so an object with several matching bindings is still listed once.
      b->ForEachBinding([&](const UiBinding& binding) { bound = bound || binding.opName() == typeDotOp; });
    }
    if (bound) found.push_back(n.object);
  }
  if (found.size() == 1) return found[0];
  if (found.empty()) {
    error = "no active, interactable widget is bound to " + std::string(typeDotOp);
    return nullptr;
  }
  // An ambiguous target fails and lists the paths, so the script can name one of them instead.
  error = std::to_string(found.size()) + " widgets are bound to " + std::string(typeDotOp) + ":";
  for (SceneObject* o : found) error += " " + o->path();
  return nullptr;
}

bool ReadText(const SceneObject& o, std::string& out) {
  // The field is asked first, so its own text wins over a Text component on the same object or
  // below it.
  if (auto* f = o.FindComponent<TextField>()) {
    out = f->text;
    return true;
  }
  auto* t = o.FindComponent<Text>();
  if (!t) t = o.FindInChildren<Text>();
  if (!t) return false;
  out = t->visibleText();
  return true;
}

// The variable exists only for its initialiser, which does the registering before any command can
// be looked up by name.
[[maybe_unused]] const bool kScriptHooks = [] {
  ScriptHooks::AddCommand("click", Click);
  ScriptHooks::AddCommand("down", Down);
  ScriptHooks::AddCommand("up", Up);
  ScriptHooks::AddCommand("set", Set);
  ScriptHooks::SetOpTargetResolver(ResolveOp);
  ScriptHooks::AddTextReader(ReadText);
  return true;
}();

}  // namespace

void ForgetScriptedPointers() { Held().clear(); }

}  // namespace bw
