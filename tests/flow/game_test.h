#pragma once
// What the game's tests share: a headless engine over the flow fixture
// content, the process-wide flags put back to a fresh app start, and time.
#include <string>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "services/analytics_initialization.h"
#include "services/app_open.h"
#include "services/plugins_initialization.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {

class GameTest : public EngineTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    // These flags live for the app run; each test is a fresh run.
    AnalyticsInitialization::analyticsInitialized = false;
    PluginsInitialization::isPluginInitialized = false;
    PluginsInitialization::isRewarded = false;
    PluginsInitialization::isConsent = false;
    AppOpen::Time1ForAds = {};
  }

  // The engine over tests/fixtures/flow, in scene `scene` (0 boot .. 4 last).
  void Boot(int scene = 0, std::map<std::string, std::string> settings = {}) {
    engine_.reset();
    EngineOptions options;
    options.contentDir = FixturePath("flow");
    options.dataDir = data_.path();
    options.headless = true;
    options.echoLog = false;
    options.settings = std::move(settings);
    engine_ = std::make_unique<Engine>(options);
    Log::ClearRecent();
    ASSERT_TRUE(engine_->LoadProject());
    ASSERT_TRUE(engine_->LoadSceneNow(scene));
  }

  // Frames of 1/60 s of real time until `seconds` have passed.
  void RunFor(double seconds) {
    const double end = engine().realTime() + seconds - 1e-9;
    while (engine().realTime() < end) engine().Frame(kFrame);
  }

  template <class T>
  T* MakeWith(const std::string& name, SceneObject* parent = nullptr) {
    return SceneObject::Create(name, parent)->Attach<T>();
  }

  int CountLog(const std::string& text) const {
    int n = 0;
    for (const LogLine& line : Log::Recent())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace bw::test
