#pragma once
// Stored settings: int and float values by string key, kept in one
// human-readable file in the data folder. Writes are coalesced and reach the
// disk at most once a frame, at app pause and at quit; the file is always
// replaced atomically, so a kill leaves either the old or the new file.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace bw {

class Prefs {
 public:
  static int ReadInt(std::string_view key, int fallback = 0);
  static float ReadFloat(std::string_view key, float fallback = 0.0f);
  // A float kept within 0 to 1 (volumes): a hand-edited 7 reads as 1.
  static float ReadFraction(std::string_view key, float fallback = 0.0f);
  static void WriteInt(std::string_view key, int value);
  static void WriteFloat(std::string_view key, float value);
  static bool HasKey(std::string_view key);
  // Writes pending changes now (the engine calls this; the game need not).
  static void Save();
};

// The store behind Prefs; one per engine.
class PrefsStore {
 public:
  using Value = std::variant<int32_t, float>;

  // Reads `file`; a damaged file is renamed aside with an error-log line and
  // the store starts empty. A file that cannot be read at all (permissions, a
  // folder in its place) is left as it is and never written over. A leftover
  // temporary file of a save that was killed is removed.
  void Open(std::string file);
  const std::string& file() const { return file_; }

  bool Has(std::string_view key) const;
  // The stored value as it is kept, or null.
  const Value* Find(std::string_view key) const;
  int32_t ReadInt(std::string_view key, int32_t fallback) const;
  float ReadFloat(std::string_view key, float fallback) const;
  void Set(std::string_view key, Value value);
  bool dirty() const { return dirty_; }
  // Writes the file if anything changed. Returns false on failure; a failing
  // save logs once and is tried again at most every kRetrySeconds.
  bool Flush();
  static constexpr double kRetrySeconds = 5.0;

  // The text that Flush writes; also used by tests.
  std::string Serialize() const;
  // Parses text written by Serialize; false when it is damaged.
  static bool Parse(std::string_view text, std::map<std::string, Value, std::less<>>& out,
                    std::string& error);

 private:
  std::string file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  bool keepFile_ = false;     // the file could not be read: it is never replaced
  bool saveFailing_ = false;  // the last save failed (reported once)
  double nextTry_ = 0.0;      // steady-clock seconds before which a failed save waits
};

// Writes `contents` to `path` through a temporary file and a rename, with
// the data synced first. Returns false (with `error`) on failure.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error);
// The temporary file WriteFileAtomically writes beside `path`.
std::string TemporaryFileFor(const std::string& path);

}  // namespace bw
