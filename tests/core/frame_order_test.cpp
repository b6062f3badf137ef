// The engine makes and finds its subsystems by their rows in the frame order,
// and window events reach their readers in the readers' order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/autoplay_driver.h"
#include "platform/audio/audio_system.h"
#include "platform/camera/screen_drag.h"
#include "platform/core/frame_order.h"
#include "platform/core/window_event.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_system.h"
#include "platform/partners/ads_service.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// What a refused registration would have made.
class Impostor : public Subsystem {
 public:
  explicit Impostor(Engine&) {}
};

// Takes the record tests' row, free in this program, and notes what was made before it.
class OrderProbe : public Subsystem {
 public:
  // The names are read while the constructor runs, so they are the subsystems standing at that
  // moment, and the probe's own name is not among them yet.
  explicit OrderProbe(Engine& engine) : madeBefore(engine.subsystemNames()) {}
  std::vector<std::string_view> madeBefore;
};
// Must be a row of kFrameOrder that no linked module claims, or registering the probe is refused.
constexpr const char* kProbeRow = "test-window-pump";

class FrameOrderTest : public EngineTest {};

TEST_F(FrameOrderTest, ANameWithoutARowOrOneTakenAlreadyIsRefused) {
  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      {"no-such-subsystem", "subsystem 'no-such-subsystem' has no row in the frame order"},
      {"", "subsystem '' has no row in the frame order"},
      {"ui", "subsystem 'ui' is registered twice"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the error matched below comes from this registration and not an
    // earlier one.
    Log::ClearRecent();
    EXPECT_FALSE(RegisterSubsystem({c.name, [](Engine& e) { return std::unique_ptr<Subsystem>(new Impostor(e)); }}))
        << c.name;
    EXPECT_TRUE(Log::Contains(c.error)) << c.name;
  }
  StartEngine();
  // The refused "ui" registration must neither make an Impostor nor push out the real UiSystem.
  EXPECT_EQ(engine().subsystem<Impostor>(), nullptr);
  EXPECT_NE(engine().subsystem<UiSystem>(), nullptr);
}

TEST_F(FrameOrderTest, SubsystemsAreMadeInTheTablesOrderAndFoundInTheirRows) {
  // Registered before the start because the engine makes its subsystems then. The probe also fills
  // the one free row, which lets the names equal the whole table below.
  ASSERT_TRUE(RegisterSubsystem({kProbeRow, [](Engine& e) { return std::unique_ptr<Subsystem>(new OrderProbe(e)); }}));
  StartEngine();
  const std::vector<std::string_view> table(std::begin(kFrameOrder), std::end(kFrameOrder));
  EXPECT_EQ(engine().subsystemNames(), table);
  const OrderProbe* probe = engine().subsystem<OrderProbe>();
  ASSERT_NE(probe, nullptr);
  // The expected list stops just before the probe's row: for rows A, B, probe, C it is A, B.
  EXPECT_EQ(probe->madeBefore,
            std::vector<std::string_view>(table.begin(), std::find(table.begin(), table.end(), kProbeRow)));

  // The lookups run while this array is filled, so the engine has to be up already. Both columns
  // are held as Subsystem pointers, so the different types compare alike.
  const struct {
    const char* name;
    const Subsystem* found;  // by the module's own lookup
    const Subsystem* made;   // by type, among what the engine made
  } rows[] = {
      {"input-recorder", InputRecorder::Get(), engine().subsystem<InputRecorder>()},
      {"render", RenderSystem::Get(), engine().subsystem<RenderSystem>()},
      {"ui", UiSystem::Get(), engine().subsystem<UiSystem>()},
      {"screen-drag", ScreenDrag::Get(), engine().subsystem<ScreenDrag>()},
      {"input", InputSystem::Get(), engine().subsystem<InputSystem>()},
      {"physics", PhysicsWorld::Get(), engine().subsystem<PhysicsWorld>()},
      {"audio", AudioSystem::Get(), engine().subsystem<AudioSystem>()},
      {"ads", ads::AdsService::Get(), engine().subsystem<ads::AdsService>()},
      {"autoplay", AutoplayDriver::Get(), engine().subsystem<AutoplayDriver>()},
  };
  for (const auto& r : rows) {
    // Checked apart from the comparison, since two null pointers would count as equal.
    EXPECT_NE(r.made, nullptr) << r.name;
    EXPECT_EQ(r.found, r.made) << r.name;
  }
  // The pointers in `rows` dangle from here on; only the modules' own lookups are asked, and they
  // must have let go of the dead subsystems.
  engine_.reset();
  EXPECT_EQ(UiSystem::Get(), nullptr);
  EXPECT_EQ(PhysicsWorld::Get(), nullptr);
}

// Readers that write down which row heard the event.
std::vector<std::string_view>& Heard() {
  // One list shared by all the readers, so a test clears it before each dispatch it wants to
  // judge.
  static std::vector<std::string_view> heard;
  return heard;
}
// The row is a template argument, so each reader is a function of its own that knows its row
// without carrying any state.
template <size_t Row>
void ReaderOfRow(const WindowEvent&) {
  Heard().push_back(kWindowEventReaders[Row]);
}
// Unpacks the indices 0 to N-1 so that element i of the array is the reader of row i.
template <size_t... Rows>
std::array<WindowEventListener, sizeof...(Rows)> ReadersOf(std::index_sequence<Rows...>) {
  return {&ReaderOfRow<Rows>...};
}

TEST(WindowEventReadersTest, ReadersHearInTheirRowsOrderWhateverOrderTheyCameIn) {
  ASSERT_EQ(Engine::Current(), nullptr);  // its subsystems would hold the rows
  const auto readers = ReadersOf(std::make_index_sequence<kWindowEventReaderCount>());
  // Registers from the last row to the first, so hearing them in table order cannot come from the
  // order of registration. The test compares before it decrements: with three rows the body sees
  // 2, 1, 0 and the unsigned counter ends the loop cleanly.
  for (size_t row = readers.size(); row-- > 0;)
    EXPECT_TRUE(AddWindowEventListener(kWindowEventReaders[row], readers[row]));
  Heard().clear();
  DispatchWindowEvent(WindowEvent::Wheel(1));
  EXPECT_EQ(Heard(), std::vector<std::string_view>(std::begin(kWindowEventReaders), std::end(kWindowEventReaders)));

  // A reader that went hears nothing more; one without a row is refused.
  RemoveWindowEventListener("autoplay");
  Log::ClearRecent();
  // The listener itself is a good one, so only the unknown name can cause the refusal.
  EXPECT_FALSE(AddWindowEventListener("no-such-reader", readers[0]));
  EXPECT_TRUE(Log::Contains("window-event reader 'no-such-reader' has no row in kWindowEventReaders"));
  Heard().clear();
  DispatchWindowEvent(WindowEvent::Wheel(1));
  std::vector<std::string_view> rest(std::begin(kWindowEventReaders), std::end(kWindowEventReaders));
  // Needs "autoplay" to be a row of the table: erasing at end() is undefined.
  rest.erase(std::find(rest.begin(), rest.end(), "autoplay"));
  EXPECT_EQ(Heard(), rest);

  // Frees the rows for whatever runs later in this process. "autoplay" went earlier, so this also
  // removes a name that has no reader.
  for (std::string_view name : kWindowEventReaders) RemoveWindowEventListener(name);
  Heard().clear();
  DispatchWindowEvent(WindowEvent::Wheel(1));
  EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace bw::test
