// Files from outside: only regular files within their kind's limit are read,
// and no reader can be made to hang, exhaust memory or crash by what a file
// holds or claims.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/script.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/height_grid.h"
#include "platform/core/json_file.h"
#include "platform/core/outside_file.h"
#include "platform/core/scene_file.h"
#include "platform/render/bitmap.h"
#include "platform/render/mesh.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// Gives the game's file readers entries and contents they must refuse, and checks that the refusal
// comes as one line naming the reason. ReadOutsideFile is first called directly on a table of file
// system entries. The other readers go through RefusedWithin, which forks a child with a time
// limit and a cap on address space, takes the error text back through a pipe and returns an empty
// string when the refusal is the expected one. The input files are built before the fork, so
// parent and child see the same ones.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(OutsideFileTest, OnlyRegularFilesWithinTheirLimitAreRead) {
  TempDir dir;
  Write(dir / "plain.json", "{}");
  fs::create_symlink(dir / "plain.json", dir / "link.json");
  fs::create_symlink("/dev/zero", dir / "zero.json");
  // This table is read in the test process itself, with no time limit. Opening a FIFO for reading
  // normally blocks until a writer comes, so a reader that opened it that way before looking at
  // its type would stop the whole run here.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.json");
  // Sparse: one byte over the limit costs no disk.
  Write(dir / "big.wav", "");
  // truncate needs an existing file, hence the empty write. The sound limit is 64 * 1048576 =
  // 67108864 bytes, so the file is 67108865 bytes long, the number the last case expects in its
  // message.
  ASSERT_EQ(::truncate((dir / "big.wav").c_str(), static_cast<off_t>(MaxFileBytes(FileKind::sound) + 1)), 0);
  const struct {
    const char* file;
    FileKind kind;
    const char* says;  // null: read
    bool missing;
  } cases[] = {
      {"plain.json", FileKind::content, nullptr, false},
      {"link.json", FileKind::content, nullptr, false},  // a link to a regular file is that file
      {"none.json", FileKind::content, "none.json: cannot be read as a content file (No such file", true},
      {"zero.json", FileKind::content, "zero.json: cannot be read as a content file (not a regular file)", false},
      {"fifo.json", FileKind::settings, "fifo.json: cannot be read as a settings file (not a regular file)", false},
      {"folder.json", FileKind::heightmap, "folder.json: cannot be read as a heightmap (not a regular file)", false},
      {"big.wav", FileKind::sound, "big.wav: 67108865 bytes is over the 64 MB limit for a sound file", false},
  };
  for (const auto& c : cases) {
    // Both outputs start with a wrong value, old text and the opposite of the expected flag, so a
    // reader that returned without setting them would fail the checks below.
    std::string text = "stale", error;
    bool missing = !c.missing;
    const bool read = ReadOutsideFile(dir / c.file, c.kind, text, error, &missing);
    EXPECT_EQ(read, c.says == nullptr) << c.file << ": " << error;
    EXPECT_EQ(missing, c.missing) << c.file;
    if (c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
      EXPECT_EQ(text, "") << c.file;
    } else {
      EXPECT_EQ(text, "{}") << c.file;
    }
  }
}

// Runs `read` in a child process with `megabytes` more address space than
// now and `seconds` to finish; "" when it returned a refusal holding `says`,
// else what went wrong. The child keeps the sanitizers' reservations free.
std::string RefusedWithin(double seconds, [[maybe_unused]] size_t megabytes, const std::function<std::string()>& read,
                          const std::string& says) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
#if !defined(__SANITIZE_ADDRESS__)
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
      std::fclose(statm);
    }
    // RLIMIT_AS counts all that is mapped, including what the child inherited from the test, so
    // the allowance comes on top of the present size. With 4096-byte pages, 50000 pages and 500
    // megabytes give 204800000 + 524288000 = 729088000 bytes. If statm can't be read, pages is 0
    // and the allowance stands alone.
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                       static_cast<rlim_t>(megabytes) * (1u << 20);
    const struct rlimit limit = {cap, cap};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    // Nothing may leave the child but its exit: the test's own clean-up runs in the parent.
    try {
      const std::string error = read();
      if (::write(out[1], error.data(), error.size()) < 0) _exit(3);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  ::close(out[1]);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child still runs, so the loop polls about every 5 ms
  // until the child is reaped. On a timeout the child is killed and waited for, so it doesn't
  // outlive its case.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ::close(out[0]);
      return "still reading after " + std::to_string(seconds) + " s";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string error;
  char buffer[4096];
  // Reading ends because no write end is left open: the parent closed its copy and the child has
  // exited. The pipe is drained only after that exit, so a message must fit the pipe's buffer; a
  // longer one would block the child in write until the time limit.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<size_t>(n));
  ::close(out[0]);
  // The exit status is judged before the text. A child that threw (code 2, as when an allocation
  // fails under the cap) or died may have sent nothing, and would otherwise count as having read
  // the file without a refusal.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return "the reader threw (out of memory under the cap?)";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the reader died (status " + std::to_string(status) + ")";
  if (error.empty()) return "read without a refusal";
  if (error.find(says) == std::string::npos) return "refused as '" + error + "'";
  if (error.find('\n') != std::string::npos) return "refused in more than one line: " + error;
  return "";
}

// Prefabs or models that each use the next one ten times: a few kilobytes
// that would build ten million of the last.
void WriteFanOut(const std::string& folder, const char* key, int levels, const std::string& last) {
  // Files n0 to n(levels - 1) each name the next file ten times and the final one holds `last`, so
  // 7 levels take 8 small files and stand for 10^7 copies of the last.
  for (int i = 0; i < levels; ++i) {
    std::string parts;
    for (int k = 0; k < 10; ++k) {
      const std::string use = "\"" + std::string(key) + "\": \"n" + std::to_string(i + 1) + "\"";
      parts += std::string(k ? ", " : "") +
               (std::string(key) == "prefab" ? "{ \"name\": \"c" + std::to_string(k) + "\", " + use + " }"
                                             : "{ " + use + " }");
    }
    Write(folder + "/n" + std::to_string(i) + ".json",
          std::string(key) == "prefab" ? "{ \"object\": { \"name\": \"n\", \"children\": [ " + parts + " ] } }"
                                       : "{ \"parts\": [ " + parts + " ] }");
  }
  Write(folder + "/n" + std::to_string(levels) + ".json", last);
}

// Builds a 16-bit PCM file at 44100 Hz whose data chunk claims dataBytes but holds 64 zero bytes
// whatever the claim. With 65535 channels the byte rate wraps to 1485219704 and the block size to
// 65534, so the channel count is the field that still shows what was asked for.
std::string Wav(uint32_t dataBytes, uint16_t channels = 1) {
  std::string w = "RIFF....WAVEfmt ";
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i) & 0xff);
  };
  auto put16 = [&](uint16_t v) {
    w += static_cast<char>(v & 0xff);
    w += static_cast<char>(v >> 8);
  };
  put32(16);
  put16(1), put16(channels), put32(44100), put32(88200u * channels), put16(static_cast<uint16_t>(2 * channels)),
      put16(16);
  w += "data";
  put32(dataBytes);
  w += std::string(64, '\0');
  // The RIFF size is taken from the real length, 108 - 8 = 100, so it stays true even when the
  // data chunk's claim doesn't. It replaces the four dots at bytes 4 to 7, lowest byte first.
  const uint32_t riff = static_cast<uint32_t>(w.size() - 8);
  for (int i = 0; i < 4; ++i) w[4 + i] = static_cast<char>(riff >> (8 * i) & 0xff);
  return w;
}

// A PNG whose header claims 8000 x 8000 pixels (256 MB unpacked).
std::string HugePng() {
  std::string png = "\x89PNG\r\n\x1a\n";
  // The lengths are passed explicitly because these pieces hold zero bytes, at which a plain C
  // string would end. No pixel data follows, so the refusal has to come from the header's claim.
  png += std::string("\0\0\0\x0d", 4) + "IHDR" + std::string("\0\0\x1f\x40\0\0\x1f\x40\x08\x06\0\0\0", 13);
  png += std::string(4, '\0');  // the checksum is not what is being tested
  return png;
}

class BoundedReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(content_ / "scenes");
    fs::create_symlink("/dev/zero", content_ / "zero");
    Write(content_ / "deep.json", "{ \"objects\": " + std::string(200000, '[') + std::string(200000, ']') + " }");
  }
  std::string Scene(const std::string& file) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::string error;
    SceneBuilder builder(content_.path());
    builder.BuildFile(file, roots, error);
    return error;
  }
  TempDir content_;
};

// Every kind of file the game reads, led at /dev/zero, nested without end or
// claiming more than it holds: refused in one line within 5 s and 500 MB.
TEST_F(BoundedReadersTest, NoFileMakesAReaderHangOrRunOutOfMemory) {
  const std::string zero = content_ / "zero";
  const std::string deep = content_ / "deep.json";
  WriteFanOut(content_ / "prefabs", "prefab", 7, R"({ "object": { "name": "leaf" } })");
  Write(content_ / "scenes/fan.json", R"({ "objects": [ { "name": "Root", "prefab": "n0" } ] })");
  // From n0 to n7 the models are 8 deep, under the limit of 16, so it is the vertex count that has
  // to stop this one.
  WriteFanOut(content_ / "models", "model", 7, R"({ "parts": [ { "mesh": "sphere", "segments": 128 } ] })");
  // chain19 names chain20, which this test doesn't write. The depth limit of 16 has to stop the
  // reader before it gets that far, or the error would be about the absent file.
  for (int i = 0; i < 20; ++i)
    Write(content_ / ("models/chain" + std::to_string(i) + ".json"),
          "{ \"parts\": [ { \"model\": \"chain" + std::to_string(i + 1) + "\" } ] }");
  Write(content_ / "sounds/claims.wav", Wav(0xfffffff0u));
  Write(content_ / "sounds/channels.wav", Wav(64, 0xffff));
  Write(content_ / "huge.png", HugePng());
  // The file name is captured by value because the closure runs later, in a child, when this
  // lambda's parameter is long gone.
  auto session = [](const std::string& file) {
    return [file] {
      Session s;
      std::string error;
      s.Load(file, error);
      return error;
    };
  };
  auto sound = [](const std::string& file) {
    return [file] {
      std::string error;
      AudioClip::Load(file, error);
      return error;
    };
  };
  auto heightmap = [](const std::string& file) {
    return [file] {
      HeightGrid grid;
      std::string error;
      grid.Read(file, error);
      return error;
    };
  };
  auto model = [this](const std::string& name) {
    return [this, name] {
      std::string error;
      LoadMesh(content_.path(), name, error);
      return error;
    };
  };
  const struct {
    const char* what;
    std::function<std::string()> read;
    std::string says;
  } cases[] = {
      {"a scene at /dev/zero", [&] { return Scene(zero); }, "not a regular file"},
      {"a scene nested 200k deep", [&] { return Scene(deep); }, "nested deeper than 64 levels"},
      {"prefabs that fan out", [&] { return Scene(content_ / "scenes/fan.json"); },
       "fan.json: builds more than 200000 objects (prefabs n0 -> n1 -> n2"},
      {"models that fan out", model("n0"), "more than 1048576 vertices (n0 -> n1 -> n2"},
      {"models nested 20 deep", model("chain0"), "models nested deeper than 16 (chain0 -> chain1"},
      {"a session at /dev/zero", session(zero), "cannot be read as a session file (not a regular file)"},
      {"a sound at /dev/zero", sound(zero), "cannot be read as a sound file (not a regular file)"},
      {"a WAV claiming 4 GB", sound(content_ / "sounds/claims.wav"), "chunk 'data' claims 4294967280 bytes"},
      {"a WAV with 65535 channels", sound(content_ / "sounds/channels.wav"), "65535 channels"},
      {"a heightmap at /dev/zero", heightmap(zero), "cannot be read as a heightmap (not a regular file)"},
      {"a heightmap nested 200k deep", heightmap(deep), "nested deeper than 64 levels"},
      {"an image at /dev/zero",
       [&] {
         Bitmap image;
         std::string error;
         ReadPng(zero, image, error);
         return error;
       },
       "cannot be read as an image (not a regular file)"},
      {"an image claiming 8000 x 8000",
       [&] {
         Bitmap image;
         std::string error;
         ReadPng(content_ / "huge.png", image, error);
         return error;
       },
       "8000x8000 is over the"},
  };
  for (const auto& c : cases) EXPECT_EQ(RefusedWithin(5.0, 500, c.read, c.says), "") << c.what;
}

}  // namespace
}  // namespace bw::test
