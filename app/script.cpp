/*
 * Reads a text session of timed commands and plays it against a running engine, stopping at the
 * first line that fails. Load reads the file and hands it to Parse, which turns each non-empty
 * line into a ScriptLine and collects the header settings from the opening comments. Tick then
 * walks those lines strictly in file order: it waits until the current one is due, gives it to
 * Run, and moves on only when Run reports it done. Run handles the built-in commands itself, sends
 * conditions to Check and passes other commands to the registered hooks. The position, the time
 * and frame of the last finished line and the start of a wait are kept between calls, so a session
 * must be parsed before it is ticked.
 */
#include "app/script.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/outside_file.h"
#include "platform/core/script_hooks.h"

namespace bw {
namespace {

// The whole string has to be a number: "5s" is refused because strtod stops at the "s", and "inf"
// or "nan" because they are not finite. `out` may be overwritten even when this returns false, so
// use it only after true.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// Times and frames a session may name: a day of play. Anything later is a
// typo or a damaged file, refused when the session is read.
constexpr double kMaxSessionSeconds = 86400.0;
// 86400 s at 240 frames a second is 20,736,000 frames, far inside the range where a double holds
// whole numbers exactly, so the cast to uint64_t in Parse loses nothing.
constexpr double kMaxSessionFrames = 86400.0 * 240.0;

bool SecondsInBounds(double t) { return t >= 0 && t <= kMaxSessionSeconds; }

// Numbers compare as numbers; everything else as text or JSON.
bool SameValue(const nlohmann::json& have, const std::string& want) {
  double w = 0;
  // The tolerance is 1e-4 absolute for wanted values up to 1 and relative above that: wanting 0.5
  // accepts 0.49995, wanting 1000 accepts anything within 0.1. Without it, floats widened to
  // double would rarely equal the decimal written in the session.
  if (have.is_number() && ParseNumber(want, w)) return std::fabs(have.get<double>() - w) <= 1e-4 * std::max(1.0, std::fabs(w));
  if (have.is_boolean()) return want == (have.get<bool>() ? "true" : "false");
  if (have.is_string()) return have.get<std::string>() == want;
  if (have.is_null()) return want == "null";
  // With exceptions turned off, malformed JSON comes back as a discarded value, which simply
  // counts as not equal.
  nlohmann::json parsed = nlohmann::json::parse(want, nullptr, false);
  if (parsed.is_discarded()) return false;
  if (have.is_array() && parsed.is_array() && have.size() == parsed.size()) {
    // Elements go back through SameValue as text so that the number tolerance also holds inside
    // arrays: [1.00001, 2] matches "[1,2]". Strings are unwrapped first, since dump() would add
    // quotes that the plain text comparison would then see.
    for (size_t i = 0; i < have.size(); ++i)
      if (!SameValue(have[i], parsed[i].is_string() ? parsed[i].get<std::string>() : parsed[i].dump())) return false;
    return true;
  }
  // Objects, and arrays of different lengths, end up here and are compared exactly, without the
  // tolerance.
  return have == parsed;
}

std::string Show(const nlohmann::json& v) { return v.is_string() ? "\"" + v.get<std::string>() + "\"" : v.dump(); }

// Walks the subtree depth first, so one call on a root writes every descendant, nested under
// "children". "active" is the object's own flag, "activeInTree" its state with its parents taken
// into account.
nlohmann::json DumpObject(const SceneObject& o) {
  nlohmann::json j;
  j["name"] = o.name();
  j["path"] = o.path();
  j["active"] = o.ownActive();
  j["activeInTree"] = o.activeInTree();
  j["tag"] = o.tag();
  j["layer"] = o.layer();
  const Vec3 p = o.localPosition(), e = o.localEuler(), s = o.localScale();
  j["position"] = {p.x, p.y, p.z};
  j["rotation"] = {e.x, e.y, e.z};
  j["scale"] = {s.x, s.y, s.z};
  nlohmann::json comps = nlohmann::json::array();
  for (int i = 0; i < o.componentCount(); ++i) comps.push_back(WriteFields(*o.component(i)));
  j["components"] = comps;
  nlohmann::json children = nlohmann::json::array();
  for (int i = 0; i < o.childCount(); ++i) children.push_back(DumpObject(*o.child(i)));
  j["children"] = children;
  return j;
}

// Commands that modules add; named so that a missing one says what it is.
bool IsModuleCommand(const std::string& c) {
  // The null entry ends the loop below, so new names go before it. The list only chooses the
  // wording of Run's failure message; it does not make a command work.
  static const char* const names[] = {"click", "down", "up", "set", "axis", "key", "tilt", "screenshot", nullptr};
  for (const char* const* n = names; *n; ++n)
    if (c == *n) return true;
  return false;
}

// Checks and outputs leave the play as it was; everything else is input.
bool ChangesPlay(const std::string& c) {
  // Tick uses this to decide what reaches the echo, so a new command that only checks or writes
  // output has to be named here or recordings will contain it.
  return c != "expect" && c != "wait-until" && c != "dump" && c != "screenshot";
}

// Commands whose one argument is a file they write.
bool WritesFile(const std::string& c) { return c == "dump" || c == "screenshot"; }

}  // namespace

// A quote groups only where a word begins: `click "Big Button"` gives two words, while `a"b c"`
// splits at the space into `a"b` and `c"`. An empty pair of quotes yields an empty word, which
// still counts as an argument.
bool Session::SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // The character after a backslash is taken as it is, so \" does not close the word and \n
        // is just the letter n.
        if (c == '\\' && i < line.size()) word += line[i++];
        else if (c == '"') {
          closed = true;
          break;
        } else word += c;
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

// Returns false only for a known key with a bad value; comments without a colon and unknown keys
// pass silently. For a repeated key the last value wins, except `set`, which adds up.
bool Session::ParseHeaderLine(const std::string& raw, std::string& why) {
  // "# KEY: VALUE"; any other comment is just a comment.
  size_t i = raw.find_first_not_of(" \t");
  if (i == std::string::npos || raw[i] != '#') return true;
  i = raw.find_first_not_of(" \t", i + 1);
  // When nothing follows the '#', the search starts at the end of the line and finds nothing,
  // which keeps npos from being used as a position.
  const size_t colon = raw.find(':', i == std::string::npos ? raw.size() : i);
  if (i == std::string::npos || colon == std::string::npos) return true;
  const std::string key = raw.substr(i, colon - i);
  std::string value = raw.substr(colon + 1);
  value.erase(0, value.find_first_not_of(" \t"));
  // Also drops the '\r' of a Windows line ending. For an all-blank value, npos + 1 wraps to 0 and
  // the value stays empty.
  value.erase(value.find_last_not_of(" \t\r") + 1);
  double n = 0;
  if (key == "content") header_.content = value;
  else if (key == "scene") header_.scene = value;
  else if (key == "seed") {
    // The upper limit is 2^53; up to there a double holds every whole number exactly, so the seed
    // used is the seed written.
    if (!ParseNumber(value, n) || n < 0 || n != std::floor(n) || n > 9007199254740992.0) {
      why = "'# seed:' needs a whole number";
      return false;
    }
    header_.seed = static_cast<uint64_t>(n);
  } else if (key == "dt") {
    if (!ParseNumber(value, n) || !(n > 0 && n <= 1)) {
      why = "'# dt:' needs seconds between 0 and 1";
      return false;
    }
    header_.dt = n;
  } else if (key == "set") {
    const size_t eq = value.find('=');
    if (eq == std::string::npos || eq == 0) {
      why = "'# set:' needs KEY=VALUE";
      return false;
    }
    // Split at the first '=', so "a=b=c" sets "a" to "b=c"; an empty value is allowed. Entries
    // keep their file order, duplicates included.
    header_.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
  }
  return true;
}

bool Session::Parse(const std::string& label, const std::string& text, std::string& error) {
  label_ = label;
  lines_.clear();
  header_ = SessionHeader{};
  int number = 0;
  size_t pos = 0;
  bool opening = true;  // still in the comment block that opens the file
  // The `<=` gives empty text, or text ending in a newline, one last empty line, which is skipped
  // below.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // Must come before comments are stripped, because the header lives in comments. Blank lines do
    // not end the block; the first command does.
    if (opening) {
      std::string why;
      if (!ParseHeaderLine(raw, why)) {
        error = label + ":" + std::to_string(number) + ": " + why;
        return false;
      }
    }
    // A '#' outside quotes starts a comment.
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '"' && (i == 0 || raw[i - 1] != '\\')) quoted = !quoted;
      if (raw[i] == '#' && !quoted) {
        raw.resize(i);
        break;
      }
    }
    // Otherwise the '\r' of a Windows line ending would become part of the last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ScriptLine line;
    line.number = number;
    std::string why;
    if (!SplitWords(raw, line.words, why)) {
      error = label + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    if (line.words.empty()) continue;
    opening = false;
    const std::string first = line.words[0];
    double t = 0;
    if (first == "frame") {
      if (line.words.size() < 3 || !ParseNumber(line.words[1], t) || t < 0 || t != std::floor(t) ||
          t > kMaxSessionFrames) {
        error = label + ":" + std::to_string(number) + ": 'frame' needs a frame number and a command";
        return false;
      }
      line.when = ScriptLine::When::Frame;
      line.frame = static_cast<uint64_t>(t);
      // Timing words are removed so that words[0] is the command, as Tick and Run expect: `frame
      // 120 click Play` is stored as frame 120 with the words `click Play`.
      line.words.erase(line.words.begin(), line.words.begin() + 2);
    } else if (first == "at") {
      if (line.words.size() < 3 || !ParseNumber(line.words[1], t) || !SecondsInBounds(t)) {
        error = label + ":" + std::to_string(number) + ": 'at' needs seconds and a command";
        return false;
      }
      line.when = ScriptLine::When::At;
      line.seconds = t;
      line.words.erase(line.words.begin(), line.words.begin() + 2);
    } else if (first.size() > 1 && first[0] == '+') {
      if (!ParseNumber(first.substr(1), t) || !SecondsInBounds(t) || line.words.size() < 2) {
        error = label + ":" + std::to_string(number) + ": '+T' needs seconds and a command";
        return false;
      }
      line.when = ScriptLine::When::After;
      line.seconds = t;
      line.words.erase(line.words.begin());
    }
    const std::vector<std::string>& w = line.words;
    // Checked while reading so that a bad limit stops the session before it starts. A wait-until
    // with no `within` at all gets through here and fails when it runs.
    if (!w.empty() && w[0] == "wait-until" && w.size() >= 4 && w[w.size() - 2] == "within" &&
        (!ParseNumber(w.back(), t) || !SecondsInBounds(t))) {
      error = label + ":" + std::to_string(number) + ": 'within' needs seconds (at most a day)";
      return false;
    }
    lines_.push_back(std::move(line));
  }
  next_ = 0;
  // A session without commands is finished at once; Load goes further and treats it as an error.
  finished_ = lines_.empty();
  return true;
}

bool Session::Load(const std::string& file, std::string& error) {
  std::string text;
  if (!ReadOutsideFile(file, FileKind::session, text, error)) return false;
  const size_t slash = file.find_last_of('/');
  // "runs/a.txt" gives "runs", "a.txt" gives "." and "/a.txt" gives "/". This replaces any folder
  // set earlier, so a caller that wants another one must call SetOutputFolder after Load.
  SetOutputFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash));
  if (!Parse(file, text, error)) return false;
  if (lines_.empty()) {
    error = file + ": the session holds no commands";
    return false;
  }
  return true;
}

// Setting `finished_` is what stops Tick, so the first failure is the one reported and no later
// line runs.
void Session::Fail(const ScriptLine& line, const std::string& message) {
  failure_ = label_ + ":" + std::to_string(line.number) + ": " + message;
  finished_ = true;
}

// One call may run several lines; it stops at the first that is not due, still waits or fails.
// Lines never overtake each other: an `at 5` placed after an `at 10` runs once the `at 10` line is
// done.
void Session::Tick(Engine& engine) {
  while (!finished_ && next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_];
    const double now = engine.realTime();
    // Before the first frame only the opening `frame 0` lines run.
    if (engine.frameCount() == 0 && line.when != ScriptLine::When::Frame) return;
    // When the line is due.
    if (waitStartedAt_ < 0) {
      switch (line.when) {
        case ScriptLine::When::Frame:
          if (engine.frameCount() < line.frame) return;
          break;
        case ScriptLine::When::NextFrame:
          // Untimed lines run at most one per frame: three of them at the start run on frames 1, 2
          // and 3. The first line has no predecessor to wait for.
          if (next_ > 0 && engine.frameCount() <= lastDoneFrame_) return;
          break;
        case ScriptLine::When::At:
          // The small slack absorbs rounding: 0.1 added ten times as doubles falls just short of
          // 1, and `at 1` would otherwise slip by a frame.
          if (now + 1e-9 < line.seconds) return;
          break;
        case ScriptLine::When::After:
          // Counts from when the previous line finished, which for a wait-until is when its
          // condition came true. `+0` therefore runs in the same frame as the line before it.
          if (now + 1e-9 < lastDoneAt_ + line.seconds) return;
          break;
      }
    }
    bool pending = false;
    if (!Run(engine, line, pending)) return;  // failed
    if (pending) return;                      // a wait-until that keeps waiting
    // Only commands that succeeded are echoed, without their timing words.
    if (echo_ && ChangesPlay(line.words[0])) echo_(line.words);
    // Cleared so that the next wait-until starts its own clock and the next line's due time is
    // checked.
    waitStartedAt_ = -1.0;
    lastDoneAt_ = now;
    lastDoneFrame_ = engine.frameCount();
    ++next_;
  }
  if (next_ >= lines_.size()) finished_ = true;
}

// `from` is the index of the condition's name: 1 for expect, whose words still include the
// command, and 0 for the body cut out of a wait-until. `expected` and `found` are filled for the
// failure message and mean nothing to the caller on success.
bool Session::Check(Engine& engine, const std::vector<std::string>& w, size_t from, std::string& expected,
                    std::string& found) {
  auto arg = [&](size_t i) -> const std::string& {
    // A static empty string lets `arg` return a reference for missing words without it dangling.
    static const std::string none;
    return from + i < w.size() ? w[from + i] : none;
  };
  const std::string& what = arg(0);
  const size_t count = w.size() - from;
  auto need = [&](size_t n) {
    // The count includes the condition's name, so `text Title` has 2 where 3 are needed and
    // reports "'text' with 2 argument(s)", found 1.
    if (count != n) {
      expected = "'" + what + "' with " + std::to_string(n - 1) + " argument(s)";
      found = std::to_string(count - 1);
      return false;
    }
    return true;
  };
  if (what == "scene") {
    if (!need(2)) return false;
    double n = 0;
    // A whole number is compared with the scene's index, anything else with its name. The 1e9
    // limit keeps the cast to int in range.
    const bool byNumber = ParseNumber(arg(1), n) && n == std::floor(n) && std::fabs(n) < 1e9;
    expected = "scene " + arg(1);
    found = "scene " + (byNumber ? std::to_string(engine.activeScene()) : engine.activeSceneName());
    return byNumber ? engine.activeScene() == static_cast<int>(n) : engine.activeSceneName() == arg(1);
  }
  if (what == "active" || what == "inactive") {
    if (!need(2)) return false;
    const bool wantActive = what == "active";
    expected = arg(1) + (wantActive ? " active" : " inactive");
    SceneObject* o = nullptr;
    std::string error;
    // A bare name checked for `inactive` is searched for directly instead and has to match exactly
    // one object; with none or several, the check fails and reports how many.
    if (wantActive || arg(1).rfind("/", 0) == 0 || arg(1).find(':') != std::string::npos) {
      o = ScriptHooks::ResolveTarget(arg(1), error);
    } else {
      auto all = SceneObject::FindAllByName(arg(1), true);
      if (all.size() == 1) o = all[0];
      else error = std::to_string(all.size()) + " objects named '" + arg(1) + "'";
    }
    // A missing object fails both checks; it does not count as inactive.
    if (!o) {
      found = error;
      return false;
    }
    found = arg(1) + (o->activeInTree() ? " active" : " inactive");
    return o->activeInTree() == wantActive;
  }
  if (what == "text") {
    if (!need(3)) return false;
    expected = "text \"" + arg(2) + "\"";
    std::string error;
    SceneObject* o = ScriptHooks::ResolveTarget(arg(1), error);
    if (!o) {
      found = error;
      return false;
    }
    std::string text;
    if (!ScriptHooks::ReadText(*o, text)) {
      found = arg(1) + " shows no text";
      return false;
    }
    found = "\"" + text + "\"";
    return text == arg(2);
  }
  if (what == "field") {
    if (!need(4)) return false;
    expected = arg(2) + " " + arg(3);
    std::string error;
    SceneObject* o = ScriptHooks::ResolveTarget(arg(1), error);
    if (!o) {
      found = error;
      return false;
    }
    const std::string& spec = arg(2);
    // Split at the first dot: the part before it is the component type, the rest the field name.
    const size_t dot = spec.find('.');
    const TypeInfo* type = dot == std::string::npos ? nullptr : Registry::Find(spec.substr(0, dot));
    if (!type) {
      found = "no component type in '" + spec + "'";
      return false;
    }
    Component* c = o->FindComponent(*type);
    const FieldInfo* f = type->FindField(spec.substr(dot + 1));
    if (!c || !f) {
      found = !c ? arg(1) + " has no " + type->name : type->name + " has no field " + spec.substr(dot + 1);
      return false;
    }
    const nlohmann::json v = WriteField(*c, *f);
    found = Show(v);
    return SameValue(v, arg(3));
  }
  if (what == "pref") {
    if (!need(3)) return false;
    expected = arg(1) + " = " + arg(2);
    PrefsStore& p = engine.prefs();
    const PrefsStore::Value* stored = p.Find(arg(1));
    if (!stored) {
      found = arg(1) + " absent";
      return false;
    }
    const int32_t* iv = std::get_if<int32_t>(stored);
    // A float is widened to double here, so a stored 0.1f shows as 0.10000000149011612 in `found`;
    // SameValue's tolerance still matches it to 0.1.
    const nlohmann::json v = iv ? nlohmann::json(*iv) : nlohmann::json(std::get<float>(*stored));
    found = arg(1) + " = " + v.dump();
    return SameValue(v, arg(2));
  }
  if (what == "nopref") {
    if (!need(2)) return false;
    expected = arg(1) + " absent";
    found = engine.prefs().Has(arg(1)) ? arg(1) + " present" : expected;
    return !engine.prefs().Has(arg(1));
  }
  if (what == "log") {
    if (!need(2)) return false;
    expected = "a log line with \"" + arg(1) + "\"";
    found = "none";
    return Log::Contains(arg(1));
  }
  if (what == "timescale") {
    if (!need(2)) return false;
    expected = "time scale " + arg(1);
    found = "time scale " + nlohmann::json(engine.timeScale()).dump();
    return SameValue(nlohmann::json(engine.timeScale()), arg(1));
  }
  expected = "a condition (scene, active, inactive, text, field, pref, nopref, log, timescale)";
  found = "'" + what + "'";
  return false;
}

// False means the line failed and Fail has recorded why. True means done, unless `pending` is set,
// in which case Tick calls again with the same line next time.
bool Session::Run(Engine& engine, const ScriptLine& line, bool& pending) {
  const std::string& cmd = line.words[0];
  std::vector<std::string> resolved;
  // The path is resolved into a copy, leaving the session's own line as written. With any other
  // number of words it is left alone, and `dump` then refuses it below.
  if (WritesFile(cmd) && line.words.size() == 2) {
    resolved = line.words;
    std::string why;
    if (!output_.Resolve(line.words[1], resolved[1], why)) {
      Fail(line, cmd + ": " + why);
      return false;
    }
  }
  const std::vector<std::string>& w = resolved.empty() ? line.words : resolved;
  std::string expected, found;
  if (cmd == "expect") {
    if (w.size() < 2) {
      Fail(line, "expect needs a condition");
      return false;
    }
    if (!Check(engine, w, 1, expected, found)) {
      Fail(line, "expected " + expected + ", found " + found);
      return false;
    }
    return true;
  }
  if (cmd == "wait-until") {
    // wait-until CONDITION... within SECONDS
    if (w.size() < 4 || w[w.size() - 2] != "within") {
      Fail(line, "wait-until needs a condition and 'within SECONDS'");
      return false;
    }
    double limit = 0;
    if (!ParseNumber(w.back(), limit) || limit < 0) {
      Fail(line, "wait-until needs 'within SECONDS'");
      return false;
    }
    // Drops the command and the last two words: `wait-until scene 2 within 5` leaves `scene 2`.
    std::vector<std::string> body(w.begin() + 1, w.end() - 2);
    if (waitStartedAt_ < 0) waitStartedAt_ = engine.realTime();
    // Tested before the time limit, so a condition that comes true on the very frame the limit
    // passes still succeeds. Even `within 0` gets a second try, since no time has passed on the
    // first.
    if (Check(engine, body, 0, expected, found)) return true;
    if (engine.realTime() - waitStartedAt_ > limit + 1e-9) {
      Fail(line, "expected " + expected + " within " + w.back() + " s, found " + found);
      return false;
    }
    pending = true;
    return true;
  }
  if (cmd == "app") {
    if (w.size() != 2 || (w[1] != "pause" && w[1] != "resume")) {
      Fail(line, "app needs pause or resume");
      return false;
    }
    engine.SetPaused(w[1] == "pause");
    return true;
  }
  if (cmd == "quit") {
    // This does not finish the session: later lines that are already due still run in the same
    // Tick.
    engine.RequestQuit();
    return true;
  }
  if (cmd == "dump") {
    if (w.size() != 2) {
      Fail(line, "dump needs a file");
      return false;
    }
    nlohmann::json roots = nlohmann::json::array();
    for (const auto& r : engine.roots()) roots.push_back(DumpObject(*r));
    nlohmann::json doc = {{"scene", engine.activeScene()}, {"sceneName", engine.activeSceneName()},
                          {"frame", engine.frameCount()}, {"objects", roots}};
    std::ofstream out(w[1]);
    out << doc.dump(2) << "\n";
    // A file that could not be opened leaves the stream failed and the write without effect, so
    // this one test covers both.
    if (!out) {
      Fail(line, "cannot write " + w[1]);
      return false;
    }
    return true;
  }
  // Looked up after the built-in commands, so a hook registered under one of their names is never
  // reached. The arguments come from `w`, which gives `screenshot` its resolved path.
  if (const ScriptCommand* command = ScriptHooks::FindCommand(cmd)) {
    std::vector<std::string> args(w.begin() + 1, w.end());
    std::string error;
    if (!(*command)(args, error)) {
      Fail(line, cmd + ": " + error);
      return false;
    }
    return true;
  }
  Fail(line, IsModuleCommand(cmd) ? "'" + cmd + "' is not available in this build"
                                  : "unknown command '" + cmd + "'");
  return false;
}

}  // namespace bw
