/*
 * Gives the game static access to the running engine's options, clocks and quit request, and opens
 * web links after checking them. The accessors read through Engine::Get, which dereferences the
 * current engine, so they need one to be alive; RefuseContent also works without one. OpenLink
 * runs IsOpenableUrl first and reaches the host only in runs that are not headless.
 */
#include "platform/core/app.h"

#include <cctype>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/host.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace bw {

bool IsOpenableUrl(std::string_view url) {
  auto startsWith = [&](std::string_view p) {
    if (url.size() < p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  std::string_view rest;
  if (startsWith("https://")) rest = url.substr(8);
  else if (startsWith("http://")) rest = url.substr(7);
  else return false;
  if (rest.empty() || rest[0] == '/' || rest[0] == '-') return false;
  // Printable ASCII only: no spaces or control characters that a browser
  // or opener could read as something else.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  return true;
}

void App::Quit() { Engine::Get().RequestQuit(); }
bool App::quitRequested() { return Engine::Get().quitRequested(); }

bool App::OpenLink(std::string_view url) {
  // The check comes before the headless branch, so a headless run refuses the same links as a
  // normal one.
  if (!IsOpenableUrl(url)) {
    Log::Error("refused to open link: " + std::string(url));
    return false;
  }
  const std::string link(url);
  if (App::isHeadless()) {
    Log::Debug("OpenLink: " + link);
    return true;
  }
  std::string error;
  if (!OpenLinkOnHost(link, error)) {
    Log::Error(error);
    return false;
  }
  Log::Debug("OpenLink: " + link);
  return true;
}

void App::setTargetFrameRate(int fps) { Engine::Get().targetFrameRate = fps; }
int App::targetFrameRate() { return Engine::Get().targetFrameRate; }
bool App::isHeadless() { return Engine::Get().options().headless; }
bool App::isPaused() { return Engine::Get().paused(); }
const std::string& App::dataDir() { return Engine::Get().options().dataDir; }
const std::string& App::contentDir() { return Engine::Get().options().contentDir; }
void App::RefuseContent(const std::string& line) {
  // Current may return null where Get would dereference it, so a refusal before or after the
  // engine's life still reaches the log.
  if (Engine* engine = Engine::Current()) engine->RefuseContent(line);
  else Log::Error(line);
}

std::string App::ContentPath(std::string_view relative) {
  return Engine::Get().options().contentDir + "/" + std::string(relative);
}

// ---- Time -------------------------------------------------------------------

float Clocks::gameTime() { return static_cast<float>(Engine::Get().gameTime()); }
float Clocks::frameTime() { return Engine::Get().frameTime(); }
float Clocks::realTime() { return static_cast<float>(Engine::Get().realTime()); }
float Clocks::realFrameTime() { return Engine::Get().realFrameTime(); }
float Clocks::sinceSceneLoad() {
  const Engine& e = Engine::Get();
  // Subtracted as the engine's own values and narrowed afterwards, which keeps small differences
  // exact late in a long run.
  return static_cast<float>(e.gameTime() - e.sceneLoadTime());
}
float Clocks::timeScale() { return Engine::Get().timeScale(); }
void Clocks::setTimeScale(float scale) { Engine::Get().setTimeScale(scale); }
uint64_t Clocks::frameCount() { return Engine::Get().frameCount(); }

namespace detail {
double GameClock() { return Engine::Get().gameTime(); }
double RealClock() { return Engine::Get().realTime(); }
uint64_t FrameClock() { return Engine::Get().frameCount(); }
}  // namespace detail

}  // namespace bw
