#include "platform/core/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/host.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/outside_file.h"

namespace bw {

// ---- facade -------------------------------------------------------------------

int Prefs::ReadInt(std::string_view key, int fallback) { return Engine::Get().prefs().ReadInt(key, fallback); }
float Prefs::ReadFloat(std::string_view key, float fallback) {
  return Engine::Get().prefs().ReadFloat(key, fallback);
}
// The clamp covers the fallback too: a fallback of 1.5 comes back as 1.
float Prefs::ReadFraction(std::string_view key, float fallback) {
  return std::clamp(ReadFloat(key, fallback), 0.0f, 1.0f);
}
void Prefs::WriteInt(std::string_view key, int value) { Engine::Get().prefs().Set(key, int32_t{value}); }
void Prefs::WriteFloat(std::string_view key, float value) { Engine::Get().prefs().Set(key, value); }
bool Prefs::HasKey(std::string_view key) { return Engine::Get().prefs().Has(key); }
void Prefs::Save() { Engine::Get().prefs().Flush(); }

// ---- store ----------------------------------------------------------------------

bool PrefsStore::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

// The pointer leads into the map and stays good through later calls of Set, until Open clears the
// values.
const PrefsStore::Value* PrefsStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// A value of the other type reads as absent, as the store keeps one type per key.
int32_t PrefsStore::ReadInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const int32_t* v = std::get_if<int32_t>(&it->second)) return *v;
  return fallback;
}

// An int where a float is wanted is a hand edit ("MusicVolume": 1): it reads as that number.
float PrefsStore::ReadFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  // Ints past 2^24 may be rounded: 16777217 reads as 16777216.
  return static_cast<float>(std::get<int32_t>(it->second));
}

void PrefsStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Leaves dirty_ alone, so storing the same value again costs no file write. An int 1 and a
    // float 1.0 differ here, as the held type is compared too.
    if (it->second == value) return;
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  dirty_ = true;
}

namespace {
std::string FloatText(float f) {
  if (!std::isfinite(f)) f = 0.0f;  // JSON has no infinities; never write an unreadable file
  char buf[48];
  // Nine significant digits bring back the same float: 0.1f becomes 0.100000001, while 1.0f prints
  // as "1" and gets its ".0" below.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  std::string s = buf;
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";  // keeps it a float when read back
  return s;
}
}  // namespace

std::string PrefsStore::Serialize() const {
  std::string out = "{\n";
  size_t i = 0;
  for (const auto& [key, value] : values_) {
    out += "  " + nlohmann::json(key).dump() + ": ";
    if (const int32_t* v = std::get_if<int32_t>(&value)) out += std::to_string(*v);
    else out += FloatText(std::get<float>(value));
    out += ++i < values_.size() ? ",\n" : "\n";
  }
  out += "}\n";
  return out;
}

namespace {

// One stored value from its JSON form; false (with `error`) when it is not a
// number the store can hold.
bool ToValue(const std::string& key, const nlohmann::json& v, PrefsStore::Value& out, std::string& error) {
  if (v.is_number_integer() || v.is_number_unsigned()) {
    const bool tooBig = v.is_number_unsigned() &&
                        v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    const int64_t n = tooBig ? 0 : v.get<int64_t>();
    if (tooBig || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
      error = "value of \"" + key + "\" is out of range";
      return false;
    }
    out = static_cast<int32_t>(n);
    return true;
  }
  if (v.is_number_float()) {
    if (!IsFloatValue(v)) {
      error = "value of \"" + key + "\" is out of range";
      return false;
    }
    out = static_cast<float>(v.get<double>());
    return true;
  }
  error = "value of \"" + key + "\" is not a number";
  return false;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A JSON string starting at text[i] (the opening quote); moves i past it.
bool ScanString(std::string_view text, size_t& i, std::string& raw) {
  const size_t start = i++;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  if (i >= text.size()) return false;
  raw.assign(text.substr(start, ++i - start));
  return true;
}

// A JSON number starting at text[i]; moves i past it.
bool ScanNumber(std::string_view text, size_t& i, std::string& raw) {
  const size_t start = i;
  auto digits = [&] {
    const size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.' && (++i, !digits())) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  raw.assign(text.substr(start, i - start));
  return true;
}

}  // namespace

bool PrefsStore::Parse(std::string_view text, Map& out, std::string& error) {
  out.clear();
  nlohmann::json doc;
  if (!ParseJson(text, "", doc, error)) return false;  // the caller names the file
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    Value value;
    if (!ToValue(it.key(), it.value(), value, error)) return false;
    out.emplace(it.key(), value);
  }
  return true;
}

// Walks the text as the object it was meant to be: at the top level, each
// "key": number pair that ends in a comma or the closing brace is kept; a
// value cut off by the end of the text, or anything else, is passed over.
PrefsStore::Map PrefsStore::Salvage(std::string_view text) {
  Map out;
  int depth = 0;
  std::string raw, error;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{' || c == '[') {
      ++depth;
      ++i;
      continue;
    }
    if (c == '}' || c == ']') {
      depth = std::max(0, depth - 1);
      ++i;
      continue;
    }
    if (c != '"') {
      ++i;
      continue;
    }
    if (!ScanString(text, i, raw)) break;
    if (depth != 1) continue;
    size_t j = i;
    while (j < text.size() && IsSpace(text[j])) ++j;
    if (j >= text.size() || text[j] != ':') continue;  // a string value, not a key
    ++j;
    while (j < text.size() && IsSpace(text[j])) ++j;
    std::string number;
    if (!ScanNumber(text, j, number)) continue;
    size_t k = j;
    while (k < text.size() && IsSpace(text[k])) ++k;
    if (k >= text.size() || (text[k] != ',' && text[k] != '}')) continue;  // cut off, or not a lone number
    i = j;
    const nlohmann::json key = nlohmann::json::parse(raw, nullptr, false);
    const nlohmann::json value = nlohmann::json::parse(number, nullptr, false);
    Value v;
    if (key.is_string() && ToValue(key.get<std::string>(), value, v, error)) out[key.get<std::string>()] = v;
  }
  return out;
}

namespace {

// "settings.json.damaged", or with the time and a count when earlier ones are kept.
std::string FreeAsideName(const std::string& file) {
  std::string aside = file + ".damaged";
  const std::string stamped = aside + "." + std::to_string(static_cast<long long>(std::time(nullptr)));
  // Tries NAME.damaged, then NAME.damaged.TIME, then NAME.damaged.TIME.1 and up until a name is
  // free, as rename would replace an existing file.
  for (int n = 0; ::access(aside.c_str(), F_OK) == 0; ++n) aside = stamped + (n == 0 ? "" : "." + std::to_string(n));
  return aside;
}

// Steady, so a change of the system clock neither stalls nor hurries a retry.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Holds the data folder's save lock for as long as it lives: another run
// saving to the same file waits here (a save takes milliseconds).
class SaveLock {
 public:
  explicit SaveLock(int fd) : fd_(fd) {
    while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~SaveLock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  }
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

 private:
  int fd_;
};

// Why a settings file that exists cannot be read as one.
std::string UnreadableReason(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "a folder is in its place";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file but a device, pipe or socket";
  if (static_cast<size_t>(st.st_size) > MaxFileBytes(FileKind::settings))
    return "it is over the " + std::to_string(MaxFileBytes(FileKind::settings) >> 20) + " MB limit for " +
           FileKindName(FileKind::settings);
  return std::strerror(errno);
}

bool ReadSettingsFile(const std::string& file, const struct stat& st, std::string& text) {
  std::string error;
  return S_ISREG(st.st_mode) && ReadOutsideFile(file, FileKind::settings, text, error);
}

}  // namespace

PrefsStore::~PrefsStore() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

void PrefsStore::SetMerge(std::string key, Merge rule, bool numbered) {
  rules_.push_back({std::move(key), rule, numbered});
}

PrefsStore::Merge PrefsStore::RuleFor(std::string_view key) const {
  for (const MergeRule& r : rules_) {
    if (key == r.key) return r.rule;
    if (!r.numbered || key.size() <= r.key.size() || key.substr(0, r.key.size()) != r.key) continue;
    const std::string_view rest = key.substr(r.key.size());
    if (std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) return r.rule;
  }
  return Merge::Latest;
}

void PrefsStore::Open(std::string file) {
  file_ = std::move(file);
  values_.clear();
  base_.clear();
  dirty_ = false;
  keepFile_ = false;
  saveFailing_ = false;
  saveError_.clear();
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = ::open((file_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  const SaveLock lock(lockFd_);
  // A save killed before its rename; no other run is inside a save now.
  ::unlink(TemporaryFileFor(file_).c_str());
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0 && errno == ENOENT) return;  // first start: no file yet
  std::string text, error;
  if (!ReadSettingsFile(file_, st, text)) {
    // Unreadable is not damaged: the progress may all be there.
    keepFile_ = true;
    Log::Error("stored settings " + file_ + " cannot be read (" + UnreadableReason(st) +
               "); starting from defaults and leaving the file as it is");
    return;
  }
  if (Parse(text, values_, error)) {
    base_ = values_;
    return;
  }
  // Set the damaged file aside, never overwrite it: the player may want it back.
  // What can still be read of it is kept, and saved into a fresh file.
  values_ = Salvage(text);
  std::string aside = FreeAsideName(file_);
  if (std::rename(file_.c_str(), aside.c_str()) != 0) {
    aside = "(could not move it: " + std::string(std::strerror(errno)) + ")";
    keepFile_ = true;
  }
  dirty_ = !values_.empty();
  Log::Error("stored settings " + file_ + " are damaged (" + error + "); set aside as " + aside + ", " +
             std::to_string(values_.size()) + (values_.size() == 1 ? " key" : " keys") + " recovered from it");
}

namespace {

// Where both runs changed a key since this one's last read: the rule's value.
PrefsStore::Value Combine(PrefsStore::Merge rule, const PrefsStore::Value* base, const PrefsStore::Value& ours,
                          const PrefsStore::Value& theirs) {
  const int32_t* a = std::get_if<int32_t>(&ours);
  const int32_t* b = std::get_if<int32_t>(&theirs);
  if (!a || !b || rule == PrefsStore::Merge::Latest) return ours;
  switch (rule) {
    case PrefsStore::Merge::Highest: return std::max(*a, *b);
    case PrefsStore::Merge::Lowest: return *a == 0 ? *b : *b == 0 ? *a : std::min(*a, *b);
    case PrefsStore::Merge::Add: {
      const int32_t* was = base ? std::get_if<int32_t>(base) : nullptr;
      const int64_t sum = int64_t{*b} + (int64_t{*a} - (was ? *was : 0));
      return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    }
    case PrefsStore::Merge::Latest: break;
  }
  return ours;
}

}  // namespace

// Another run sharing the data folder may have saved since this one last
// read or wrote the file: its changes are kept, keys it changed that this
// run did not take its values, and keys both changed follow their rule.
void PrefsStore::MergeSavedChanges() {
  std::string text, error;
  struct stat st {};
  Map theirs;
  if (::stat(file_.c_str(), &st) != 0 || !ReadSettingsFile(file_, st, text) ||
      !Parse(text, theirs, error) || theirs == base_)
    return;
  Map merged = theirs;
  for (const auto& [key, ours] : values_) {
    const auto b = base_.find(key);
    const Value* base = b == base_.end() ? nullptr : &b->second;
    const auto t = theirs.find(key);
    const bool weChanged = !base || *base != ours;
    const bool theyChanged = t != theirs.end() && (!base || t->second != *base);
    if (t == theirs.end() || (weChanged && !theyChanged)) merged[key] = ours;  // nothing removes a key
    else if (weChanged) merged[key] = Combine(RuleFor(key), base, ours, t->second);
  }
  values_ = std::move(merged);
}

bool PrefsStore::Write() {
  const SaveLock lock(lockFd_);
  MergeSavedChanges();
  std::string error;
  if (!WriteFileAtomically(file_, Serialize(), error)) {
    saveError_ = error;
    return false;
  }
  base_ = values_;
  saveError_.clear();
  return true;
}

bool PrefsStore::Flush() {
  if (!dirty_ || file_.empty() || keepFile_) return true;
  if (saveFailing_ && SteadySeconds() < nextTry_) return false;
  if (!Write()) {
    if (!saveFailing_)
      Log::Error("cannot write stored settings " + file_ + ": " + saveError_ + "; retrying every few seconds");
    saveFailing_ = true;
    nextTry_ = SteadySeconds() + kRetrySeconds;
    return false;  // stays dirty
  }
  if (saveFailing_) Log::Debug("stored settings " + file_ + " written again");
  saveFailing_ = false;
  dirty_ = false;
  return true;
}

bool PrefsStore::FlushAtExit() {
  if (!dirty_ || file_.empty()) return true;
  if (keepFile_) {
    // Said once at the start; the player must hear it before their changes go.
    saveError_ = "the file there cannot be read, so it is left as it is and nothing was written over it";
    Log::Error("the progress of this run could not be saved to " + file_ + ": " + saveError_);
    return false;
  }
  constexpr int kTries = 3;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) ::usleep(200 * 1000);  // a moment for space to free up
    if (Write()) {
      dirty_ = false;
      saveFailing_ = false;
      return true;
    }
  }
  Log::Error("the progress of this run could not be saved to " + file_ + ": " + saveError_);
  return false;
}

// In the same folder, as rename can't move a file between file systems; Open uses the name to
// clear leftovers.
std::string TemporaryFileFor(const std::string& path) { return path + ".tmp"; }

// Writes beside the target and renames over it, so a reader finds the old contents or the new, not
// a mix. A failure up to the rename leaves the target untouched.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error) {
  const std::string tmp = TemporaryFileFor(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < contents.size()) {
    // A write may take only part of the data; the loop carries on from `done`.
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // Only after fsync: renamed earlier, the new name could point at missing data after a power cut.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  const size_t slash = path.find_last_of('/');
  // "a/b.json" gives "a", "b.json" gives "." and "/b.json" gives "/".
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Not being able to open the folder isn't a failure: the new file is already in place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  DataFilesChanged();
  return true;
}

}  // namespace bw
