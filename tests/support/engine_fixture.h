#pragma once
// Shared helpers for tests: a temporary data folder and a headless engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/outside_file.h"

namespace bw::test {

// A fresh folder under the system temp dir, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bwtest-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Fresh temporary folders, one per call, all removed with the holder.
class TempDirs {
 public:
  const std::string& Fresh() {
    dirs_.push_back(std::make_unique<TempDir>());
    return dirs_.back()->path();
  }

 private:
  std::vector<std::unique_ptr<TempDir>> dirs_;
};

// A quiet headless engine's options over `content`, writing into `dataDir`.
inline EngineOptions HeadlessOptions(const std::string& content, const std::string& dataDir) {
  EngineOptions options;
  options.contentDir = content;
  options.dataDir = dataDir;
  options.headless = true;
  options.echoLog = false;
  return options;
}

inline std::string FixturePath(const std::string& relative) { return std::string(BW_TEST_FIXTURES) + "/" + relative; }

// A headless engine over `content` (a fixtures folder) with its own data folder.
class EngineTest : public ::testing::Test {
 protected:
  void StartEngine(const std::string& content = FixturePath("core"), const std::string& dataDir = {}) {
    engine_.reset();
    engine_ = std::make_unique<Engine>(HeadlessOptions(content, dataDir.empty() ? data_.path() : dataDir));
    Log::ClearRecent();
  }
  void TearDown() override { engine_.reset(); }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }
  Engine& engine() { return *engine_; }

  TempDir data_;
  std::unique_ptr<Engine> engine_;
};

// A whole file a test wrote or a run left behind; false when it is not there.
inline bool ReadTextFile(const std::string& path, std::string& out) {
  std::string error;
  return ReadOutsideFile(path, FileKind::session, out, error);
}

}  // namespace bw::test
