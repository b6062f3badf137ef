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
#include <vector>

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
//
// Several runs of the game may share one data folder. Each save takes a lock
// beside the file (FILE.lock), re-reads the file and keeps what another run
// stored since this one last read it; where both changed a key, the key's
// merge rule decides. So two runs finishing levels at once both keep their
// progress.
class PrefsStore {
 public:
  using Value = std::variant<int32_t, float>;
  using Map = std::map<std::string, Value, std::less<>>;

  // How this run's change to a key meets another run's change to the same key.
  enum class Merge {
    Latest,   // this run's value (every key without a rule)
    Highest,  // the larger value (levels unlocked)
    Lowest,   // the smaller value above 0; 0 means none yet (best times)
    Add,      // both runs' changes added up (cash earned and spent)
  };

  PrefsStore() = default;
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;
  ~PrefsStore();

  // The rule for `key`; with `numbered`, for `key` followed by digits too
  // (the per-level keys).
  void SetMerge(std::string key, Merge rule, bool numbered = false);

  // Reads `file`. A damaged file is renamed aside with an error-log line, and
  // every key/value that can still be read from it is kept. A file that cannot
  // be read at all (permissions, a folder or a device in its place) is left as
  // it is and never written over. A leftover temporary file of a save that was
  // killed is removed.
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
  // The last save of a run: tried again at once, whatever the retry wait, a
  // few times. False when the changes could not be written; saveError() says why.
  bool FlushAtExit();
  const std::string& saveError() const { return saveError_; }

  // The text that Flush writes; also used by tests.
  std::string Serialize() const;
  // Parses text written by Serialize; false when it is damaged.
  static bool Parse(std::string_view text, Map& out, std::string& error);
  // Every key/value of damaged text that can still be read: the object's own
  // entries whose values are numbers in range, up to where the text breaks off.
  static Map Salvage(std::string_view text);

 private:
  struct MergeRule {
    std::string key;
    Merge rule;
    bool numbered;
  };
  Merge RuleFor(std::string_view key) const;
  void MergeSavedChanges();
  bool Write();

  std::string file_;
  Map values_;
  Map base_;  // the file as this run last read or wrote it
  std::vector<MergeRule> rules_;
  int lockFd_ = -1;
  bool dirty_ = false;
  bool keepFile_ = false;     // the file could not be read: it is never replaced
  bool saveFailing_ = false;  // the last save failed (reported once)
  double nextTry_ = 0.0;      // steady-clock seconds before which a failed save waits
  std::string saveError_;
};

// Writes `contents` to `path` through a temporary file and a rename, with
// the data synced first. Returns false (with `error`) on failure.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string& error);
// The temporary file WriteFileAtomically writes beside `path`.
std::string TemporaryFileFor(const std::string& path);

}  // namespace bw
