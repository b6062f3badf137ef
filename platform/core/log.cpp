#include "platform/core/log.h"

#include <cstdio>
#include <string>

namespace bw {
namespace {

constexpr size_t kRecentLines = 4000;

// A log file that is started afresh past kMaxLogBytes, the full one kept
// beside it as NAME.1 (so at most two of each, a few MB each).
struct RotatingFile {
  std::string path;
  FILE* file = nullptr;
  long size = 0;

  void Open(const std::string& to) {
    path = to;
    file = std::fopen(path.c_str(), "a");
    size = file && std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : 0;
  }
  void Close() {
    if (file) std::fclose(file);
    file = nullptr;
  }
  void Write(const char* prefix, std::string_view text) {
    if (!file) return;
    if (size >= kMaxLogBytes) Rotate();
    if (!file) return;
    const int n = std::fprintf(file, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (n > 0) size += n;
    std::fflush(file);
  }
  void Rotate() {
    Close();
    std::rename(path.c_str(), (path + ".1").c_str());
    file = std::fopen(path.c_str(), "w");
    size = 0;
  }
};

struct LogState {
  std::vector<LogLine> recent;  // ring kept as a vector: tests read it in order
  RotatingFile debugFile;
  RotatingFile errorFile;
  bool echo = true;
  bool echoDebug = true;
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
  if (s.echo && (kind == LogKind::Error || s.echoDebug)) std::fprintf(stderr, "[%s] %.*s\n", label, static_cast<int>(text.size()), text.data());
  // Errors go to both files so the debug log reads as the whole story.
  s.debugFile.Write(kind == LogKind::Error ? "error: " : "", text);
  if (kind == LogKind::Error) s.errorFile.Write("", text);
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
  s.debugFile.Open(folder + "/debug.log");
  s.errorFile.Open(folder + "/error.log");
  if (!s.debugFile.file || !s.errorFile.file) Error("cannot open the log files in " + folder);
}

void Log::CloseFiles() {
  LogState& s = State();
  s.debugFile.Close();
  s.errorFile.Close();
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoDebug(bool echo) { State().echoDebug = echo; }
void Log::ClearRecent() { State().recent.clear(); }

}  // namespace bw
