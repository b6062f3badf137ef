/*
 * Keeps int and float settings by key in memory and stores them as a JSON object in a file. The
 * Prefs calls pass to the PrefsStore held by the engine. Open loads the file, Set changes memory
 * and marks it dirty, and Flush writes the whole store when it is dirty. A file that can't be read
 * or moved aside is left alone, and changes then live in memory only.
 */
#include "platform/core/prefs.h"

#include <fcntl.h>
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
#include "platform/core/scene_file.h"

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

// On failure `out` may hold the entries read before the bad one, so the caller has to clear it.
bool PrefsStore::Parse(std::string_view text, std::map<std::string, Value, std::less<>>& out,
                       std::string& error) {
  out.clear();
  nlohmann::json doc;
  if (!ParseJson(text, "", doc, error)) return false;  // the caller names the file
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const nlohmann::json& v = it.value();
    if (v.is_number_integer() || v.is_number_unsigned()) {
      const int64_t n = v.get<int64_t>();
      // The unsigned test catches what the cast to int64_t wraps: 18446744073709551615 becomes -1,
      // which would pass the first two tests.
      if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max() ||
          (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))) {
        error = "value of \"" + it.key() + "\" is out of range";
        return false;
      }
      out.emplace(it.key(), static_cast<int32_t>(n));
    } else if (v.is_number_float()) {
      if (!IsFloatValue(v)) {
        error = "value of \"" + it.key() + "\" is out of range";
        return false;
      }
      out.emplace(it.key(), static_cast<float>(v.get<double>()));
    } else {
      error = "value of \"" + it.key() + "\" is not a number";
      return false;
    }
  }
  return true;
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

}  // namespace

// Replaces all state, unsaved changes included; call Flush first to keep them.
void PrefsStore::Open(std::string file) {
  file_ = std::move(file);
  values_.clear();
  dirty_ = false;
  keepFile_ = false;
  saveFailing_ = false;
  ::unlink(TemporaryFileFor(file_).c_str());  // a save killed before its rename
  struct stat st {};
  // Other stat errors go on: st was zeroed, so the regular-file test below fails and errno still
  // tells why.
  if (::stat(file_.c_str(), &st) != 0 && errno == ENOENT) return;  // first start: no file yet
  std::string text, error;
  if (!S_ISREG(st.st_mode) || !ReadTextFile(file_, text)) {
    // Unreadable is not damaged: the progress may all be there.
    keepFile_ = true;
    Log::Error("stored settings " + file_ + " cannot be read (" +
               (S_ISDIR(st.st_mode) ? std::string("a folder is in its place") : std::string(std::strerror(errno))) +
               "); starting from defaults and leaving the file as it is");
    return;
  }
  if (Parse(text, values_, error)) return;
  // Set the damaged file aside, never overwrite it: the player may want it back.
  std::string aside = FreeAsideName(file_);
  if (std::rename(file_.c_str(), aside.c_str()) != 0) {
    aside = "(could not move it: " + std::string(std::strerror(errno)) + ")";
    // Flush writes nothing while this is set, so the damaged file still in place survives.
    keepFile_ = true;
  }
  Log::Error("stored settings " + file_ + " are damaged (" + error + "); set aside as " + aside +
             ", starting from defaults");
  // Drops what Parse read before the error, so no half-loaded settings are used.
  values_.clear();
}

// True means nothing is left to try now, also when keepFile_ holds changes back in memory. After a
// failure, calls return false without touching the disk until kRetrySeconds have passed, and only
// the first failure in a row is logged.
bool PrefsStore::Flush() {
  if (!dirty_ || file_.empty() || keepFile_) return true;
  if (saveFailing_ && SteadySeconds() < nextTry_) return false;
  std::string error;
  if (!WriteFileAtomically(file_, Serialize(), error)) {
    if (!saveFailing_) Log::Error("cannot write stored settings " + file_ + ": " + error + "; retrying every few seconds");
    saveFailing_ = true;
    nextTry_ = SteadySeconds() + kRetrySeconds;
    return false;  // stays dirty
  }
  if (saveFailing_) Log::Debug("stored settings " + file_ + " written again");
  saveFailing_ = false;
  dirty_ = false;
  return true;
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
