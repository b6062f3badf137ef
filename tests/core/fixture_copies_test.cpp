// Fixtures are small scenes of their own, or links to the game's content:
// never copies of content files. A copy drifts from the game it stood for,
// and the test then checks a game nobody ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

// The lines of a file that say something (names, values, whole components),
// counted; JSON is laid out one way first, so a reformatted copy still shows.
using LineCounts = std::unordered_map<std::string, int>;

struct TextFile {
  std::string path;
  std::string text;
  LineCounts lines;
  int lineCount = 0;
};

TextFile Read(const fs::path& path) {
  TextFile f;
  f.path = path.string();
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  f.text = buffer.str();
  const nlohmann::json doc = nlohmann::json::parse(f.text, nullptr, false);
  std::istringstream lines(doc.is_discarded() ? f.text : doc.dump(1));
  for (std::string line; std::getline(lines, line);) {
    const size_t begin = line.find_first_not_of(" \t");
    size_t end = line.find_last_not_of(" \t\r,");
    if (begin == std::string::npos || end == std::string::npos || end + 1 - begin < 12) continue;
    ++f.lines[line.substr(begin, end + 1 - begin)];
    ++f.lineCount;
  }
  return f;
}

// Regular files only: a fixture links to content on purpose.
std::vector<TextFile> ReadTree(const std::string& root) {
  std::vector<TextFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_symlink() || !entry.is_regular_file() || entry.path().extension() == ".wav") continue;
    files.push_back(Read(entry.path()));
  }
  return files;
}

// How alike two files are: shared lines against the lines of both (1 = same).
double Likeness(const TextFile& a, const TextFile& b) {
  if (a.lineCount + b.lineCount == 0) return 0.0;
  int shared = 0;
  for (const auto& [line, n] : a.lines) {
    auto it = b.lines.find(line);
    if (it != b.lines.end()) shared += std::min(n, it->second);
  }
  return 2.0 * shared / (a.lineCount + b.lineCount);
}

TEST(FixtureCopies, NoFixtureFileCopiesAContentFile) {
  const std::vector<TextFile> content = ReadTree(BW_DEFAULT_CONTENT_DIR);
  const std::vector<TextFile> fixtures = ReadTree(FixturePath(""));
  ASSERT_FALSE(content.empty());
  ASSERT_FALSE(fixtures.empty());
  // A few lines alike say nothing (a light, a camera); most of a file alike is a copy.
  const int kLinesToJudge = 8;
  const double kCopy = 0.7;
  for (const TextFile& fixture : fixtures)
    for (const TextFile& original : content) {
      if (fixture.text == original.text) {
        ADD_FAILURE() << fixture.path << " is a copy of " << original.path;
        continue;
      }
      if (fixture.lineCount < kLinesToJudge) continue;
      EXPECT_LT(Likeness(fixture, original), kCopy)
          << fixture.path << " is a near-copy of " << original.path
          << ": load the content file, or cut the fixture down to what its test needs";
    }
}

}  // namespace
}  // namespace bw::test
