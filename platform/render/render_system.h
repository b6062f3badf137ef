#pragma once
// The window and the frame's drawing. One per engine (a Subsystem):
//
//   windowed runs  open a resizable, high-DPI window (1280x720, or the
//                  "window" setting WxH; "fullscreen" for the whole screen)
//                  with a GL 3.3 core context, pump its events in BeginFrame
//                  (each goes to the window event listeners as ours, see
//                  platform/core/window_event.h), pause the app while it has
//                  no focus, switch full screen on F11, show the frame time
//                  on F3 (platform/render/frame_meter.h) and quit when it
//                  is closed
//   headless runs  draw nothing (no GL at all) unless the "screenshot"
//                  setting or the "render" = "offscreen" setting asks for
//                  pictures; then they draw into a hidden off-screen context
//
// A window's frame is drawn only when it would differ from the one shown
// (the scene, the view or the UI changed, or a window event came), and
// about once a second otherwise, so menus and a paused game rest the CPU
// while the frame loop sleeps; off-screen runs draw as they always did.
//
// The "screenshot" setting writes the last frame as PNG when the engine ends.
// Scripted sessions get `screenshot FILE`, which also works in a headless run
// that draws nothing so far (it brings up the off-screen context first).
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/window_event.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/bitmap.h"
#include "platform/render/frame_meter.h"
#include "platform/render/still_screen.h"
#include "platform/render/ui_draw.h"

struct SDL_Window;

namespace bw {

// Draws over the 3D scene each frame (the UI).
class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  virtual void PaintOverlay(UiDrawList& list) = 0;
};

class RenderSystem : public Subsystem {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;

  // The current engine's render system (null without an engine).
  static RenderSystem* Get();
  // False, with the reason, when a windowed run would have nothing to show
  // its window on (checked before anything starts, so it is all that is said).
  static bool DisplayFound(std::string& why);

  void BeginFrame() override;
  void Render() override;
  bool providesWindow() const override { return window_ && !offscreen_; }

  // True when frames are drawn (a GL context exists).
  bool drawing() const { return renderer_ != nullptr; }
  // Brings up the off-screen context in a run that had none.
  bool EnsureDrawing(std::string& error);
  // The last frame drawn (draws one first when none was).
  bool Capture(Bitmap& out, std::string& error);
  bool SaveScreenshot(const std::string& path, std::string& error);
  RenderStats stats() const { return renderer_ ? renderer_->stats() : RenderStats{}; }
  // The sun's shadow view of the last frame drawn (identity before the first).
  Mat4 sunShadowView() const { return renderer_ ? renderer_->sunShadowView() : Mat4(1.0f); }
  // Waits until the GPU has finished the frames handed to it (for timing).
  void WaitForGpu();
  // Tells the player something that cannot wait for a screen of the game (the
  // last save failed as the game closes): a dialog over the window until they
  // dismiss it. Nothing happens without a window.
  void Alert(const std::string& title, const std::string& text);

  void SetOverlay(OverlayPainter* painter) { overlay_ = painter; }
  // The window's own keys: F11 switches full screen, F3 the frame meter.
  void OnKey(const KeyInput& key);
  bool frameMeterShown() const { return meter_.shown(); }

 private:
  bool OpenContext(bool offscreen, std::string& error);
  void PumpEvents();
  void OnWindowChange(WindowChange change);
  void UpdateScreenSize();
  void PaintUi();
  void Draw();
  bool RestsThisFrame(std::chrono::steady_clock::time_point now);

  Engine& engine_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  bool offscreen_ = false;
  // Off screen, frames are drawn only for pictures unless asked for every
  // frame (--set render=offscreen, for the render bench) or for --screenshot.
  bool drawEveryFrame_ = true;
  bool startedVideo_ = false;
  RenderQuality quality_;
  int requestedWidth_ = 1280, requestedHeight_ = 720;
  OverlayPainter* overlay_ = nullptr;
  FrameMeter meter_;
  std::chrono::steady_clock::time_point lastFrame_{};
  UiDrawList ui_;
  StillScreen still_;
  std::string screenshotAtExit_;
};

}  // namespace bw
