#include "platform/render/render_system.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/render/gl.h"
#include "platform/core/log.h"
#include "platform/core/script_hooks.h"
#include "platform/render/screen.h"
#include "platform/render/window_input.h"

namespace bw {
namespace {

constexpr int kRenderSlot = FrameSlot("render");

bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  w = std::atoi(text.substr(0, x).c_str());
  h = std::atoi(text.substr(x + 1).c_str());
  return w > 0 && h > 0;
}

[[maybe_unused]] const bool kScreenshotCommand = (ScriptHooks::AddCommand("screenshot",
    [](const std::vector<std::string>& args, std::string& error) {
      if (args.size() != 1) {
        error = "needs one file name";
        return false;
      }
      RenderSystem* rs = RenderSystem::Get();
      if (!rs) {
        error = "no renderer";
        return false;
      }
      return rs->SaveScreenshot(args[0], error);
    }), true);

// The window's keys arrive like every other input, scripted and replayed ones too.
void OnWindowEvent(const WindowEvent& event) {
  if (event.kind != WindowEvent::Kind::Key) return;
  if (RenderSystem* rs = RenderSystem::Get()) rs->OnKey(event.key);
}

constexpr const char* kNoDisplay = "there is no display to open a window on; add --headless to run without one";

// SDL falls back to a window nobody sees when there is no display; a player's
// run says so and stops instead. Asking for that driver (SDL_VIDEODRIVER)
// still gets it.
bool WindowIsInvisible() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return true;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !asked || name != asked;
}

}  // namespace

BW_REGISTER_SUBSYSTEM("render", RenderSystem)

RenderSystem* RenderSystem::Get() {
  Engine* e = Engine::Current();
  return e ? e->subsystemIn<RenderSystem>(kRenderSlot) : nullptr;
}

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
  const EngineOptions& o = engine.options();
  ParseSize(o.Setting("window", "1280x720"), requestedWidth_, requestedHeight_);
  // Without the setting, multisampling depends on the GL found (see RenderQuality).
  quality_.msaaSamples = std::atoi(o.Setting("msaa", "-1").c_str());
  // Off-screen pictures come from a software rasteriser, where anisotropic
  // taps cost many times a frame; a window gets them on a graphics card.
  quality_.anisotropy = std::atoi(o.Setting("anisotropy", o.headless ? "1" : "-1").c_str());
  quality_.shadows = o.Setting("shadows");
  screenshotAtExit_ = o.Setting("screenshot");
  Screen::Set(requestedWidth_, requestedHeight_, 1.0f);
  AddWindowEventListener("render", OnWindowEvent);
  const bool wantsPictures = !screenshotAtExit_.empty() || o.Setting("render") == "offscreen";
  // The picture at exit is the last frame drawn: the scene is gone by then.
  drawEveryFrame_ = !o.headless || o.Setting("render") == "offscreen" || !screenshotAtExit_.empty();
  if (!o.headless || wantsPictures) {
    std::string error;
    if (!OpenContext(o.headless, error)) Log::Error(error);
  }
}

RenderSystem::~RenderSystem() {
  RemoveWindowEventListener("render");
  if (!screenshotAtExit_.empty()) {
    std::string error;
    if (!SaveScreenshot(screenshotAtExit_, error)) Log::Error("screenshot: " + error);
  }
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool RenderSystem::DisplayFound(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER")) return true;
  why = kNoDisplay;
  return false;
#else
  (void)why;
  return true;
#endif
}

bool RenderSystem::OpenContext(bool offscreen, std::string& error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // A headless run never shows a window, whatever display there is.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot start the video system: ") + SDL_GetError();
      return false;
    }
    startedVideo_ = true;
    if (!offscreen && WindowIsInvisible()) {
      error = kNoDisplay;
      return false;
    }
  }
#ifdef BW_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // frames are drawn off screen and copied in
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (offscreen) flags |= SDL_WINDOW_HIDDEN;
  else flags |= SDL_WINDOW_RESIZABLE;
  if (!offscreen && engine_.options().Setting("fullscreen") == "1") flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Bridgeworks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, requestedWidth_,
                             requestedHeight_, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  offscreen_ = offscreen;
  if (!offscreen) SDL_GL_SetSwapInterval(engine_.options().Setting("vsync", "1") == "0" ? 0 : 1);
  else SDL_GL_SetSwapInterval(0);
  auto renderer = std::make_unique<GlRenderer>();
  if (!renderer->Init(quality_, error)) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    return false;
  }
  renderer_ = std::move(renderer);
  UpdateScreenSize();
  return true;
}

bool RenderSystem::EnsureDrawing(std::string& error) {
  if (renderer_) return true;
  return OpenContext(true, error);
}

void RenderSystem::UpdateScreenSize() {
  if (!window_ || offscreen_) {
    Screen::Set(requestedWidth_, requestedHeight_, 1.0f);
    return;
  }
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &pw, &ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  Screen::Set(pw, ph, ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f);
}

void RenderSystem::BeginFrame() {
  if (!window_ || offscreen_) return;
  PumpEvents();
  UpdateScreenSize();
}

void RenderSystem::PumpEvents() {
  WindowEvent e;
  while (NextWindowEvent(e)) {
    DispatchWindowEvent(e);
    still_.Invalidate();
    if (e.kind == WindowEvent::Kind::Window) OnWindowChange(e.window);
  }
}

// The window's own keys, as desktop games have them: F11 fills the screen or
// goes back to a window, F3 shows the frame time.
void RenderSystem::OnKey(const KeyInput& key) {
  static const int fullscreenKey = KeyCodeNamed("F11");
  static const int meterKey = KeyCodeNamed("F3");
  if (key.action != KeyAction::Down) return;
  if (key.code == meterKey) meter_.Toggle();
  if (key.code != fullscreenKey || !window_ || offscreen_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Error(std::string("cannot switch full screen: ") + SDL_GetError());
}

void RenderSystem::OnWindowChange(WindowChange change) {
  switch (change) {
    case WindowChange::Quit: engine_.RequestQuit(); break;
    case WindowChange::AppPaused:
    case WindowChange::FocusLost: engine_.SetPaused(true); break;
    case WindowChange::AppResumed:
    case WindowChange::FocusGained: engine_.SetPaused(false); break;
    case WindowChange::Resized: break;  // the size is read every frame
  }
}

void RenderSystem::PaintUi() {
  ui_.Clear();
  if (overlay_) overlay_->PaintOverlay(ui_);
  if (meter_.shown()) meter_.Paint(ui_, Screen::width(), Screen::height());
}

void RenderSystem::Draw() {
  PaintUi();
  renderer_->Render(Screen::width(), Screen::height(), &ui_);
}

// Only a window rests; the frame meter, shown to time frames, never lets it.
bool RenderSystem::RestsThisFrame(std::chrono::steady_clock::time_point now) {
  if (offscreen_ || meter_.shown()) return false;
  const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
  return still_.Repeats(SceneDigest(Screen::width(), Screen::height()), ui_, seconds);
}

void RenderSystem::Render() {
  if (!renderer_ || !drawEveryFrame_) return;
  const auto now = std::chrono::steady_clock::now();
  // A shown meter never lets the screen rest, so it can take this frame's time before the
  // UI is painted once, with it.
  if (meter_.shown() && lastFrame_ != std::chrono::steady_clock::time_point{})
    meter_.Tick(std::chrono::duration<double>(now - lastFrame_).count());
  PaintUi();
  if (RestsThisFrame(now)) return;
  lastFrame_ = now;
  renderer_->Render(Screen::width(), Screen::height(), &ui_);
  if (!offscreen_) {
    renderer_->Present(Screen::width(), Screen::height());
    SDL_GL_SwapWindow(window_);
  }
}

void RenderSystem::Alert(const std::string& title, const std::string& text) {
  if (!providesWindow()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
}

void RenderSystem::WaitForGpu() {
  if (renderer_) glFinish();
}

bool RenderSystem::Capture(Bitmap& out, std::string& error) {
  if (!renderer_ && !EnsureDrawing(error)) return false;
  // A resting window's last frame may be a while old: draw a fresh one.
  if (!drawEveryFrame_ || !offscreen_) Draw();
  if (!renderer_->ReadPixels(out)) {
    Draw();
    if (!renderer_->ReadPixels(out)) {
      error = "no frame to capture";
      return false;
    }
  }
  return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string& error) {
  Bitmap image;
  if (!Capture(image, error)) return false;
  if (!WritePng(path, image, error)) return false;
  Log::Debug("screenshot " + path);
  return true;
}

}  // namespace bw
