#pragma once
// The debug log and the error log. Both go to stderr and to a file in the
// data folder; the last lines stay in memory so that tests and scripted
// sessions can read them.
#include <string>
#include <string_view>
#include <vector>

namespace bw {

enum class LogKind { Debug, Error };

// Past this a log file is moved aside as NAME.1 (replacing the older one).
inline constexpr long kMaxLogBytes = 4L * 1024 * 1024;

struct LogLine {
  LogKind kind;
  std::string text;
};

class Log {
 public:
  static void Debug(std::string_view text);
  static void Error(std::string_view text);
  // Recent lines, oldest first.
  static const std::vector<LogLine>& Recent();
  static bool Contains(std::string_view text);
  // Opens debug.log and error.log in `folder` (closes the previous ones).
  static void OpenFiles(const std::string& folder);
  static void CloseFiles();
  // Mirrors lines to stderr (on by default); with SetEchoDebug(false) only the
  // error lines (debug lines still go to debug.log).
  static void SetEcho(bool echo);
  static void SetEchoDebug(bool echo);
  static void ClearRecent();
};

}  // namespace bw
