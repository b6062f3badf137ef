// F3's frame meter: the average it shows and the digits it draws.
#include <gtest/gtest.h>

#include "platform/render/frame_meter.h"
#include "platform/render/render_system.h"
#include "platform/render/window_input.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// Rectangles (two triangles each) the meter draws for `ms` per frame:
// its backing, the lit segments of each digit and the decimal point.
size_t RectsFor(double ms) {
  FrameMeter meter;
  for (int i = 0; i < 100; ++i) meter.Tick(ms / 1000.0);
  UiDrawList list;
  meter.Paint(list, 1280, 720);
  EXPECT_EQ(list.vertices.size() % 6, 0u);
  return list.vertices.size() / 6;
}

TEST(FrameMeterTest, ShowsTheAverageOverHalfASecond) {
  FrameMeter meter;
  meter.Tick(0.010);
  EXPECT_EQ(meter.milliseconds(), 0.0) << "shown before half a second was averaged";
  for (int i = 0; i < 40; ++i) meter.Tick(i % 2 ? 0.030 : 0.010);
  EXPECT_NEAR(meter.milliseconds(), 20.0, 1.0);
}

TEST(FrameMeterTest, DrawsTheSegmentsOfEachDigit) {
  // backing + point + the segments lit: 1 has 2, 6 has 6, 7 has 3, 0 has 6, 8 has 7.
  const struct {
    double ms;
    size_t rects;
  } cases[] = {{16.7, 2 + 2 + 6 + 3}, {0.0, 2 + 6 + 6}, {8.8, 2 + 7 + 7}, {108.0, 2 + 2 + 6 + 7 + 6}};
  for (const auto& c : cases) EXPECT_EQ(RectsFor(c.ms), c.rects) << c.ms << " ms";
}

// F3 reaches the meter through the window's event door, as scripted and
// replayed keys do; a second press hides it again.
class FrameMeterKeyTest : public EngineTest {};

TEST_F(FrameMeterKeyTest, F3SwitchesTheMeter) {
  StartEngine();
  RenderSystem* rs = RenderSystem::Get();
  ASSERT_NE(rs, nullptr);
  const int f3 = KeyCodeNamed("F3");
  auto press = [&](KeyAction action) { DispatchWindowEvent(WindowEvent::Key(MakeKeyInput(action, f3, 0))); };
  press(KeyAction::Down);
  press(KeyAction::Up);
  EXPECT_TRUE(rs->frameMeterShown());
  press(KeyAction::Repeat);
  EXPECT_TRUE(rs->frameMeterShown()) << "a held key switched it again";
  press(KeyAction::Down);
  EXPECT_FALSE(rs->frameMeterShown());
}

}  // namespace
}  // namespace bw::test
