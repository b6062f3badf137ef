// Links, logs and random numbers.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/app.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Covers link checking, log files, seeded random numbers and the app's frame-rate and quit
// requests. The link table calls IsOpenableUrl directly and needs no engine; the other tests use
// AppTest, which starts an engine on the fixture's data folder before each one. What the logs did
// is judged from two sides: the recent lines searched by Log::Contains, and the files read back
// from data_.
TEST(LinkTest, OnlyPlainHttpLinksAreOpened) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://example.com/privacy", true},
      {"HTTP://example.com", true},
      {"market://details?id=x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://-n evil", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {"--help", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

class AppTest : public EngineTest {
 protected:
  void SetUp() override { StartEngine(); }
};

TEST_F(AppTest, HeadlessRunsLogLinksInsteadOfOpeningThem) {
  EXPECT_TRUE(App::OpenLink("https://example.com/more-apps"));
  EXPECT_TRUE(Log::Contains("OpenLink: https://example.com/more-apps"));
  EXPECT_FALSE(App::OpenLink("ftp://example.com"));
  EXPECT_TRUE(Log::Contains("refused to open link: ftp://example.com"));
}

TEST_F(AppTest, LogsReachTheirFilesInTheDataFolder) {
  Log::Debug("Start DumperAnim");
  Log::Error("something broke");
  std::string debug, error;
  ASSERT_TRUE(ReadTextFile(data_ / "debug.log", debug));
  ASSERT_TRUE(ReadTextFile(data_ / "error.log", error));
  EXPECT_NE(debug.find("Start DumperAnim"), std::string::npos);
  EXPECT_NE(debug.find("error: something broke"), std::string::npos);
  EXPECT_NE(error.find("something broke"), std::string::npos);
  // Errors go to both files, debug lines to debug.log alone, so error.log must not hold the first
  // line.
  EXPECT_EQ(error.find("DumperAnim"), std::string::npos);
}

// A game that logs a line every frame for hours keeps two files of each log.
TEST_F(AppTest, LogsRotateInsteadOfGrowingWithoutBound) {
  const std::string line(1000, 'x');
  // 1000 characters and a newline make 1001 bytes. Writing three times the limit forces more than
  // one rotation, which is what would bring a ".2" file to light.
  for (long written = 0; written < 3 * kMaxLogBytes; written += 1001) Log::Error(line);
  Log::ClearRecent();
  const auto size = [&](const std::string& name) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(data_ / name, ec);
    // A missing file counts as 0 bytes instead of throwing, so an absent ".1" fails the size check
    // below.
    return ec ? 0u : static_cast<uintmax_t>(n);
  };
  for (const char* name : {"debug.log", "error.log"}) {
    SCOPED_TRACE(name);
    EXPECT_LE(size(name), static_cast<uintmax_t>(kMaxLogBytes) + 2000u);
    EXPECT_GT(size(std::string(name) + ".1"), static_cast<uintmax_t>(kMaxLogBytes) / 2);
    EXPECT_FALSE(std::filesystem::exists(data_ / (std::string(name) + ".2")));
  }
}

TEST_F(AppTest, RandomNumbersStayInRangeAndRepeatForASeed) {
  Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) {
    const int v = Random::Range(0, 5);
    ASSERT_GE(v, 0);
    // The int range leaves out its upper end, while the float range below may return it.
    ASSERT_LT(v, 5);
    first.push_back(v);
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  Random::Seed(42);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(Random::Range(0, 5), first[static_cast<size_t>(i)]);
    // The result is dropped, but the draw has to happen: the first pass took a float after each
    // int, and the ints repeat only when the same draws are made in the same order.
    Random::Range(-1.0f, 1.0f);
  }
  EXPECT_EQ(Random::Range(3, 3), 3) << "an empty range gives its start";
}

TEST_F(AppTest, QuitAndFrameRateAreRequests) {
  App::setTargetFrameRate(30);
  EXPECT_EQ(App::targetFrameRate(), 30);
  EXPECT_FALSE(App::quitRequested());
  App::Quit();
  EXPECT_TRUE(App::quitRequested());
}

}  // namespace
}  // namespace bw::test
