#include "platform/core/log.h"

#include <cstdio>
#include <string>

namespace bw {
namespace {

constexpr size_t kRecentLines = 4000;

struct LogState {
  std::vector<LogLine> recent;  // ring kept as a vector: tests read it in order
  FILE* debugFile = nullptr;
  FILE* errorFile = nullptr;
  bool echo = true;
};

LogState& State() {
  static LogState state;
  return state;
}

void Write(LogKind kind, std::string_view text) {
  LogState& s = State();
  if (s.recent.size() >= kRecentLines) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentLines / 4);
  s.recent.push_back({kind, std::string(text)});
  const char* label = kind == LogKind::Error ? "error" : "debug";
  if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", label, static_cast<int>(text.size()), text.data());
  // Errors go to both files so the debug log reads as the whole story.
  if (s.debugFile) {
    std::fprintf(s.debugFile, "%s%.*s\n", kind == LogKind::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
    std::fflush(s.debugFile);
  }
  if (kind == LogKind::Error && s.errorFile) {
    std::fprintf(s.errorFile, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(s.errorFile);
  }
}

}  // namespace

void Log::Debug(std::string_view text) { Write(LogKind::Debug, text); }
void Log::Error(std::string_view text) { Write(LogKind::Error, text); }
const std::vector<LogLine>& Log::Recent() { return State().recent; }

bool Log::Contains(std::string_view text) {
  for (const LogLine& line : State().recent)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

void Log::OpenFiles(const std::string& folder) {
  CloseFiles();
  LogState& s = State();
  s.debugFile = std::fopen((folder + "/debug.log").c_str(), "a");
  s.errorFile = std::fopen((folder + "/error.log").c_str(), "a");
  if (!s.debugFile || !s.errorFile) Error("cannot open the log files in " + folder);
}

void Log::CloseFiles() {
  LogState& s = State();
  if (s.debugFile) std::fclose(s.debugFile);
  if (s.errorFile) std::fclose(s.errorFile);
  s.debugFile = s.errorFile = nullptr;
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::ClearRecent() { State().recent.clear(); }

}  // namespace bw
