// Stored settings: values, the file on disk, and what survives crashes and damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "game/stored_keys.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/scene_file.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Tests stored settings on three levels: a PrefsStore by itself, the store inside a running
// engine, and several stores or processes sharing one settings.json. Set changes memory, and Flush
// merges the changes with the file and writes it; the engine saves at the end of a frame, on pause
// and at shutdown. From damaged text Salvage keeps the pairs it can still read. Restarts are
// played by calling StartEngine again on the same data folder, and crashes by sending SIGKILL to a
// forked child.
std::string Slurp(const std::string& path) {
  std::string text;
  ReadTextFile(path, text);
  return text;
}

TEST(PrefsStoreTest, AbsentKeysReadZeroAndTypesStaySeparate) {
  PrefsStore store;
  EXPECT_FALSE(store.Has("LevelsUnlocked"));
  EXPECT_EQ(store.ReadInt("LevelsUnlocked", 0), 0);
  EXPECT_EQ(store.ReadFloat("SoundVolume", 0.0f), 0.0f);
  store.Set("LevelsUnlocked", int32_t{4});
  store.Set("SoundVolume", 0.7f);
  EXPECT_EQ(store.ReadInt("LevelsUnlocked", 0), 4);
  EXPECT_FLOAT_EQ(store.ReadFloat("SoundVolume", 0.0f), 0.7f);
  EXPECT_EQ(store.ReadFloat("LevelsUnlocked", 0.0f), 4.0f) << "an int where a float is wanted reads as its number";
  EXPECT_FALSE(store.Has("levelsunlocked")) << "keys are case-sensitive";
  store.Set("SoundVolume", int32_t{1});  // a write replaces the value, type and all
  EXPECT_EQ(store.ReadInt("SoundVolume", 0), 1);
}

TEST(PrefsStoreTest, SerializedFileIsReadableAndRoundTrips) {
  PrefsStore store;
  store.Set("StarLevel12", int32_t{3});
  store.Set("MusicVolume", 1.0f);
  store.Set("SoundVolume", 0.1f);
  // The smallest int32_t is spelt as a subtraction because 2147483648 doesn't fit an int before
  // the minus is applied. The quotes in the key check that Serialize escapes them and Parse undoes
  // it.
  store.Set("Odd \"key\"", int32_t{-2147483647 - 1});
  const std::string text = store.Serialize();
  EXPECT_NE(text.find("\"StarLevel12\": 3"), std::string::npos) << text;
  // The decimal point is what tells Parse to make a float. Were this written as 1, it would come
  // back as an int32_t and std::get<float> below would throw.
  EXPECT_NE(text.find("\"MusicVolume\": 1.0"), std::string::npos) << "floats stay floats: " << text;

  std::map<std::string, PrefsStore::Value, std::less<>> back;
  std::string error;
  ASSERT_TRUE(PrefsStore::Parse(text, back, error)) << error;
  EXPECT_EQ(std::get<int32_t>(back.at("StarLevel12")), 3);
  EXPECT_EQ(std::get<float>(back.at("MusicVolume")), 1.0f);
  EXPECT_EQ(std::get<float>(back.at("SoundVolume")), 0.1f) << "exact float round trip";
  EXPECT_EQ(std::get<int32_t>(back.at("Odd \"key\"")), -2147483647 - 1);
}

TEST(PrefsStoreTest, DamagedTextIsRecognised) {
  // Values out of range for their type are damaged values, never infinity or 0.
  const char* damaged[] = {"", "{", "[1,2]", "{\"a\": \"text\"}", "{\"a\": 99999999999}", "{\"a\": [1]}",
                           "{\"a\": 1,}", "{\"a\": 1e999}", "{\"a\": 1e39}", "{\"a\": -4294967296}"};
  // The numbers overflow in different ways: 99999999999 is above the int32_t maximum of
  // 2147483647, 1e39 fits a double but not a float (about 3.4e38), 1e999 fits neither, and
  // -4294967296 is -2^32, which would turn into 0 if only its low 32 bits were kept.
  for (const char* text : damaged) {
    std::map<std::string, PrefsStore::Value, std::less<>> out;
    std::string error;
    EXPECT_FALSE(PrefsStore::Parse(text, out, error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(PrefsStoreTest, HandEditedVolumesReadAsNumbersWithinRange) {
  PrefsStore store;
  std::string error;
  std::map<std::string, PrefsStore::Value, std::less<>> values;
  ASSERT_TRUE(PrefsStore::Parse(R"({"MusicVolume": 1, "SoundVolume": 7.5})", values, error)) << error;
  for (const auto& [key, value] : values) store.Set(key, value);
  EXPECT_EQ(store.ReadFloat("MusicVolume", 0.0f), 1.0f) << "an int where a float is wanted";
  // The store gives back 7.5 as it was written; ReadFloat doesn't limit a volume.
  EXPECT_EQ(store.ReadFloat("SoundVolume", 0.0f), 7.5f);
}

// Tests on this fixture use one data folder for all the engines they start, so what one engine
// saved, or a test planted in settings.json, is what the next one finds.
class PrefsFileTest : public EngineTest {};

TEST_F(PrefsFileTest, ValuesSurviveARestart) {
  StartEngine();
  Prefs::WriteInt("LevelsUnlocked", 5);
  Prefs::WriteFloat("SoundVolume", 0.25f);
  Frames(1);  // written at the end of the frame
  StartEngine();
  EXPECT_EQ(Prefs::ReadInt("LevelsUnlocked"), 5);
  EXPECT_FLOAT_EQ(Prefs::ReadFloat("SoundVolume"), 0.25f);
  EXPECT_TRUE(Prefs::HasKey("SoundVolume"));
}

TEST_F(PrefsFileTest, WritesAreCoalescedToOncePerFrameAndFlushedAtPauseAndShutdown) {
  StartEngine();
  const std::string file = data_ / "settings.json";
  // A hundred writes fall within one frame and the last is 99 * 5000 = 495000, so finding that
  // number in the file shows that the final value was the one saved.
  for (int i = 0; i < 100; ++i) Prefs::WriteInt("PlayerCash", i * 5000);
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written mid-frame";
  Frames(1);
  EXPECT_NE(Slurp(file).find("495000"), std::string::npos);

  Prefs::WriteInt("RateUs", 1);
  // No frame runs between the write and the pause, so the pause itself must save. The same goes
  // for the reset below.
  engine().SetPaused(true);
  EXPECT_NE(Slurp(file).find("RateUs"), std::string::npos) << "app pause flushes";
  engine().SetPaused(false);

  Prefs::WriteInt("ModeUnlocked", 0);
  engine_.reset();  // quitting flushes
  EXPECT_NE(Slurp(file).find("ModeUnlocked"), std::string::npos);
}

TEST_F(PrefsFileTest, DamagedFileIsSetAsideAndWhatCanBeReadOfItKept) {
  const std::string file = data_ / "settings.json";
  {
    std::ofstream out(file);
    out << "{\"LevelsUnlocked\": 3, \"Star";  // cut off mid-write by something else
  }
  StartEngine();
  EXPECT_EQ(Prefs::ReadInt("LevelsUnlocked"), 3);
  EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
  EXPECT_EQ(Slurp(file + ".damaged"), "{\"LevelsUnlocked\": 3, \"Star") << "kept as it was";
  // StartEngine clears the recent log after construction; read the error file.
  EXPECT_NE(Slurp(data_ / "error.log").find("; set aside as " + file + ".damaged, 1 key recovered from it"),
            std::string::npos)
      << Slurp(data_ / "error.log");

  Frames(1);
  EXPECT_EQ(Slurp(file + ".damaged"), "{\"LevelsUnlocked\": 3, \"Star") << "never overwritten";
  StartEngine();
  EXPECT_EQ(Prefs::ReadInt("LevelsUnlocked"), 3) << "the recovered keys are saved without another write";
}

// Each kind of damage keeps every key/value that can still be read.
TEST(PrefsStoreTest, SalvageKeepsEveryReadableKey) {
  using Map = PrefsStore::Map;
  const std::string full = "{\n  \"LevelsUnlocked\": 8,\n  \"MusicVolume\": 0.5,\n  \"PlayerCash\": 35000,\n}";
  // Salvage keeps a number only when what follows shows where it ended: 350 at the end of the text
  // could be the start of 35000 and is dropped, while 5000 before a comma is kept. A key inside a
  // nested object isn't lifted to the top level, so "b" is not among the kept ones.
  const struct {
    const char* what;
    std::string text;
    Map kept;
  } cases[] = {
      {"cut inside a key", "{\"LevelsUnlocked\": 8, \"StarLe", {{"LevelsUnlocked", 8}}},
      {"cut inside a value", "{\"LevelsUnlocked\": 8, \"PlayerCash\": 350", {{"LevelsUnlocked", 8}}},
      {"cut after a comma", "{\"LevelsUnlocked\": 8, \"PlayerCash\": 5000,", {{"LevelsUnlocked", 8}, {"PlayerCash", 5000}}},
      {"a trailing comma", full, {{"LevelsUnlocked", 8}, {"MusicVolume", 0.5f}, {"PlayerCash", 35000}}},
      {"one value a string", "{\"LevelsUnlocked\": \"8\", \"PlayerCash\": 5000}", {{"PlayerCash", 5000}}},
      {"one value out of range", "{\"PlayerCash\": 99999999999, \"StarLevel1\": 3}", {{"StarLevel1", 3}}},
      {"one float out of range", "{\"MusicVolume\": 1e999, \"StarLevel1\": 3}", {{"StarLevel1", 3}}},
      {"a nested object", "{\"a\": {\"b\": 1}, \"StarLevel2\": 2}", {{"StarLevel2", 2}}},
      {"an array value", "{\"a\": [1, 2], \"StarLevel2\": 2}", {{"StarLevel2", 2}}},
      {"garbage between pairs", "{\"StarLevel1\": 3, @@#!, \"StarLevel2\": 2}", {{"StarLevel1", 3}, {"StarLevel2", 2}}},
      {"a NUL byte", std::string("{\"StarLevel1\": 3,") + '\0' + " \"StarLevel2\": 2}", {{"StarLevel1", 3}, {"StarLevel2", 2}}},
      {"a number glued to garbage", "{\"StarLevel1\": 3x, \"StarLevel2\": 2}", {{"StarLevel2", 2}}},
      {"a key with an escape", "{\"Odd \\\"key\\\"\": 4, \"x", {{"Odd \"key\"", 4}}},
      {"no closing brace", "{\"StarLevel1\": 3, \"StarLevel2\": 2", {{"StarLevel1", 3}}},
      {"nothing readable", "\x89PNG\r\n\x1a\n binary", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PrefsStore::Salvage(c.text), c.kept) << c.what;
}

// A process killed at random moments while it rewrites the file leaves a
// file that reads back whole: the old values or the new ones.
TEST(PrefsCrashTest, KillDuringWriteLeavesReadableFile) {
  TempDir dir;
  const std::string file = dir / "settings.json";
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PrefsStore store;
      store.Open(file);
      // The loop has no end; the parent's kill stops it. All 200 keys get the same i before one
      // Flush, so a file mixing two saves would show two different numbers.
      for (int i = 0;; ++i) {
        for (int k = 0; k < 200; ++k) store.Set("StarLevel" + std::to_string(k), int32_t{i});
        store.Flush();
      }
    }
    // The wait grows from 3000 to 3000 + 11 * 1700 = 21700 microseconds, so that the kill can fall
    // at a different point of the child's work in each round.
    usleep(static_cast<useconds_t>(3000 + round * 1700));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!std::filesystem::exists(file)) continue;  // killed before the first rename
    std::map<std::string, PrefsStore::Value, std::less<>> values;
    std::string error;
    ASSERT_TRUE(PrefsStore::Parse(Slurp(file), values, error)) << "round " << round << ": " << error;
    // Every key of one file holds the same generation.
    const int32_t first = std::get<int32_t>(values.begin()->second);
    for (const auto& [k, v] : values) ASSERT_EQ(std::get<int32_t>(v), first) << k;
  }
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// Settings that cannot be read are not damaged: they stay as they are.
TEST_F(PrefsFileTest, AFileThatCannotBeReadIsLeftAloneNeverWrittenOverAndNamedAtExit) {
  const std::string file = data_ / "settings.json";
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
    std::function<bool()> untouched;
  } cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(file); std::ofstream(file + "/keep") << "progress"; },
       "a folder is in its place", [&] { return Slurp(file + "/keep") == "progress"; }},
      {"a device", [&] { std::filesystem::create_symlink("/dev/zero", file); },
       "it is not a regular file but a device, pipe or socket",
       [&] { return std::filesystem::is_symlink(file); }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(file);
    c.make();
    StartEngine();
    EXPECT_NE(Slurp(data_ / "error.log").find(std::string("cannot be read (") + c.reason + ")"), std::string::npos)
        << c.what << ": " << Slurp(data_ / "error.log");
    Prefs::WriteInt("LevelsUnlocked", 2);
    Frames(3);
    // Shutdown is called separately from the reset so that saveError can still be asked; after the
    // reset the store is gone with the engine.
    engine_->Shutdown();
    EXPECT_FALSE(engine_->prefs().saveError().empty()) << c.what << ": the player is told their changes were not saved";
    engine_.reset();
    EXPECT_TRUE(c.untouched()) << c.what << ": never written over";
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged")) << c.what;
  }
}

TEST_F(PrefsFileTest, AnUnreadableFileKeepsItsBytes) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string file = data_ / "settings.json";
  { std::ofstream(file) << "{\"LevelsUnlocked\": 9}"; }
  std::filesystem::permissions(file, std::filesystem::perms::none);
  StartEngine();
  // The change gives the store something to save on the following frames and at exit. A POSIX
  // rename over the file depends on rights to the folder, not to the file, so the file's own
  // permissions wouldn't keep it from being replaced; the store has to hold back by itself.
  Prefs::WriteInt("LevelsUnlocked", 1);
  Frames(2);
  engine_.reset();
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_EQ(Slurp(file), "{\"LevelsUnlocked\": 9}");
}

TEST_F(PrefsFileTest, TwoDamagedStartsKeepBothCopiesAndALeftoverTemporaryFileGoes) {
  const std::string file = data_ / "settings.json";
  // Both starts find a damaged file under the same name, so the second copy needs a name of its
  // own. The count below goes by prefix and leaves that name open.
  for (const char* text : {"{\"first", "{\"second"}) {
    { std::ofstream(file) << text; }
    { std::ofstream(file + ".tmp") << "{\"half"; }
    StartEngine();
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp")) << "a killed save's leftover";
  }
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
    if (entry.path().filename().string().rfind("settings.json.damaged", 0) == 0) ++kept;
  EXPECT_EQ(kept, 2);
}

// A save that keeps failing (a folder where its temporary file goes) is
// reported once and retried every few seconds, not every frame.
TEST_F(PrefsFileTest, ABlockedSaveIsReportedOnceAndNotRetriedEveryFrame) {
  const std::string file = data_ / "settings.json";
  std::filesystem::create_directory(file + ".tmp");
  { std::ofstream(file + ".tmp/x") << "x"; }  // a folder in the way, not empty
  StartEngine();
  // Each frame has a new value to save, so a store that tried on every frame would fail 600 times
  // and could log as often.
  for (int i = 0; i < 600; ++i) {
    Prefs::WriteInt("PlayerCash", i);
    Frames(1);
  }
  int lines = 0;
  for (const LogLine& line : Log::Recent())
    if (line.text.find("cannot write stored settings") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  std::filesystem::remove_all(file + ".tmp");
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// Two runs on one data folder: each save keeps what the other stored, and
// where both changed a key its rule decides.
TEST(PrefsMergeTest, TwoRunsSavingOneFileKeepBothRunsChanges) {
  using Merge = PrefsStore::Merge;
  // Under Add each run contributes its own change from the base: with 30000 stored, 25000 and
  // 35000 are -5000 and +5000, giving 30000 again, and an absent base counts as 0. Under Lowest a
  // 0 means no time yet, so 0 and 61 give 61. A key that just one run changed keeps that run's
  // value.
  const struct {
    const char* what;
    Merge rule;
    std::optional<int32_t> base, first, second;  // unset: absent, or not changed by that run
    int32_t kept;
  } cases[] = {
      {"unlocked: the higher, saved first", Merge::Highest, 7, 9, 8, 9},
      {"unlocked: the higher, saved second", Merge::Highest, 7, 8, 9, 9},
      {"cash: both earnings", Merge::Add, 30000, 35000, 35000, 40000},
      {"cash: one spends, one earns", Merge::Add, 30000, 25000, 35000, 30000},
      {"cash: from nothing", Merge::Add, std::nullopt, 5000, 5000, 10000},
      {"best time: the lower", Merge::Lowest, 50, 45, 42, 42},
      {"best time: the first time of both", Merge::Lowest, std::nullopt, 40, 55, 40},
      {"best time: none yet on one side", Merge::Lowest, 0, 0, 61, 61},
      {"stars: the later save", Merge::Latest, 3, 2, 1, 1},
      {"changed by the first run only", Merge::Latest, 3, 2, std::nullopt, 2},
      {"changed by the second run only", Merge::Latest, 3, std::nullopt, 1, 1},
      {"new in the first run only", Merge::Latest, std::nullopt, 4, std::nullopt, 4},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = dir / "settings.json";
    const char* key = "Key12";
    {
      PrefsStore seed;
      seed.Open(file);
      seed.Set("Other", int32_t{1});
      if (c.base) seed.Set(key, *c.base);
      ASSERT_TRUE(seed.Flush());
    }
    PrefsStore first, second;
    // Both runs open the file before either saves, so both start from the same base. Opened after
    // the first save, the second would take that run's values as its starting point and there
    // would be no conflict to settle.
    for (PrefsStore* run : {&first, &second}) {
      // The rule is declared for "Key" but has to decide "Key12": the last argument makes the name
      // count as a prefix.
      run->SetMerge("Key", c.rule, true);
      run->Open(file);
    }
    if (c.first) first.Set(key, *c.first);
    first.Set("FirstOnly", int32_t{5});
    ASSERT_TRUE(first.Flush());
    if (c.second) second.Set(key, *c.second);
    second.Set("SecondOnly", int32_t{6});
    ASSERT_TRUE(second.Flush());

    PrefsStore after;
    after.Open(file);
    EXPECT_EQ(after.ReadInt(key, -1), c.kept) << c.what;
    EXPECT_EQ(after.ReadInt("FirstOnly", 0), 5) << c.what;
    EXPECT_EQ(after.ReadInt("SecondOnly", 0), 6) << c.what;
    EXPECT_EQ(after.ReadInt("Other", 0), 1) << c.what;
    // After Flush the merged value has to be in memory too. Where both runs set cash to 35000 from
    // 30000, the second must now read 40000.
    EXPECT_EQ(second.ReadInt(key, -1), c.kept) << c.what << ": the saving run reads what it saved";
  }
}

// Runs of the game finishing levels at the same moments on one data folder,
// each in its own process with the game's own rules: nothing is lost.
TEST(PrefsMergeTest, ProcessesFinishingLevelsAtOnceLoseNothing) {
  constexpr int kRounds = 20;
  TempDir dir;
  const std::string file = dir / "settings.json";
  auto finishLevels = [&](int firstLevel) {
    PrefsStore store;
    StoredKeys::DeclareMergeRules(store);
    store.Open(file);
    for (int round = 0; round < kRounds; ++round) {
      // One child takes the odd levels 1 to 39 and the other the even ones 2 to 40, so their star
      // and time keys never clash, while the cash and the unlocked level are shared.
      const int level = firstLevel + round * 2;
      store.Set(StoredKeys::StarLevel(level), int32_t{1 + level % 3});
      store.Set(StoredKeys::LevelTimeValue(level), int32_t{30 + level});
      // This read may miss what the other process has just saved. The total checked below holds
      // only if Flush applies the 5000 as a change to the amount the file then has, not as a new
      // amount.
      store.Set(StoredKeys::PlayerCash, store.ReadInt(StoredKeys::PlayerCash, 0) + 5000);
      if (store.ReadInt(StoredKeys::LevelsUnlocked, 0) < level + 1) store.Set(StoredKeys::LevelsUnlocked, level + 1);
      if (!store.Flush()) return 1;
    }
    return 0;
  };
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    // _exit keeps the child from going on into the rest of the test and from destroying the
    // TempDir that the parent still uses.
    if (children[i] == 0) _exit(finishLevels(1 + i));
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  PrefsStore after;
  after.Open(file);
  // 40 levels at 5000 each make 200000, and finishing level 40 unlocks 41.
  EXPECT_EQ(after.ReadInt(StoredKeys::PlayerCash, 0), 2 * kRounds * 5000);
  EXPECT_EQ(after.ReadInt(StoredKeys::LevelsUnlocked, 0), 2 * kRounds + 1);
  for (int level = 1; level <= 2 * kRounds; ++level) {
    EXPECT_EQ(after.ReadInt(StoredKeys::StarLevel(level), 0), 1 + level % 3) << level;
    EXPECT_EQ(after.ReadInt(StoredKeys::LevelTimeValue(level), 0), 30 + level) << level;
  }
}

// Writers saving as fast as they can while a reader reads: every read finds
// a whole file.
TEST(PrefsMergeTest, ReadersNeverSeeAHalfWrittenFile) {
  TempDir dir;
  const std::string file = dir / "settings.json";
  std::vector<pid_t> writers;
  for (int w = 0; w < 3; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PrefsStore store;
      store.Open(file);
      for (int i = 0; i < 300; ++i) {
        for (int k = 0; k < 50; ++k) store.Set("W" + std::to_string(w) + "K" + std::to_string(k), int32_t{i});
        if (!store.Flush()) _exit(1);
      }
      _exit(0);
    }
    writers.push_back(child);
  }
  int reads = 0, damaged = 0;
  for (bool running = true; running;) {
    running = false;
    // waitpid gives 0 for a writer still running and -1 for one already reaped, so a finished
    // writer stays finished. The || stops asking at the first one found running. When all are done
    // the body still runs to its end, so there is a read after the last save.
    for (pid_t w : writers) running = running || waitpid(w, nullptr, WNOHANG) == 0;
    std::string text;
    if (!ReadTextFile(file, text)) continue;  // before the first save
    std::map<std::string, PrefsStore::Value, std::less<>> values;
    std::string error;
    ++reads;
    if (!PrefsStore::Parse(text, values, error)) ++damaged;
  }
  EXPECT_GT(reads, 0);
  EXPECT_EQ(damaged, 0) << "of " << reads << " reads";
  PrefsStore after;
  after.Open(file);
  // Each writer ends with i = 299, and K49 is the last key it sets before a save. All three at 299
  // means that no writer's final save was lost under another's. It also catches a writer that
  // stopped early, since the loop above discards the exit status.
  for (int w = 0; w < 3; ++w) EXPECT_EQ(after.ReadInt("W" + std::to_string(w) + "K49", -1), 299) << w;
}

// The last save of a run is tried again at once, whatever the retry wait;
// when it still fails, the log says the progress was not saved and why.
TEST_F(PrefsFileTest, TheLastSaveIsRetriedAtExitAndAFailureIsReported) {
  const std::string file = data_ / "settings.json";
  const std::string blocker = TemporaryFileFor(file);
  for (const bool freedBeforeExit : {true, false}) {
    // The file is removed first, so that its existence after Shutdown shows whether the last save
    // went through.
    std::filesystem::remove_all(file);
    StartEngine();
    std::filesystem::create_directory(blocker);
    { std::ofstream(blocker + "/x") << "x"; }  // in the way of the save, as a full disk is
    Prefs::WriteInt("PlayerCash", 5000);
    // This save fails on the blocker, which starts the wait before the next try. Shutdown follows
    // at once, so it can save only by not waiting.
    Frames(1);
    ASSERT_FALSE(std::filesystem::exists(file));
    if (freedBeforeExit) std::filesystem::remove_all(blocker);
    engine_->Shutdown();
    EXPECT_EQ(std::filesystem::exists(file), freedBeforeExit);
    bool reported = false;
    for (const LogLine& line : Log::Recent())
      reported = reported || line.text.find("the progress of this run could not be saved to " + file + ": ") == 0;
    EXPECT_EQ(reported, !freedBeforeExit);
    EXPECT_EQ(engine_->prefs().saveError().empty(), freedBeforeExit);
    engine_.reset();
    std::filesystem::remove_all(blocker);
  }
}

}  // namespace
}  // namespace bw::test
