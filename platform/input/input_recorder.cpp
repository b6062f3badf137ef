/*
 * Records window events as text commands stamped with a frame number, and registers the commands
 * that turn such lines back into events. While recording, the window listener passes each event to
 * Handle, which formats it through Line into a buffer that Flush writes to the file. Script
 * commands come in through NoteCommand, and sensor readings are sampled once in EndFrame. Start
 * must come first, BeginFrame and EndFrame set the stamp that later lines carry, and Finish writes
 * the closing line and reports any write error.
 */
#include "platform/input/input_recorder.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>

#include "platform/core/script_hooks.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"
#include "platform/render/window_input.h"

namespace bw {
namespace {

constexpr int kRecorderSlot = FrameSlot("input-recorder");
// Written out in chunks of about this size; the buffer never grows past twice it.
constexpr size_t kFlushAt = 256 * 1024;

void OnWindowEvent(const WindowEvent& event) {
  // Events can arrive while no engine is current, in which case Get returns null and they are
  // ignored.
  InputRecorder* recorder = InputRecorder::Get();
  if (recorder && recorder->recording()) recorder->Handle(event);
}

// ---- replaying: raw commands build the event the window would have sent ------------

bool ParseLong(const std::string& s, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  // The whole word must be used up: "12x" stops at the x and is refused. The empty word is tested
  // separately because it also ends at the terminator.
  return !s.empty() && end && *end == '\0';
}

bool ParseDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan", which are no use as positions or readings.
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

bool PointerCommand(const std::vector<std::string>& args, std::string& error) {
  const std::string kind = args.empty() ? std::string() : args[0];
  long id = 0;
  double x = 0, y = 0;
  // The count is tested first, so the later arguments are read only when they exist.
  if (args.size() != 4 || (kind != "down" && kind != "move" && kind != "up") || !ParseLong(args[1], id) ||
      id < kRightMousePointer || !ParseDouble(args[2], x) || !ParseDouble(args[3], y)) {
    error = "needs down, move or up, an id (-1 the mouse, -2 its right button, 0.. a finger) and X Y";
    return false;
  }
  const PointerAction action = kind == "down" ? PointerAction::Down
                               : kind == "up"   ? PointerAction::Up
                                                : PointerAction::Move;
  // The mouse moves in whole window points, as the window reports it.
  if (id < 0) {
    // Recorded mouse positions are window points, while events carry pixels: with a ratio of 2,
    // 100.4 rounds to 100 and is sent as 200. NotePointer divides by the same ratio.
    const double ratio = Screen::pixelRatio();
    x = static_cast<double>(std::lround(x)) * ratio;
    y = static_cast<double>(std::lround(y)) * ratio;
  }
  // Every mouse motion is the mouse's, whichever button is held.
  if (action == PointerAction::Move && id < 0) id = kMousePointer;
  DispatchWindowEvent(WindowEvent::Pointer(action, id, x, y));
  return true;
}

bool RawKeyCommand(const std::vector<std::string>& args, std::string& error) {
  const std::string kind = args.size() >= 2 ? args[1] : std::string();
  if ((args.size() != 2 && args.size() != 3) || (kind != "down" && kind != "up" && kind != "repeat")) {
    error = "needs a key name and down, up or repeat, then optionally its keycode";
    return false;
  }
  long number = 0;
  int code = 0;
  // Handle writes "code:" and a number for a key that has no name. A number outside the range
  // falls through to the name lookup along with the rest of the word.
  if (args[0].rfind("code:", 0) == 0 && ParseLong(args[0].substr(5), number) && number > 0 && number < kKeyCodeCount)
    code = static_cast<int>(number);
  else
    code = KeyCodeNamed(args[0]);
  if (code == 0) {
    error = "no key named '" + args[0] + "'";
    return false;
  }
  long symbol = 0;
  if (args.size() == 3 && !ParseLong(args[2], symbol)) {
    error = "the keycode must be a number, not '" + args[2] + "'";
    return false;
  }
  const KeyAction action = kind == "up" ? KeyAction::Up : kind == "repeat" ? KeyAction::Repeat : KeyAction::Down;
  // Without a third argument the symbol is derived from the key code.
  DispatchWindowEvent(
      WindowEvent::Key(MakeKeyInput(action, code, args.size() == 3 ? static_cast<int>(symbol) : KeySymbolOf(code))));
  return true;
}

bool TextCommand(const std::vector<std::string>& args, std::string& error) {
  WindowEvent e;
  if (args.size() != 1 || !WindowEvent::Text(args[0].c_str(), e)) {
    error = "needs the typed text (up to 31 bytes)";
    return false;
  }
  DispatchWindowEvent(e);
  return true;
}

bool WheelCommand(const std::vector<std::string>& args, std::string& error) {
  long y = 0;
  if (args.size() != 1 || !ParseLong(args[0], y)) {
    error = "needs whole notches";
    return false;
  }
  DispatchWindowEvent(WindowEvent::Wheel(static_cast<int>(y)));
  return true;
}

bool PadAxisCommand(const std::vector<std::string>& args, std::string& error) {
  long value = 0;
  // A wrong argument count gives -1, so the test below stops before it reads the second argument.
  const int axis = args.size() == 2 ? PadAxisNamed(args[0]) : -1;
  if (axis < 0 || !ParseLong(args[1], value) || value < -32768 || value > 32767) {
    error = "needs a gamepad axis name and a value in -32768..32767";
    return false;
  }
  DispatchWindowEvent(WindowEvent::PadAxis(axis, static_cast<int>(value)));
  return true;
}

bool PadButtonCommand(const std::vector<std::string>& args, std::string& error) {
  const int button = args.size() == 2 ? PadButtonNamed(args[0]) : -1;
  if (button < 0 || (args[1] != "down" && args[1] != "up")) {
    error = "needs a gamepad button name and down or up";
    return false;
  }
  DispatchWindowEvent(WindowEvent::PadButton(button, args[1] == "down"));
  return true;
}

bool SensorCommand(const std::vector<std::string>& args, std::string& error) {
  double v[3];
  if (args.size() != 3 || !ParseDouble(args[0], v[0]) || !ParseDouble(args[1], v[1]) || !ParseDouble(args[2], v[2])) {
    error = "needs X Y Z in m/s^2";
    return false;
  }
  // A reading goes straight to the input system instead of through DispatchWindowEvent, so there
  // has to be one to take it.
  InputSystem* in = InputSystem::Get();
  if (!in) {
    error = "no input in this run";
    return false;
  }
  in->ReplaySensor(Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])));
  return true;
}

// Must list the same names as the registrations below. NoteCommand skips these because the
// recorder already writes their effect, and a name left out would be recorded twice. The null ends
// the loop in IsRawCommand.
const char* const kRawCommands[] = {"pointer", "rawkey", "text", "wheel", "padaxis", "padbutton", "sensor", nullptr};

// The initialiser runs for its side effect while the program loads; nothing reads the value.
[[maybe_unused]] const bool kRegistered = [] {
  ScriptHooks::AddCommand("pointer", PointerCommand);
  ScriptHooks::AddCommand("rawkey", RawKeyCommand);
  ScriptHooks::AddCommand("text", TextCommand);
  ScriptHooks::AddCommand("wheel", WheelCommand);
  ScriptHooks::AddCommand("padaxis", PadAxisCommand);
  ScriptHooks::AddCommand("padbutton", PadButtonCommand);
  ScriptHooks::AddCommand("sensor", SensorCommand);
  return true;
}();

bool IsRawCommand(const std::string& name) {
  for (const char* const* n = kRawCommands; *n; ++n)
    if (name == *n) return true;
  return false;
}

// A word as the session parser reads it back.
std::string Quoted(const std::string& word) {
  // An empty word needs quotes to survive as a word at all, and a # needs them as much as a space
  // does. Inside the quotes, a quote or backslash gets a backslash in front.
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

BW_REGISTER_SUBSYSTEM("input-recorder", InputRecorder)

InputRecorder::InputRecorder(Engine& engine) : engine_(engine) {
  AddWindowEventListener("input-recorder", &OnWindowEvent);
}

InputRecorder::~InputRecorder() {
  // Must use the name given in the constructor, and comes before the file is closed so that no
  // event reaches a recorder being torn down.
  RemoveWindowEventListener("input-recorder");
  if (file_) std::fclose(file_);
}

InputRecorder* InputRecorder::Get() {
  Engine* e = Engine::Current();
  return e ? e->subsystemIn<InputRecorder>(kRecorderSlot) : nullptr;
}

// Takes over the file: Finish or the destructor closes it. The start lines are written as given,
// without a frame stamp.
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
  // Flushing after the append means the buffer holds less than kFlushAt between calls, so short
  // lines stay within the space reserved in Start.
  if (buffer_.size() >= kFlushAt) Flush();
}

void InputRecorder::Flush() {
  if (!file_ || buffer_.empty()) return;
  // A short write is only remembered here and reported by Finish. The buffer is emptied either
  // way, so a full disk does not make it grow.
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) writeFailed_ = true;
  buffer_.clear();
}

// Formats one stamped line in a fixed buffer; longer text is cut, not split.
void InputRecorder::Line(const char* format, ...) {
  char line[256];
  int used = std::snprintf(line, sizeof line, "frame %llu ", static_cast<unsigned long long>(stamp_));
  va_list args;
  va_start(args, format);
  used += std::vsnprintf(line + used, sizeof line - static_cast<size_t>(used) - 1, format, args);
  va_end(args);
  // vsnprintf returns the length the text would have had, so it can exceed the buffer. A line that
  // wanted 300 characters is cut to 254, and the newline makes it 255 bytes.
  if (used > static_cast<int>(sizeof line) - 2) used = static_cast<int>(sizeof line) - 2;
  line[used++] = '\n';
  Append(line, static_cast<size_t>(used));
}

void InputRecorder::NoteCommand(const std::vector<std::string>& words) {
  // Raw commands come back as window events and are written there, and "quit" is left out because
  // Finish adds its own at the end.
  if (!file_ || words.empty() || IsRawCommand(words[0]) || words[0] == "quit") return;
  // Built as a string instead of through Line, so a long command is not cut.
  std::string line = "frame " + std::to_string(stamp_);
  for (const std::string& w : words) line += " " + Quoted(w);
  line += "\n";
  Append(line.data(), line.size());
}

void InputRecorder::Handle(const WindowEvent& e) {
  switch (e.kind) {
    case WindowEvent::Kind::Pointer: NotePointer(e.pointer); return;
    case WindowEvent::Kind::Wheel:
      // As the window reports it: the readers take it as it is.
      if (e.wheel != 0) Line("wheel %d", e.wheel);
      return;
    case WindowEvent::Kind::Key: {
      const char* kind = e.key.action == KeyAction::Up ? "up" : e.key.action == KeyAction::Repeat ? "repeat" : "down";
      const char* name = KeyNameOf(e.key.code);
      const long long symbol = e.key.symbol;
      // The temporary from Quoted lives until the call returns, so its pointer stays valid while
      // Line formats it.
      if (name && *name) Line("rawkey %s %s %lld", Quoted(name).c_str(), kind, symbol);
      else Line("rawkey code:%d %s %lld", e.key.code, kind, symbol);
      return;
    }
    case WindowEvent::Kind::Text: Line("text %s", Quoted(e.text).c_str()); return;
    case WindowEvent::Kind::PadAxis:
      // The replay looks axes up by name, so one without a name is not written; buttons below
      // follow the same rule.
      if (const char* axis = PadAxisName(e.padAxis.axis)) Line("padaxis %s %d", axis, e.padAxis.value);
      return;
    case WindowEvent::Kind::PadButton:
      if (const char* b = PadButtonName(e.padButton.button))
        Line("padbutton %s %s", b, e.padButton.down ? "down" : "up");
      return;
    // The window pauses and resumes the app on these.
    case WindowEvent::Kind::Window:
      if (e.window == WindowChange::AppPaused || e.window == WindowChange::FocusLost) Line("app pause");
      else if (e.window == WindowChange::AppResumed || e.window == WindowChange::FocusGained) Line("app resume");
      return;
    // Sensor readings are written once a frame, when they change (NoteSensor).
    case WindowEvent::Kind::Sensor: return;
  }
}

// The inverse of PointerCommand: mouse positions go back to whole points, so 200 pixels at a ratio
// of 2 are written as 100. Touches keep 17 significant digits, enough to restore any double
// exactly.
void InputRecorder::NotePointer(const PointerInput& p) {
  const char* kind = p.action == PointerAction::Down ? "down" : p.action == PointerAction::Up ? "up" : "move";
  if (p.mouse()) {
    // In whole window points, as the window reported them.
    const double ratio = Screen::pixelRatio();
    Line("pointer %s %lld %ld %ld", kind, static_cast<long long>(p.id), std::lround(p.x / ratio),
         std::lround(p.y / ratio));
    return;
  }
  // Exact in doubles: the replay divides back to the same fraction of the window.
  Line("pointer %s %lld %.17g %.17g", kind, static_cast<long long>(p.id), p.x, p.y);
}

void InputRecorder::BeginFrame() {
  // Lines written from here until EndFrame carry the engine's count less one: at count 120 they
  // are stamped 119.
  if (file_) stamp_ = engine_.frameCount() - 1;
}

void InputRecorder::NoteSensor() {
  const InputSystem* in = InputSystem::Get();
  if (!in || !in->sensorActive()) return;
  const Vec3& r = in->sensorReading();
  // sensorNoted_ makes sure the first reading is written even if it equals the initial
  // lastSensor_. Nine digits are enough to restore a float exactly.
  if (sensorNoted_ && r == lastSensor_) return;
  lastSensor_ = r;
  sensorNoted_ = true;
  Line("sensor %.9g %.9g %.9g", static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.z));
}

void InputRecorder::EndFrame() {
  if (!file_) return;
  // Comes before the stamp moves on, so the reading belongs to the frame that is ending.
  NoteSensor();
  stamp_ = engine_.frameCount();
}

bool InputRecorder::Finish(std::string& error) {
  // Finishing when nothing is being recorded counts as success.
  if (!file_) return true;
  stamp_ = engine_.frameCount();
  Line("quit");
  Flush();
  // The stream's error flag has to be read before fclose, and fclose is checked too because it
  // writes out what the stream still holds.
  const bool ok = !writeFailed_ && !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  // Cleared so that the destructor does not close the file a second time.
  file_ = nullptr;
  if (!ok || !closed) {
    error = "the recording could not be written in full";
    return false;
  }
  return true;
}

}  // namespace bw
