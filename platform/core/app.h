#pragma once
// The application as the game sees it: quitting, links, the frame rate,
// and where files live.
#include <string>
#include <string_view>

namespace bw {

class App {
 public:
  static void Quit();
  static bool quitRequested();
  // Opens an http or https link in the browser; anything else is refused
  // with an error line. Headless runs only write it to the debug log.
  static bool OpenLink(std::string_view url);
  static void setTargetFrameRate(int fps);  // <= 0: no cap beyond vsync
  static int targetFrameRate();
  static bool isHeadless();
  static bool isPaused();
  static const std::string& dataDir();
  static const std::string& contentDir();
  // Refuses a content file with its one error line (Engine::RefuseContent).
  static void RefuseContent(const std::string& line);
  // A content-relative path made absolute.
  static std::string ContentPath(std::string_view relative);
};

// True when `url` is a plain http(s) link that may be handed to a browser.
bool IsOpenableUrl(std::string_view url);

}  // namespace bw
