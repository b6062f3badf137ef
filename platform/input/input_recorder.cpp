#include "platform/input/input_recorder.h"

#include <SDL.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/core/hooks.h"
#include "platform/core/script_hooks.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"

namespace bw {
namespace {

// Before the window's event pump, so the frame's stamp is set when events arrive.
constexpr int kRecorderOrder = -1000;
// Written out in chunks of about this size; the buffer never grows past twice it.
constexpr size_t kFlushAt = 256 * 1024;
constexpr int kMouse = -1, kMouseRight = -2;

InputRecorder* gRecorder = nullptr;

void OnRawEvent(const void* event) {
  if (gRecorder && gRecorder->recording()) gRecorder->Handle(*static_cast<const SDL_Event*>(event));
}

// ---- replaying: raw commands build the event the window would have sent -----------

bool ParseLong(const std::string& s, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end && *end == '\0';
}

bool ParseDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

bool PointerCommand(const std::vector<std::string>& args, std::string& error) {
  const std::string kind = args.empty() ? std::string() : args[0];
  long id = 0;
  double x = 0, y = 0;
  if (args.size() != 4 || (kind != "down" && kind != "move" && kind != "up") || !ParseLong(args[1], id) ||
      id < kMouseRight || !ParseDouble(args[2], x) || !ParseDouble(args[3], y)) {
    error = "needs down, move or up, an id (-1 the mouse, -2 its right button, 0.. a finger) and X Y";
    return false;
  }
  SDL_Event e{};
  if (id < 0) {
    if (kind == "move") {
      e.type = SDL_MOUSEMOTION;
      e.motion.x = static_cast<Sint32>(std::lround(x));
      e.motion.y = static_cast<Sint32>(std::lround(y));
    } else {
      e.type = kind == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = id == kMouse ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
      e.button.state = kind == "down" ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<Sint32>(std::lround(x));
      e.button.y = static_cast<Sint32>(std::lround(y));
    }
  } else {
    // Fingers travel in 0..1 of the window; pixels times the size divide back exactly in doubles.
    e.type = kind == "down" ? SDL_FINGERDOWN : kind == "up" ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.fingerId = id;
    e.tfinger.x = static_cast<float>(x / Screen::width());
    e.tfinger.y = static_cast<float>(y / Screen::height());
    e.tfinger.pressure = kind == "up" ? 0.0f : 1.0f;
  }
  DispatchRawEvent(&e);
  return true;
}

bool RawKeyCommand(const std::vector<std::string>& args, std::string& error) {
  const std::string kind = args.size() >= 2 ? args[1] : std::string();
  if ((args.size() != 2 && args.size() != 3) || (kind != "down" && kind != "up" && kind != "repeat")) {
    error = "needs a key name and down, up or repeat, then optionally its keycode";
    return false;
  }
  long code = 0;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  if (args[0].rfind("code:", 0) == 0 && ParseLong(args[0].substr(5), code) && code > 0 && code < SDL_NUM_SCANCODES)
    scancode = static_cast<SDL_Scancode>(code);
  else
    scancode = SDL_GetScancodeFromName(args[0].c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN) {
    error = "no key named '" + args[0] + "'";
    return false;
  }
  long keycode = 0;
  if (args.size() == 3 && !ParseLong(args[2], keycode)) {
    error = "the keycode must be a number, not '" + args[2] + "'";
    return false;
  }
  SDL_Event e{};
  e.type = kind == "up" ? SDL_KEYUP : SDL_KEYDOWN;
  e.key.state = kind == "up" ? SDL_RELEASED : SDL_PRESSED;
  e.key.repeat = kind == "repeat" ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = args.size() == 3 ? static_cast<SDL_Keycode>(keycode) : SDL_GetKeyFromScancode(scancode);
  DispatchRawEvent(&e);
  return true;
}

bool TextCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1 || args[0].empty() || args[0].size() >= sizeof(SDL_TextInputEvent::text)) {
    error = "needs the typed text (up to 31 bytes)";
    return false;
  }
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::memcpy(e.text.text, args[0].data(), args[0].size());
  DispatchRawEvent(&e);
  return true;
}

bool WheelCommand(const std::vector<std::string>& args, std::string& error) {
  long y = 0;
  if (args.size() != 1 || !ParseLong(args[0], y)) {
    error = "needs whole notches";
    return false;
  }
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  DispatchRawEvent(&e);
  return true;
}

bool PadAxisCommand(const std::vector<std::string>& args, std::string& error) {
  long value = 0;
  const SDL_GameControllerAxis axis =
      args.size() == 2 ? SDL_GameControllerGetAxisFromString(args[0].c_str()) : SDL_CONTROLLER_AXIS_INVALID;
  if (axis == SDL_CONTROLLER_AXIS_INVALID || !ParseLong(args[1], value) || value < -32768 || value > 32767) {
    error = "needs a gamepad axis name and a value in -32768..32767";
    return false;
  }
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  DispatchRawEvent(&e);
  return true;
}

bool PadButtonCommand(const std::vector<std::string>& args, std::string& error) {
  const SDL_GameControllerButton button =
      args.size() == 2 ? SDL_GameControllerGetButtonFromString(args[0].c_str()) : SDL_CONTROLLER_BUTTON_INVALID;
  if (button == SDL_CONTROLLER_BUTTON_INVALID || (args[1] != "down" && args[1] != "up")) {
    error = "needs a gamepad button name and down or up";
    return false;
  }
  SDL_Event e{};
  e.type = args[1] == "down" ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = args[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
  DispatchRawEvent(&e);
  return true;
}

bool SensorCommand(const std::vector<std::string>& args, std::string& error) {
  double v[3];
  if (args.size() != 3 || !ParseDouble(args[0], v[0]) || !ParseDouble(args[1], v[1]) || !ParseDouble(args[2], v[2])) {
    error = "needs X Y Z in m/s^2";
    return false;
  }
  InputSystem* in = InputSystem::Get();
  if (!in) {
    error = "no input in this run";
    return false;
  }
  in->ReplaySensor(Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])));
  return true;
}

const char* const kRawCommands[] = {"pointer", "rawkey", "text", "wheel", "padaxis", "padbutton", "sensor", nullptr};

[[maybe_unused]] const bool kRegistered = [] {
  ScriptHooks::AddCommand("pointer", PointerCommand);
  ScriptHooks::AddCommand("rawkey", RawKeyCommand);
  ScriptHooks::AddCommand("text", TextCommand);
  ScriptHooks::AddCommand("wheel", WheelCommand);
  ScriptHooks::AddCommand("padaxis", PadAxisCommand);
  ScriptHooks::AddCommand("padbutton", PadButtonCommand);
  ScriptHooks::AddCommand("sensor", SensorCommand);
  AddRawEventListener(&OnRawEvent);
  return true;
}();

bool IsRawCommand(const std::string& name) {
  for (const char* const* n = kRawCommands; *n; ++n)
    if (name == *n) return true;
  return false;
}

// A word as the session parser reads it back.
std::string Quoted(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_of(" \t\"\\#") == std::string::npos;
  if (plain) return word;
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

BW_REGISTER_SUBSYSTEM("input-recorder", kRecorderOrder, InputRecorder)

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {
  if (!gRecorder) gRecorder = this;
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
  if (gRecorder == this) gRecorder = nullptr;
}

InputRecorder* InputRecorder::Get() { return gRecorder; }

void InputRecorder::Start(std::FILE* file, const std::vector<std::string>& startLines) {
  file_ = file;
  buffer_.reserve(2 * kFlushAt);
  stamp_ = engine_.frameCount();
  for (const std::string& line : startLines) {
    Append(line.data(), line.size());
    Append("\n", 1);
  }
}

void InputRecorder::Append(const char* text, size_t size) {
  buffer_.append(text, size);
  if (buffer_.size() >= kFlushAt) Flush();
}

void InputRecorder::Flush() {
  if (!file_ || buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) writeFailed_ = true;
  buffer_.clear();
}

void InputRecorder::Line(const char* format, ...) {
  char line[256];
  int used = std::snprintf(line, sizeof line, "frame %llu ", static_cast<unsigned long long>(stamp_));
  va_list args;
  va_start(args, format);
  used += std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used) - 1, format, args);
  va_end(args);
  if (used > static_cast<int>(sizeof line) - 2) used = static_cast<int>(sizeof line) - 2;
  line[used++] = '\n';
  Append(line, static_cast<size_t>(used));
}

void InputRecorder::NoteCommand(const std::vector<std::string>& words) {
  if (!file_ || words.empty() || IsRawCommand(words[0]) || words[0] == "quit") return;
  std::string line = "frame " + std::to_string(stamp_);
  for (const std::string& w : words) line += " " + Quoted(w);
  line += "\n";
  Append(line.data(), line.size());
}

void InputRecorder::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come as fingers too; their copies as mouse events are not the game's.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return;
      Line("pointer %s %d %d %d", e.type == SDL_MOUSEBUTTONDOWN ? "down" : "up",
           e.button.button == SDL_BUTTON_LEFT ? kMouse : kMouseRight, e.button.x, e.button.y);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      Line("pointer move %d %d %d", kMouse, e.motion.x, e.motion.y);
      return;
    case SDL_MOUSEWHEEL:
      // As the window reports it: the readers take y as it is.
      if (e.wheel.y != 0) Line("wheel %d", e.wheel.y);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const char* kind = e.type == SDL_FINGERDOWN ? "down" : e.type == SDL_FINGERUP ? "up" : "move";
      // In doubles the product is exact, so the replay divides back to the same float.
      Line("pointer %s %lld %.17g %.17g", kind, static_cast<long long>(e.tfinger.fingerId),
           static_cast<double>(e.tfinger.x) * Screen::width(), static_cast<double>(e.tfinger.y) * Screen::height());
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const char* kind = e.type == SDL_KEYUP ? "up" : e.key.repeat ? "repeat" : "down";
      const char* name = SDL_GetScancodeName(e.key.keysym.scancode);
      const long long sym = e.key.keysym.sym;
      if (name && *name) Line("rawkey %s %s %lld", Quoted(name).c_str(), kind, sym);
      else Line("rawkey code:%d %s %lld", static_cast<int>(e.key.keysym.scancode), kind, sym);
      return;
    }
    case SDL_TEXTINPUT:
      Line("text %s", Quoted(e.text.text).c_str());
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (const char* axis = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
        Line("padaxis %s %d", axis, e.caxis.value);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* b = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
        Line("padbutton %s %s", b, e.type == SDL_CONTROLLERBUTTONDOWN ? "down" : "up");
      return;
    // The window pauses and resumes the app on these.
    case SDL_APP_WILLENTERBACKGROUND: Line("app pause"); return;
    case SDL_APP_DIDENTERFOREGROUND: Line("app resume"); return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Line("app pause");
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Line("app resume");
      return;
    default: return;
  }
}

void InputRecorder::BeginFrame() {
  if (file_) stamp_ = engine_.frameCount() - 1;
}

void InputRecorder::NoteSensor() {
  const InputSystem* in = InputSystem::Get();
  if (!in || !in->sensorActive()) return;
  const Vec3& r = in->sensorReading();
  if (sensorNoted_ && r == lastSensor_) return;
  lastSensor_ = r;
  sensorNoted_ = true;
  Line("sensor %.9g %.9g %.9g", static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.z));
}

void InputRecorder::EndFrame() {
  if (!file_) return;
  NoteSensor();
  stamp_ = engine_.frameCount();
}

bool InputRecorder::Finish(std::string& error) {
  if (!file_) return true;
  stamp_ = engine_.frameCount();
  Line("quit");
  Flush();
  const bool ok = !writeFailed_ && !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok || !closed) {
    error = "the recording could not be written in full";
    return false;
  }
  return true;
}

}  // namespace bw
