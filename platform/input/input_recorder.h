#pragma once
// Records what the player does as a scripted session that replays it frame
// for frame (bridgeworks --record FILE). Every window event that the game's
// input readers consume (pointers, keys, text, wheel, gamepad, app focus) is
// written as the raw command that feeds the same event back through the same
// path; the accelerometer sensor is written when its reading changes; the
// session runner hands over the input commands of a scripted run.
//
// Each line is stamped `frame N`: it runs after frame N, so that what arrived
// in frame N+1's event pump is there again when frame N+1 begins.
//
// Raw commands, for replays and hand-written sessions:
//   pointer down|move|up ID X Y   ID -1 the mouse (left button), -2 its right
//                                 button, 0 and up a finger; X Y in window
//                                 pixels from the top left
//   rawkey NAME down|up|repeat [KEYCODE]   NAME a key's name by its place
//                                 ("Left", "A", SDL's scancode names) or
//                                 code:N; KEYCODE what the layout makes of it
//   text STRING                   typed text
//   wheel Y                       mouse wheel notches, positive away from the player
//   padaxis NAME VALUE            gamepad stick ("leftx"), -32768..32767
//   padbutton NAME down|up        gamepad button ("a", "b")
//   sensor X Y Z                  an accelerometer reading (m/s^2, as SDL reports it)
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/window_event.h"

namespace bw {

class InputRecorder : public Subsystem {
 public:
  explicit InputRecorder(Engine& engine);
  ~InputRecorder() override;
  // The running engine's, or null.
  static InputRecorder* Get();

  // Starts recording into `file` (taken over, closed by Finish) after the
  // given start lines (the header).
  void Start(std::FILE* file, const std::vector<std::string>& startLines);
  bool recording() const { return file_ != nullptr; }
  // A session command that changed the play; raw commands are left out, as
  // they come back here as events.
  void NoteCommand(const std::vector<std::string>& words);
  // Writes the closing `quit` after the last frame and closes the file;
  // false with `error` when the file could not be written.
  bool Finish(std::string& error);

  void BeginFrame() override;
  void EndFrame() override;
  void Handle(const WindowEvent& e);

 private:
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Append(const char* text, size_t size);
  void Flush();
  void NoteSensor();
  void NotePointer(const PointerInput& p);

  Engine& engine_;
  std::FILE* file_ = nullptr;
  bool writeFailed_ = false;
  std::string buffer_;
  uint64_t stamp_ = 0;  // the frame after which what arrives now is replayed
  Vec3 lastSensor_{0.0f};
  bool sensorNoted_ = false;
};

}  // namespace bw
