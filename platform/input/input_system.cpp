/*
 * Turns raw window events, session commands and values set by the game into named axes and keys.
 * Handle only notes what is held and what went down or up since the last frame; BeginFrame then
 * works out key edges and gradual axis values from those notes and clears the edge flags. The
 * Input functions at the end read the results by name. Axes and keys come into being when the
 * bindings, a command or a virtual setter first names them, while readers never create any. While
 * the game is held, axes and keys read as let go, but the state behind them goes on being updated.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/outside_file.h"
#include "platform/core/script_hooks.h"
#include "platform/input/input.h"
#include "platform/render/window_input.h"

namespace bw {
namespace {

// Standard gravity, m/s^2: the accelerometer reads it at rest.
constexpr float kStandardGravity = 9.80665f;

constexpr int kInputSlot = FrameSlot("input");

// The listener is a plain function, so it looks the subsystem up for each event and drops the
// event when there is none.
void OnWindowEvent(const WindowEvent& event) {
  if (InputSystem* input = InputSystem::Get()) input->Handle(event);
}

// Accepts a string only when all of it is one finite number: "0.5x", "", "nan" and "1e999" all
// fail. `out` may be written even then, so callers must check the result.
bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// The scripted-session commands: axis NAME VALUE, key NAME down|up|tap, tilt X Y Z.
bool AxisCommand(const std::vector<std::string>& args, std::string& error) {
  float v = 0;
  if (args.size() != 2 || !ParseFloat(args[1], v)) {
    error = "needs a name and a value in -1..1";
    return false;
  }
  // The range is not checked here because SetVirtualAxis clamps: a value of 3 is stored as 1. It
  // stays until something sets it again.
  Input::SetVirtualAxis(args[0], v);
  return true;
}

bool KeyCommand(const std::vector<std::string>& args, std::string& error) {
  InputSystem* in = InputSystem::Get();
  if (args.size() != 2 || (args[1] != "down" && args[1] != "up" && args[1] != "tap")) {
    error = "needs a key name and down, up or tap";
    return false;
  }
  if (!in) {
    error = "no input in this run";
    return false;
  }
  // Created when missing, so the pointer is never null and a script can drive a key that has no
  // binding. The change shows at the next BeginFrame, where `held` is worked out.
  InputSystem::Key* k = in->FindKey(args[0], true);
  if (args[1] == "tap") k->tap = 2;
  else k->scriptHeld = args[1] == "down";
  return true;
}

// Once set, a tilt takes precedence over the sensor and the fallback axes in Acceleration, and
// nothing in the class takes it back.
bool TiltCommand(const std::vector<std::string>& args, std::string& error) {
  Vec3 g;
  if (args.size() != 3 || !ParseFloat(args[0], g.x) || !ParseFloat(args[1], g.y) || !ParseFloat(args[2], g.z)) {
    error = "needs X Y Z in g";
    return false;
  }
  if (InputSystem* in = InputSystem::Get()) in->SetTilt(g);
  return true;
}

// The variable exists only so that its initialiser adds the commands during static initialisation.
[[maybe_unused]] const bool kCommands = [] {
  ScriptHooks::AddCommand("axis", AxisCommand);
  ScriptHooks::AddCommand("key", KeyCommand);
  ScriptHooks::AddCommand("tilt", TiltCommand);
  return true;
}();

// An unknown name is logged and skipped while the rest of the list still counts; a value that is
// not a list throws and ends the loading of the bindings.
std::vector<int> PadButtons(const Json& list, const std::string& where) {
  std::vector<int> out;
  if (!list.is_array()) throw FieldError{"expected an array of gamepad button names"};
  for (const Json& n : list) {
    const int b = n.is_string() ? PadButtonNamed(n.get<std::string>()) : -1;
    if (b < 0) Log::Error(where + ": no gamepad button " + n.dump());
    else out.push_back(b);
  }
  return out;
}

// Treats bad entries as PadButtons does, but here 0 is the code that means no such key.
std::vector<int> Scancodes(const Json& list, const std::string& where) {
  std::vector<int> out;
  if (!list.is_array()) throw FieldError{"expected an array of key names"};
  for (const Json& n : list) {
    const int code = n.is_string() ? KeyCodeNamed(n.get<std::string>()) : 0;
    if (code == 0) Log::Error(where + ": no key named " + n.dump());
    else out.push_back(code);
  }
  return out;
}

// Moves `value` toward `held` (-1, 0 or 1) over `dt` game seconds: away from
// 0 at 1 / rampTime per second, back toward 0 at 1 / returnTime; a switch to
// the other side first returns, then ramps with the time left. Per second,
// so a tap or a hold steers the same at every frame rate.
float StepKeys(float value, float held, float dt, float rampTime, float returnTime) {
  // Example: value 0.5, held -1, dt 0.2, rampTime 0.4, returnTime 0.2. The way back to 0 takes 0.2
  // * 0.5 = 0.1 s, which leaves 0.1 s to ramp, so the result is -0.1 / 0.4 = -0.25.
  const bool returning = value != 0.0f && (held == 0.0f || (held > 0.0f) != (value > 0.0f));
  if (returning) {
    // With no return time the step back is 1, the whole span, so a value within -1..1 drops to 0
    // at once and none of dt is used up.
    const float back = returnTime > 0.0f ? dt / returnTime : 1.0f;
    if (std::fabs(value) > back || held == 0.0f)
      return value > 0.0f ? std::max(0.0f, value - back) : std::min(0.0f, value + back);
    dt -= returnTime * std::fabs(value);
    value = 0.0f;
  }
  if (held == 0.0f) return value;
  const float up = rampTime > 0.0f ? dt / rampTime : 1.0f;
  return held > 0.0f ? std::min(held, value + up) : std::max(held, value - up);
}

}  // namespace

BW_REGISTER_SUBSYSTEM("input", InputSystem)

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
  AddWindowEventListener("input", &OnWindowEvent);
  // Bindings are loaded in headless runs too; only the devices are left closed there, and the
  // destructor closes them only if they were opened.
  LoadBindings(engine.options().contentDir + "/input.json");
  devices_ = !engine.options().headless && OpenInputDevices();
}

InputSystem::~InputSystem() {
  RemoveWindowEventListener("input");
  if (devices_) CloseInputDevices();
}

// Looked up anew on each call, so the result follows whichever engine is current; null without an
// engine.
InputSystem* InputSystem::Get() {
  Engine* e = Engine::Current();
  return e ? e->subsystemIn<InputSystem>(kInputSlot) : nullptr;
}

// A missing file is accepted quietly, while one that cannot be read or parsed is passed to
// RefuseContent with the reason.
bool InputSystem::LoadBindings(const std::string& file) {
  std::string text, error;
  bool missing = false;
  if (!ReadOutsideFile(file, FileKind::content, text, error, &missing)) {
    if (!missing) engine_.RefuseContent(error);
    return false;  // no bindings: virtual axes and keys only
  }
  Json doc;
  if (!ParseJson(text, file, doc, error)) {
    engine_.RefuseContent(error);
    return false;
  }
  if (!doc.is_object()) {
    engine_.RefuseContent(file + ": not a JSON object");
    return false;
  }
  // ReadBindings moves this on before each entry, so the message names the entry that threw. Axes
  // and keys read before the throw stay in place.
  std::string where = file;
  try {
    ReadBindings(doc, file, where);
  } catch (const FieldError& e) {
    engine_.RefuseContent(where + ": " + e.reason);
    return false;
  }
  return true;
}

void InputSystem::ReadBindings(const Json& doc, const std::string& file, std::string& where) {
  // Empty objects stand in for absent sections, so the loops below simply have nothing to do.
  Json axes = Json::object(), keys = Json::object(), acc = Json::object();
  ReadSection(doc, "axes", axes);
  ReadSection(doc, "keys", keys);
  ReadSection(doc, "accelerometer", acc);
  for (auto it = axes.begin(); it != axes.end(); ++it) {
    where = file + ": axes." + it.key();
    const Json& b = it.value();
    if (!b.is_object()) throw FieldError{"expected an object"};
    // Valid only until another axis is created, as axes_ may then move its elements; it is used
    // within this pass only.
    Axis* a = FindAxis(it.key(), true);
    a->negative = Scancodes(b.value("negative", Json::array()), where);
    a->positive = Scancodes(b.value("positive", Json::array()), where);
    a->negativeButtons = PadButtons(b.value("negativeButtons", Json::array()), where);
    a->positiveButtons = PadButtons(b.value("positiveButtons", Json::array()), where);
    std::string stick;
    ReadKey(b, "stick", stick);
    // Without a "stick" entry the axis keeps -1. An unknown name is logged and leaves a negative
    // number, which BoundValue passes over.
    if (b.contains("stick")) {
      a->stick = PadAxisNamed(stick);
      if (a->stick < 0) Log::Error(where + ": no gamepad axis " + b["stick"].dump());
    }
    ReadKey(b, "invert", a->invert);
    a->deadZone = 0.15f;
    ReadKey(b, "deadZone", a->deadZone, 0.0f, 1.0f);
    ReadKey(b, "keysRampTime", a->keysRampTime, 0.0f, 10.0f);
    ReadKey(b, "keysReturnTime", a->keysReturnTime, 0.0f, 10.0f);
  }
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    where = file + ": keys." + it.key();
    if (!it.value().is_object()) throw FieldError{"expected an object"};
    Key* k = FindKey(it.key(), true);
    k->scancodes = Scancodes(it.value().value("keys", Json::array()), where);
    std::vector<std::string> buttons;
    ReadKey(it.value(), "buttons", buttons);
    for (const std::string& n : buttons) {
      const int b = PadButtonNamed(n);
      if (b < 0) Log::Error(where + ": no gamepad button \"" + n + "\"");
      else k->buttons.push_back(b);
    }
  }
  where = file + ": accelerometer";
  Json fallback = Json::object();
  ReadSection(acc, "fallback", fallback);
  const char* names[3] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    fallback_[i].clear();
    ReadKey(fallback, names[i], fallback_[i]);
  }
  // In g, like the result of Acceleration, which starts from this vector and adds the fallback
  // axes to it.
  ReadKey(acc, "rest", rest_);
}

// Leaves `out` as it was when the key is absent; a key that is there with anything but an object,
// null included, throws.
void InputSystem::ReadSection(const Json& parent, const char* key, Json& out) {
  if (!parent.contains(key)) return;
  if (!parent[key].is_object()) throw FieldError{std::string(key) + ": expected an object"};
  out = parent[key];
}

// Returns a pointer into axes_, which creating another axis can invalidate, so do not keep it
// across calls that may create one.
InputSystem::Axis* InputSystem::FindAxis(std::string_view name, bool create) {
  for (Axis& a : axes_)
    if (a.name == name) return &a;
  if (!create) return nullptr;
  axes_.push_back({});
  axes_.back().name = std::string(name);
  return &axes_.back();
}

// The same holds for pointers into keys_. A new key starts with no bindings and everything let go.
InputSystem::Key* InputSystem::FindKey(std::string_view name, bool create) {
  for (Key& k : keys_)
    if (k.name == name) return &k;
  if (!create) return nullptr;
  keys_.push_back({});
  keys_.back().name = std::string(name);
  return &keys_.back();
}

void InputSystem::Handle(const WindowEvent& e) {
  switch (e.kind) {
    case WindowEvent::Kind::Key: {
      const int code = e.key.code;
      // A repeat is not Down, so without this check it would be noted below as a release of a key
      // that is still held.
      if (code <= 0 || code >= static_cast<int>(scanHeld_.size()) || e.key.action == KeyAction::Repeat) return;
      const bool down = e.key.action == KeyAction::Down;
      // The held flag follows the latest event, while the down and up flags pile up until
      // BeginFrame clears them. A press and release in one pump thus leaves held false and both
      // flags set.
      scanHeld_[static_cast<size_t>(code)] = down;
      (down ? scanDown_ : scanUp_)[static_cast<size_t>(code)] = true;
      return;
    }
    case WindowEvent::Kind::PadButton: {
      const int b = e.padButton.button;
      if (b < 0 || b >= static_cast<int>(buttonHeld_.size())) return;
      const bool down = e.padButton.down;
      buttonHeld_[static_cast<size_t>(b)] = down;
      (down ? buttonDown_ : buttonUp_)[static_cast<size_t>(b)] = true;
      return;
    }
    case WindowEvent::Kind::PadAxis:
      if (e.padAxis.axis >= 0 && e.padAxis.axis < static_cast<int>(stick_.size()))
        stick_[static_cast<size_t>(e.padAxis.axis)] = static_cast<float>(e.padAxis.value) / 32767.0f;
      return;
    case WindowEvent::Kind::Sensor:
      // The window layer hands over the opened accelerometer's readings only.
      if (devices_) {
        sensorReading_ = Vec3(e.sensor[0], e.sensor[1], e.sensor[2]);
        // From the first sensor event on, BeginFrame stops polling the accelerometer.
        sensorRead_ = true;
      }
      return;
    default: return;
  }
}

bool InputSystem::ButtonHeld(int button) const {
  return button >= 0 && button < static_cast<int>(buttonHeld_.size()) && buttonHeld_[static_cast<size_t>(button)];
}

bool InputSystem::PhysicalHeld(const Key& k) const {
  for (int c : k.scancodes)
    if (scanHeld_[static_cast<size_t>(c)]) return true;
  for (int b : k.buttons)
    if (buttonHeld_[static_cast<size_t>(b)]) return true;
  return false;
}

// The order matters: taps set scriptHeld before the keys read it, and the edge flags are cleared
// only after every key has seen them, since two keys may share a scancode or button.
void InputSystem::BeginFrame() {
  for (Key& k : keys_) {
    // A tap asked for before frame N is held in frame N and let go in frame N+1, so a script sees
    // one press and one release. It also ends an earlier scripted hold of that key.
    if (k.tap == 2) {
      k.scriptHeld = true;
      k.tap = 1;
    } else if (k.tap == 1) {
      k.scriptHeld = false;
      k.tap = 0;
    }
    // A press and release between two frames still counts as both.
    bool pressed = false, released = false;
    for (int c : k.scancodes) {
      pressed |= scanDown_[static_cast<size_t>(c)];
      released |= scanUp_[static_cast<size_t>(c)];
    }
    for (int b : k.buttons) {
      pressed |= buttonDown_[static_cast<size_t>(b)];
      released |= buttonUp_[static_cast<size_t>(b)];
    }
    const bool was = k.held;
    k.held = PhysicalHeld(k) || k.virtualHeld || k.scriptHeld;
    // The second part catches a press that was already let go again. A key held last frame that
    // was released and pressed anew in between gives neither edge, as both `was` and `held` are
    // true.
    k.down = (k.held && !was) || (pressed && !was);
    // A tap within one frame: down in this frame, up in the next.
    k.up = (!k.held && was) || k.pendingUp;
    // Traced for such a tap: this frame down is true and held false; the next frame has no new
    // events, so up comes from pendingUp alone, which is then reset. KeyHeld is false in both
    // frames.
    k.pendingUp = k.down && !k.held && released;
  }
  const float dt = engine_.frameTime();
  for (Axis& a : axes_)
    if (a.keysGradual()) a.keysValue = StepKeys(a.keysValue, HeldKeysValue(a), dt, a.keysRampTime, a.keysReturnTime);
  scanDown_.fill(false);
  scanUp_.fill(false);
  buttonDown_.fill(false);
  buttonUp_.fill(false);
  // Polls until the first sensor event arrives; a failed read keeps the previous reading.
  if (devices_ && !sensorRead_) {
    float data[3];
    if (ReadAccelerometer(data)) sensorReading_ = Vec3(data[0], data[1], data[2]);
  }
}

// One key held on each side cancels out: -1 + 1 = 0. Pad buttons are summed apart from the keys in
// the same way.
float InputSystem::HeldKeysValue(const Axis& a) const {
  float keys = 0.0f;
  for (int c : a.negative)
    if (scanHeld_[static_cast<size_t>(c)]) keys = -1.0f;
  for (int c : a.positive)
    if (scanHeld_[static_cast<size_t>(c)]) keys += 1.0f;
  float pad = 0.0f;
  for (int b : a.negativeButtons)
    if (ButtonHeld(b)) pad = -1.0f;
  for (int b : a.positiveButtons)
    if (ButtonHeld(b)) pad += 1.0f;
  // On a tie the keys win: pad 1 against keys -1 gives -1.
  return std::fabs(pad) > std::fabs(keys) ? pad : keys;
}

// The stronger of the keys' part and the stick wins, rather than their sum; on a tie the keys'
// part stays.
float InputSystem::BoundValue(const Axis& a) const {
  float best = a.keysGradual() ? a.keysValue : HeldKeysValue(a);
  if (a.stick >= 0 && a.stick < static_cast<int>(stick_.size())) {
    float s = stick_[static_cast<size_t>(a.stick)];
    if (a.invert) s = -s;
    // The dead zone cuts off without rescaling: at 0.15 a stick at 0.14 reads 0, and one at 0.16
    // reads 0.16.
    s = std::fabs(s) < a.deadZone ? 0.0f : s;
    if (std::fabs(s) > std::fabs(best)) best = s;
  }
  return std::clamp(best, -1.0f, 1.0f);
}

float InputSystem::AxisValue(const Axis& a) const {
  const float bound = BoundValue(a);
  // Whichever is further from 0 wins, so bound 0.3 against virtual -0.5 gives -0.5. On a tie the
  // virtual value is taken.
  return std::fabs(bound) > std::fabs(a.virtualValue) ? bound : a.virtualValue;
}

// Replayed readings count without any open device, so a headless replay gets its sensor too.
bool InputSystem::sensorActive() const { return (devices_ && AccelerometerOpen()) || sensorReplayed_; }

// Sources in order of precedence: a scripted tilt, the sensor, then the rest vector plus the
// fallback axes.
Vec3 InputSystem::Acceleration() const {
  if (tiltSet_) return tilt_;
  if (sensorActive()) {
    // The sensor reports m/s^2 in portrait device axes, pointing away from
    // gravity; the game reads g towards gravity in landscape screen axes.
    const Vec3 d = sensorReading_ / kStandardGravity;
    // A reading of (0, 9.80665, 0) becomes (0, 1, 0) in g and comes out as (1, 0, 0).
    return -Vec3(-d.y, d.x, d.z);
  }
  Vec3 g = rest_;
  for (int i = 0; i < 3; ++i)
    if (!fallback_[i].empty())
      if (const Axis* a = const_cast<InputSystem*>(this)->FindAxis(fallback_[i], false)) g[i] += AxisValue(*a);
  return g;
}

// ---- the facade -------------------------------------------------------------------------

namespace {
// While the game is held (a full-screen ad covers it) the player's axes and
// keys do not reach it: everything reads as let go.
InputSystem* GameInput() {
  // Only the readers go through this. The setters use Get, so a value set while the game is held
  // is there once it goes on.
  InputSystem* in = InputSystem::Get();
  return in && in->reachesGame() ? in : nullptr;
}
}  // namespace

float Input::ReadAxis(std::string_view name) {
  InputSystem* in = GameInput();
  const InputSystem::Axis* a = in ? in->FindAxis(name, false) : nullptr;
  return a ? in->AxisValue(*a) : 0.0f;
}

// Leaves out the virtual value, so a caller can tell the player's own devices from what
// SetVirtualAxis stored.
float Input::ReadBoundAxis(std::string_view name) {
  InputSystem* in = GameInput();
  const InputSystem::Axis* a = in ? in->FindAxis(name, false) : nullptr;
  return a ? in->BoundValue(*a) : 0.0f;
}

void Input::SetVirtualAxis(std::string_view name, float value) {
  // Creates the axis when the bindings lack it, so an on-screen control works without an
  // input.json.
  if (InputSystem* in = InputSystem::Get()) in->FindAxis(name, true)->virtualValue = std::clamp(value, -1.0f, 1.0f);
}

float Input::ReadVirtualAxis(std::string_view name) {
  InputSystem* in = GameInput();
  const InputSystem::Axis* a = in ? in->FindAxis(name, false) : nullptr;
  return a ? a->virtualValue : 0.0f;
}

bool Input::KeyHeld(std::string_view name) {
  InputSystem* in = GameInput();
  const InputSystem::Key* k = in ? in->FindKey(name, false) : nullptr;
  return k && k->held;
}

// Reads the edge BeginFrame worked out, so the answer stays the same for the whole frame however
// often it is asked.
bool Input::KeyPressed(std::string_view name) {
  InputSystem* in = GameInput();
  const InputSystem::Key* k = in ? in->FindKey(name, false) : nullptr;
  return k && k->down;
}

bool Input::KeyReleased(std::string_view name) {
  InputSystem* in = GameInput();
  const InputSystem::Key* k = in ? in->FindKey(name, false) : nullptr;
  return k && k->up;
}

void Input::SetVirtualKey(std::string_view name, bool held) {
  // Takes effect at the next BeginFrame. Setting and clearing it between two frames leaves no
  // trace, as virtual keys have no edge flags.
  if (InputSystem* in = InputSystem::Get()) in->FindKey(name, true)->virtualHeld = held;
}

Vec3 Input::acceleration() {
  InputSystem* in = InputSystem::Get();
  return in ? in->Acceleration() : Vec3(0.0f);
}

}  // namespace bw
