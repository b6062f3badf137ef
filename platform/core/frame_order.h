#pragma once
// The order of the frame, in one place. Every subsystem has its row here by
// the name it registers under (BW_REGISTER_SUBSYSTEM); the engine makes them
// in this order, calls them in it in every phase (BeginFrame, the fixed steps,
// EndFrame, Render, pauses, scene unloads) and destroys them in it. A name
// without a row is refused when it registers.
//
// Window events reach their readers in an order of their own, the second
// table: a reader may hand events of its own to the others while it reads one.
#include <cstddef>
#include <string_view>

namespace bw {

inline constexpr std::string_view kFrameOrder[] = {
    // Stamps the frame before any event arrives, so a recording files each
    // event under the frame it came in.
    "input-recorder",
    // Pumps the window: this frame's events reach every reader below.
    "render",
    // Tests only (tests/record): pumps scripted window events, as the window would.
    "test-window-pump",
    // Takes the pointers first: a press on a widget is not a drag of the view.
    "ui",
    // Drags the view with the pointers the UI did not take.
    "screen-drag",
    // Key edges and axes, ready for the game's components' frame.
    "input",
    // Steps the world inside the fixed steps, after the input of the frame.
    "physics",
    // Sources follow their objects as physics left them.
    "audio",
    // Counts what the frame did, after the game's own frame.
    "analytics",
    // Its ad timers, after the game's frame and analytics.
    "ads",
    // After every subsystem's end of frame: the recorder has stamped the frame,
    // so what the driver presses now replays after this frame, as a session's would.
    "autoplay",
};
inline constexpr int kFrameSlotCount = static_cast<int>(std::size(kFrameOrder));

// The place of `name` in kFrameOrder; -1 when it has none.
constexpr int FrameSlot(std::string_view name) {
  for (int i = 0; i < kFrameSlotCount; ++i)
    if (kFrameOrder[i] == name) return i;
  return -1;
}

inline constexpr std::string_view kWindowEventReaders[] = {
    // Writes the event down before anyone reacts to it with events of its own.
    "input-recorder",
    // Key states and axes.
    "input",
    // Queues the pointers for its drag of the view.
    "screen-drag",
    // A player's own event hands the controls back; the fingers and keys the
    // driver lets go then reach the window keys and the UI before the player's event.
    "autoplay",
    // The window's own keys (full screen, the frame meter).
    "render",
    // Queues pointers, text and pad moves for its BeginFrame.
    "ui",
};
inline constexpr int kWindowEventReaderCount = static_cast<int>(std::size(kWindowEventReaders));

// The place of `name` in kWindowEventReaders; -1 when it has none.
constexpr int WindowEventReaderSlot(std::string_view name) {
  for (int i = 0; i < kWindowEventReaderCount; ++i)
    if (kWindowEventReaders[i] == name) return i;
  return -1;
}

}  // namespace bw
