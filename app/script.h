#pragma once
// Scripted sessions: a text file of timed lines that drive and check the
// game. See the README for the format.
#include <string>
#include <vector>

namespace bw {

class Engine;

struct ScriptLine {
  int number = 0;
  enum class When { NextFrame, At, After } when = When::NextFrame;
  double seconds = 0.0;
  std::vector<std::string> words;  // command and arguments, quotes removed
};

class Session {
 public:
  // Parses `text`; false with `error` ("FILE:LINE: reason") when malformed.
  bool Parse(const std::string& label, const std::string& text, std::string& error);
  bool Load(const std::string& file, std::string& error);

  // Runs what is due after a frame. Call once per frame.
  void Tick(Engine& engine);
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

  std::string label_;
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  double lastDoneAt_ = 0.0;
  unsigned long long lastDoneFrame_ = 0;
  double waitStartedAt_ = -1.0;  // for wait-until
  bool finished_ = false;
  std::string failure_;
};

}  // namespace bw
