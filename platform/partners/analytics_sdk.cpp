/*
 * Runs dependency checks and appends named events to a JSON-lines file, both through one service
 * held by the current engine. A check is queued with its callback, evaluated on a worker or
 * inline, and delivered by the per-frame hook, so callbacks run on the main loop and not where the
 * check ran. Events pass the collection switch first, and the first one let through opens the
 * file. The public functions at the end look the service up on each call and do nothing, or return
 * a fallback, when there is none.
 */
#include "platform/partners/analytics_sdk.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/outside_file.h"
#include "platform/core/script_hooks.h"

namespace bw::analytics {
namespace {

constexpr const char* kSetting = "analytics.dependencies";
constexpr const char* kFileName = "analytics.jsonl";

bool StatusFromSetting(const std::string& text, DependencyState& out) {
  if (text.empty() || text == "available") {
    out = DependencyState::Available;
    return true;
  }
  if (text == "unavailable") {
    out = DependencyState::Unavailable;
    return true;
  }
  // Other text is looked up among the enum's names, so "NeedsUpdate" gives status 5. Text that
  // matches nothing leaves `out` as the caller set it.
  if (const int* v = EnumInfoOf<DependencyState>().ValueOf(text)) {
    out = static_cast<DependencyState>(*v);
    return true;
  }
  return false;
}

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  // Both parts come from one clock reading, so the fraction belongs to the printed second: 5250 ms
  // since the epoch leaves 250.
  const int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char buf[96];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return buf;
}

class AnalyticsService : public Subsystem {
 public:
  explicit AnalyticsService(Engine& engine) : engine_(engine) {}
  ~AnalyticsService() override {
    // Destroying a joinable std::thread terminates the program, and a worker still writes into its
    // Check, so each one is joined before the list goes. Callbacks not yet delivered are dropped.
    for (auto& c : checks_)
      if (c->worker.joinable()) c->worker.join();
    if (file_) std::fclose(file_);
  }

  void StartCheck(std::function<void(DependencyState)> done) {
    auto check = std::make_unique<Check>();
    check->done = std::move(done);
    const std::string setting = engine_.options().Setting(kSetting);
    // The Check stays at this address when its unique_ptr moves into the list or the list grows,
    // so the worker can hold a plain pointer. The setting is captured by value, which keeps the
    // worker away from the engine.
    Check* c = check.get();
    auto run = [c, setting] {
      DependencyState status = DependencyState::Unavailable;
      c->valid = StatusFromSetting(setting, status);
      c->status = status;
      // Set last: the atomic store publishes `valid` and `status` to the main thread, which reads
      // them only after seeing it.
      c->finished = true;
    };
    // An inline run is finished at once, yet its callback still waits for BeginFrame.
    if (engine_.options().threads) check->worker = std::thread(run);
    else run();
    checks_.push_back(std::move(check));
  }

  // Results are handed to the main loop here, before the frame's updates.
  void BeginFrame() override {
    // Walks by index because a callback may append another check while the loop runs. Erasing
    // entry i moves the next one into its place, so i advances only past unfinished checks.
    for (size_t i = 0; i < checks_.size();) {
      Check& c = *checks_[i];
      // Headless runs take the same frames every time: wait for the worker.
      if (engine_.options().headless && c.worker.joinable()) c.worker.join();
      if (!c.finished) {
        ++i;
        continue;
      }
      if (c.worker.joinable()) c.worker.join();
      if (!c.valid)
        Log::Error("analytics: unknown " + std::string(kSetting) + " '" + engine_.options().Setting(kSetting) +
                   "'; reporting Unavailable");
      // The callback and status are taken out first because erase destroys the Check that `c`
      // refers to. Calling after the erase lets the callback start a new check without disturbing
      // the list in use here.
      auto done = std::move(c.done);
      const DependencyState status = c.status;
      checks_.erase(checks_.begin() + static_cast<long>(i));
      if (done) done(status);
    }
  }

  void Append(std::string_view name) {
    if (!collection_) return;
    // A failed open is remembered, so the error is logged once and later events are dropped
    // without another try.
    if (!file_ && !openFailed_) {
      const std::string path = EventFilePath();
      // Append mode keeps the events of earlier runs.
      file_ = std::fopen(path.c_str(), "a");
      if (!file_) {
        openFailed_ = true;
        Log::Error("analytics: cannot open " + path + "; events are dropped");
      }
    }
    if (!file_) return;
    const Json line = {{"time", UtcNow()}, {"name", std::string(name)}};
    std::fprintf(file_, "%s\n", line.dump().c_str());
    // Flushed per event so that CheckEventCommand, which reads the file separately, finds the line
    // while this handle is still open.
    std::fflush(file_);
  }

  std::string EventFilePath() const { return engine_.options().dataDir + "/" + kFileName; }

  bool collection_ = false;

 private:
  struct Check {
    std::thread worker;
    std::atomic<bool> finished{false};
    bool valid = true;
    DependencyState status = DependencyState::Unavailable;
    std::function<void(DependencyState)> done;
  };
  Engine& engine_;
  std::vector<std::unique_ptr<Check>> checks_;
  std::FILE* file_ = nullptr;
  bool openFailed_ = false;
};

AnalyticsService* Service() {
  Engine* engine = Engine::Current();
  return engine ? engine->subsystemIn<AnalyticsService>(FrameSlot("analytics")) : nullptr;
}

// Scripted sessions: `analytics-event NAME` holds when analytics.jsonl has that event.
bool CheckEventCommand(const std::vector<std::string>& args, std::string& error) {
  if (args.size() != 1) {
    error = "needs one event name";
    return false;
  }
  const std::string path = EventFilePath();
  std::string text;
  bool missing = false;
  if (!ReadOutsideFile(path, FileKind::session, text, error, &missing)) {
    if (missing) error = "no event " + args[0] + ": " + path + " has no events";
    return false;
  }
  int count = 0;
  size_t pos = 0;
  // A last line without a newline ends at the text's end; pos then lands one past it and the loop
  // stops.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    // With exceptions off, bad JSON comes back as a discarded value, so blank or broken lines are
    // skipped and not counted.
    const Json line = Json::parse(text.substr(pos, end - pos), nullptr, false);
    pos = end + 1;
    if (line.is_discarded() || !line.is_object()) continue;
    ++count;
    if (line.value("name", std::string()) == args[0]) return true;
  }
  error = "no event " + args[0] + " among the " + std::to_string(count) + " in " + path;
  return false;
}

// The initializer registers the command during static initialization; the comma expression only
// gives the constant a value.
[[maybe_unused]] const bool kEventCommand = (ScriptHooks::AddCommand("analytics-event", CheckEventCommand), true);

}  // namespace

BW_REGISTER_SUBSYSTEM("analytics", AnalyticsService)

const char* StateName(DependencyState status) {
  const std::string* name = EnumInfoOf<DependencyState>().NameOf(static_cast<int>(status));
  return name ? name->c_str() : "Unknown";
}

// Without a service the callback is discarded and never called.
void CheckDependencies(std::function<void(DependencyState)> done) {
  if (AnalyticsService* s = Service()) s->StartCheck(std::move(done));
}

void EnableCollection(bool enabled) {
  if (AnalyticsService* s = Service()) s->collection_ = enabled;
}

bool collectionEnabled() {
  AnalyticsService* s = Service();
  return s && s->collection_;
}

void LogEvent(std::string_view name) {
  if (AnalyticsService* s = Service()) s->Append(name);
}

// Without a service this is the bare file name, relative to the working directory.
std::string EventFilePath() {
  AnalyticsService* s = Service();
  return s ? s->EventFilePath() : std::string(kFileName);
}

}  // namespace bw::analytics
