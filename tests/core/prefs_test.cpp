// Stored settings: values, the file on disk, and what survives crashes and damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/prefs.h"
#include "platform/core/scene_file.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Exercises stored settings at three levels: PrefsStore and its text form in memory, the Prefs
// calls of a running engine over settings.json, and a child process killed while it saves. The
// engine tests place files in data_ before StartEngine, because the settings are read at start,
// and then let a frame, a pause or a shutdown carry new values to disk. A second StartEngine on
// the same folder plays the part of a restart, and engine_.reset() that of quitting. What reached
// the disk is read back as text through Slurp.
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
  // The key has quotes in it to test escaping. The value is the lowest int32, written as a
  // subtraction because 2147483648 does not fit an int literal before the minus is applied.
  store.Set("Odd \"key\"", int32_t{-2147483647 - 1});
  const std::string text = store.Serialize();
  EXPECT_NE(text.find("\"StarLevel12\": 3"), std::string::npos) << text;
  EXPECT_NE(text.find("\"MusicVolume\": 1.0"), std::string::npos) << "floats stay floats: " << text;

  std::map<std::string, PrefsStore::Value, std::less<>> back;
  std::string error;
  ASSERT_TRUE(PrefsStore::Parse(text, back, error)) << error;
  EXPECT_EQ(std::get<int32_t>(back.at("StarLevel12")), 3);
  EXPECT_EQ(std::get<float>(back.at("MusicVolume")), 1.0f);
  // Compared with EXPECT_EQ, not EXPECT_FLOAT_EQ: the text must carry enough digits to give back
  // the very same float.
  EXPECT_EQ(std::get<float>(back.at("SoundVolume")), 0.1f) << "exact float round trip";
  EXPECT_EQ(std::get<int32_t>(back.at("Odd \"key\"")), -2147483647 - 1);
}

TEST(PrefsStoreTest, DamagedTextIsRecognised) {
  // Values out of range for their type are damaged values, never infinity or 0.
  const char* damaged[] = {"", "{", "[1,2]", "{\"a\": \"text\"}", "{\"a\": 99999999999}", "{\"a\": [1]}",
                           "{\"a\": 1,}", "{\"a\": 1e999}", "{\"a\": 1e39}", "{\"a\": -4294967296}"};
  // The numbers each miss a different limit: 99999999999 is beyond int32, 1e39 beyond float but
  // not double, 1e999 beyond double too, and -4294967296 would turn into 0 if cut to 32 bits.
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
  // The store does not clamp: 7.5 comes back as it was written in the file.
  EXPECT_EQ(store.ReadFloat("SoundVolume", 0.0f), 7.5f);
}

class PrefsFileTest : public EngineTest {};

TEST_F(PrefsFileTest, ValuesSurviveARestart) {
  StartEngine();
  Prefs::WriteInt("LevelsUnlocked", 5);
  Prefs::WriteFloat("SoundVolume", 0.25f);
  Frames(1);  // written at the end of the frame
  // Starting again on the same data folder means the values below can only come from the file.
  StartEngine();
  EXPECT_EQ(Prefs::ReadInt("LevelsUnlocked"), 5);
  EXPECT_FLOAT_EQ(Prefs::ReadFloat("SoundVolume"), 0.25f);
  EXPECT_TRUE(Prefs::HasKey("SoundVolume"));
}

TEST_F(PrefsFileTest, WritesAreCoalescedToOncePerFrameAndFlushedAtPauseAndShutdown) {
  StartEngine();
  const std::string file = data_ / "settings.json";
  // The last round writes 99 * 5000 = 495000, the value looked for after the frame.
  for (int i = 0; i < 100; ++i) Prefs::WriteInt("PlayerCash", i * 5000);
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing written mid-frame";
  Frames(1);
  EXPECT_NE(Slurp(file).find("495000"), std::string::npos);

  Prefs::WriteInt("RateUs", 1);
  // No frame runs between the write and the pause, so only the pause itself can have saved the
  // value.
  engine().SetPaused(true);
  EXPECT_NE(Slurp(file).find("RateUs"), std::string::npos) << "app pause flushes";
  engine().SetPaused(false);

  Prefs::WriteInt("ModeUnlocked", 0);
  engine_.reset();  // quitting flushes
  EXPECT_NE(Slurp(file).find("ModeUnlocked"), std::string::npos);
}

TEST_F(PrefsFileTest, DamagedFileIsSetAsideWithAnErrorAndDefaultsUsed) {
  const std::string file = data_ / "settings.json";
  {
    // The inner scope closes the stream, which puts the text on disk before the engine starts and
    // reads it.
    std::ofstream out(file);
    out << "{\"LevelsUnlocked\": 3, \"Star";  // cut off mid-write by something else
  }
  StartEngine();
  // StartEngine clears the recent log after construction; read the error file.
  EXPECT_EQ(Prefs::ReadInt("LevelsUnlocked"), 0);
  EXPECT_FALSE(Prefs::HasKey("LevelsUnlocked"));
  EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
  EXPECT_EQ(Slurp(file + ".damaged"), "{\"LevelsUnlocked\": 3, \"Star") << "kept as it was";
  EXPECT_NE(Slurp(data_ / "error.log").find("are damaged"), std::string::npos);

  // Saving has to work again after the damage: this write makes a new settings.json beside the
  // set-aside copy, and the restart below reads it.
  Prefs::WriteInt("LevelsUnlocked", 1);
  Frames(1);
  EXPECT_EQ(Slurp(file + ".damaged"), "{\"LevelsUnlocked\": 3, \"Star") << "never overwritten";
  StartEngine();
  EXPECT_EQ(Prefs::ReadInt("LevelsUnlocked"), 1);
}

// A process killed at random moments while it rewrites the file leaves a
// file that reads back whole: the old values or the new ones.
TEST(PrefsCrashTest, KillDuringWriteLeavesReadableFile) {
  TempDir dir;
  const std::string file = dir / "settings.json";
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this branch. Its loop has no end, so it cannot fall through into the
    // parent's checks, and only the kill below stops it.
    if (child == 0) {
      PrefsStore store;
      store.Open(file);
      for (int i = 0;; ++i) {
        // All 200 keys get the same number before each Flush. A file with two different numbers in
        // it would therefore be a mix of two saves.
        for (int k = 0; k < 200; ++k) store.Set("StarLevel" + std::to_string(k), int32_t{i});
        store.Flush();
      }
    }
    // The delay grows from 3 ms in round 0 to 3000 + 11 * 1700 = 21700 microseconds in round 11,
    // so the kill lands at different points of the child's work.
    usleep(static_cast<useconds_t>(3000 + round * 1700));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure it is gone before the file is read and before the next
    // round starts another writer on the same path. It also keeps ended children from piling up as
    // zombies.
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
TEST_F(PrefsFileTest, AFolderInPlaceOfTheFileIsLeftAloneAndNeverWrittenOver) {
  const std::string file = data_ / "settings.json";
  // A folder under the file's name exists but cannot be read as text, which sets this case apart
  // from readable text that does not parse.
  std::filesystem::create_directory(file);
  { std::ofstream(file + "/keep") << "progress"; }
  StartEngine();
  EXPECT_NE(Slurp(data_ / "error.log").find("cannot be read"), std::string::npos);
  Prefs::WriteInt("LevelsUnlocked", 2);
  // The frames and the shutdown after them are all occasions to save, and none may replace the
  // folder.
  Frames(3);
  engine_.reset();
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(Slurp(file + "/keep"), "progress");
  EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
}

TEST_F(PrefsFileTest, AnUnreadableFileKeepsItsBytes) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  const std::string file = data_ / "settings.json";
  { std::ofstream(file) << "{\"LevelsUnlocked\": 9}"; }
  // With no permissions the file is there but cannot be opened. The write below must not replace
  // it with a fresh file holding only the new value.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  StartEngine();
  Prefs::WriteInt("LevelsUnlocked", 1);
  Frames(2);
  engine_.reset();
  // Read permission is given back only so that the test itself can look at the bytes.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_EQ(Slurp(file), "{\"LevelsUnlocked\": 9}");
}

TEST_F(PrefsFileTest, TwoDamagedStartsKeepBothCopiesAndALeftoverTemporaryFileGoes) {
  const std::string file = data_ / "settings.json";
  // Each round damages the file with a different text and starts the engine on it, so the second
  // set-aside copy meets the first one already in place.
  for (const char* text : {"{\"first", "{\"second"}) {
    { std::ofstream(file) << text; }
    { std::ofstream(file + ".tmp") << "{\"half"; }
    StartEngine();
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp")) << "a killed save's leftover";
  }
  int kept = 0;
  // Matching the start of the name counts both copies without depending on how the second one is
  // told apart from the first.
  for (const auto& entry : std::filesystem::directory_iterator(data_.path()))
    if (entry.path().filename().string().rfind("settings.json.damaged", 0) == 0) ++kept;
  EXPECT_EQ(kept, 2);
}

// A save that keeps failing (a folder where its temporary file goes) is
// reported once and retried every few seconds, not every frame.
TEST_F(PrefsFileTest, ABlockedSaveIsReportedOnceAndNotRetriedEveryFrame) {
  const std::string file = data_ / "settings.json";
  // A folder cannot be opened for writing as a file, and the entry put inside it keeps a plain
  // remove from clearing it away.
  std::filesystem::create_directory(file + ".tmp");
  { std::ofstream(file + ".tmp/x") << "x"; }  // a folder in the way, not empty
  StartEngine();
  for (int i = 0; i < 600; ++i) {
    // A new value each frame keeps something waiting to be saved, so all 600 frames give the store
    // a reason to try.
    Prefs::WriteInt("PlayerCash", i);
    Frames(1);
  }
  int lines = 0;
  // Counts the matching lines, since a plain search would not tell one report from hundreds.
  for (const LogLine& line : Log::Recent())
    if (line.text.find("cannot write stored settings") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  std::filesystem::remove_all(file + ".tmp");
}

}  // namespace
}  // namespace bw::test
