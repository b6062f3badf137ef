/*
 * Sends each line through Write, which keeps it in a bounded list in memory, echoes it to stderr
 * if asked and appends it to the open files. Until OpenFiles has run, lines reach only memory and
 * stderr. The list, the files and the echo switches all live in the shared core state.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <string>

#include "platform/core/core_state.h"

namespace bw {
namespace {

constexpr size_t kRecentLines = 4000;

// A log file is started afresh past kMaxLogBytes, the full one kept beside it
// as NAME.1 (so at most two of each, a few MB each).
void Open(LogFile& f, const std::string& to) {
  f.path = to;
  f.file = std::fopen(f.path.c_str(), "a");
  // The file is appended to, so what it already holds counts towards the size limit.
  f.size = f.file && std::fseek(f.file, 0, SEEK_END) == 0 ? std::ftell(f.file) : 0;
}
void Close(LogFile& f) {
  if (f.file) std::fclose(f.file);
  f.file = nullptr;
}
void Rotate(LogFile& f) {
  Close(f);
  std::rename(f.path.c_str(), (f.path + ".1").c_str());
  f.file = std::fopen(f.path.c_str(), "w");
  f.size = 0;
}
void WriteLine(LogFile& f, const char* prefix, std::string_view text) {
  if (!f.file) return;
  if (f.size >= kMaxLogBytes) Rotate(f);
  // Rotate may fail to reopen the file; the line is then left out of it.
  if (!f.file) return;
  const int n = std::fprintf(f.file, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  if (n > 0) f.size += n;
  // Flushed line by line, so a crash right afterwards does not lose the line in the program's own
  // buffer.
  std::fflush(f.file);
}

LogState& State() { return TheCoreState().log; }

void Write(LogKind kind, std::string_view text) {
  LogState& s = State();
  // At 4000 lines the oldest 1000 go at once, so the remaining lines are shifted once per 1000
  // writes instead of on every one.
  if (s.recent.size() >= kRecentLines) s.recent.erase(s.recent.begin(), s.recent.begin() + kRecentLines / 4);
  s.recent.push_back({kind, std::string(text)});
  const char* label = kind == LogKind::Error ? "error" : "debug";
  if (s.echo && (kind == LogKind::Error || s.echoDebug)) std::fprintf(stderr, "[%s] %.*s\n", label, static_cast<int>(text.size()), text.data());
  // Errors go to both files so the debug log reads as the whole story.
  WriteLine(s.debugFile, kind == LogKind::Error ? "error: " : "", text);
  if (kind == LogKind::Error) WriteLine(s.errorFile, "", text);
}

}  // namespace

void Log::Debug(std::string_view text) { Write(LogKind::Debug, text); }
void Log::Error(std::string_view text) { Write(LogKind::Error, text); }
// This is the live list, so do not log while iterating over it: a new line can move or erase the
// elements.
const std::vector<LogLine>& Log::Recent() { return State().recent; }

bool Log::Contains(std::string_view text) {
  for (const LogLine& line : State().recent)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

void Log::OpenFiles(const std::string& folder) {
  CloseFiles();
  LogState& s = State();
  Open(s.debugFile, folder + "/debug.log");
  Open(s.errorFile, folder + "/error.log");
  // Logged after both attempts, so the message still reaches whichever file did open.
  if (!s.debugFile.file || !s.errorFile.file) Error("cannot open the log files in " + folder);
}

void Log::CloseFiles() {
  LogState& s = State();
  Close(s.debugFile);
  Close(s.errorFile);
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoDebug(bool echo) { State().echoDebug = echo; }
void Log::ClearRecent() { State().recent.clear(); }

}  // namespace bw
