#pragma once
// Scripted sessions: a text file of timed lines that drive and check the
// game. See the README for the format.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/output_folder.h"

namespace bw {

class Engine;

struct ScriptLine {
  int number = 0;
  enum class When { NextFrame, At, After, Frame } when = When::NextFrame;
  double seconds = 0.0;
  uint64_t frame = 0;  // `frame N`: after the engine's Nth frame (0: before the first)
  std::vector<std::string> words;  // command and arguments, quotes removed
};

// How a session wants the game started, from `# KEY: VALUE` lines in the
// comment block that opens the file (content, scene, seed, dt, set K=V).
// The command line's own flags win over these.
struct SessionHeader {
  std::string content;
  std::string scene;
  std::optional<uint64_t> seed;
  std::optional<double> dt;
  std::vector<std::pair<std::string, std::string>> settings;
};

class Session {
 public:
  // Parses `text`; false with `error` ("FILE:LINE: reason") when malformed.
  bool Parse(const std::string& label, const std::string& text, std::string& error);
  // Reads `file`; what it writes goes into the file's own folder unless
  // SetOutputFolder names another.
  bool Load(const std::string& file, std::string& error);
  // The only folder `dump` and `screenshot` write into (relative names are
  // taken from it; a name leading outside fails its line).
  void SetOutputFolder(std::string dir) { output_ = OutputFolder(std::move(dir)); }
  const OutputFolder& outputFolder() const { return output_; }

  const SessionHeader& header() const { return header_; }

  // Runs what is due after a frame. Call once per frame; a call before the
  // first frame runs only the `frame 0` lines that open the session.
  void Tick(Engine& engine);
  // Called with each command that ran and is not a check (expect, wait-until)
  // or an output (dump, screenshot): what a recording must replay.
  void SetCommandEcho(std::function<void(const std::vector<std::string>&)> echo) { echo_ = std::move(echo); }
  bool finished() const { return finished_; }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

  // Splits a line into words; double quotes group, \" and \\ escape.
  static bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

 private:
  bool Run(Engine& engine, const ScriptLine& line, bool& pending);
  bool Check(Engine& engine, const std::vector<std::string>& body, size_t from, std::string& expected,
             std::string& found);
  void Fail(const ScriptLine& line, const std::string& message);

  bool ParseHeaderLine(const std::string& raw, std::string& why);

  std::string label_;
  SessionHeader header_;
  OutputFolder output_;
  std::function<void(const std::vector<std::string>&)> echo_;
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  double lastDoneAt_ = 0.0;
  unsigned long long lastDoneFrame_ = 0;
  double waitStartedAt_ = -1.0;  // for wait-until
  bool finished_ = false;
  std::string failure_;
};

}  // namespace bw
