/*
 * Averages frame times and paints the result as seven-segment digits built from rectangles. Tick
 * gathers times and replaces the shown value once half a second has built up; Paint reads that
 * value and leaves the sums alone. Heights are measured upwards from the bottom of the screen.
 */
#include "platform/render/frame_meter.h"

#include <algorithm>
#include <cmath>

namespace bw {
namespace {

constexpr double kAveragedSeconds = 0.5;

// Segments a (top) b c d e f g (middle) of the digits 0-9, one bit each.
constexpr unsigned char kDigitSegments[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};

void Rect(UiDrawList& list, float x0, float y0, float x1, float y1, const Vec4& color) {
  // The shape is described by its half size and each corner's offset from the centre, so both must
  // come from the same rectangle.
  const Vec2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
  const Vec4 params{(x1 - x0) * 0.5f, (y1 - y0) * 0.5f, 0.0f, 0.5f};
  const uint32_t packed = PackColor(color);
  auto corner = [&](float x, float y) {
    return UiVertex{{x, y}, Vec2{x, y} - centre, packed, static_cast<float>(UiMode::Shape), params, {0.0f, 0.0f}};
  };
  const UiVertex a = corner(x0, y0), b = corner(x1, y0), c = corner(x1, y1), d = corner(x0, y1);
  for (const UiVertex& v : {a, b, c, a, c, d}) list.Add(v);
}

// One digit with its top left corner at (x, top), `w` by `h` pixels.
void Digit(UiDrawList& list, int digit, float x, float top, float w, float h, const Vec4& color) {
  const float t = w / 5.0f, mid = top - h * 0.5f, bottom = top - h;
  const unsigned char on = kDigitSegments[digit];
  const float segments[7][4] = {
      {x, top - t, x + w, top},                       // a
      {x + w - t, mid, x + w, top},                   // b
      {x + w - t, bottom, x + w, mid},                // c
      {x, bottom, x + w, bottom + t},                 // d
      {x, bottom, x + t, mid},                        // e
      {x, mid, x + t, top},                           // f
      {x, mid - t * 0.5f, x + w, mid + t * 0.5f},     // g
  };
  // Bit s switches on row s of `segments`, so the rows must stay in the order a to g.
  for (int s = 0; s < 7; ++s)
    if (on & (1u << s)) Rect(list, segments[s][0], segments[s][1], segments[s][2], segments[s][3], color);
}

}  // namespace

void FrameMeter::Tick(double seconds) {
  sum_ += seconds;
  ++count_;
  if (sum_ < kAveragedSeconds) return;
  // Thirty frames adding up to 0.5 seconds show 500 / 30, about 16.7 ms. Until the next average is
  // ready the old one stays.
  shownMs_ = sum_ * 1000.0 / count_;
  sum_ = 0;
  count_ = 0;
}

void FrameMeter::Paint(UiDrawList& list, int /*screenWidth*/, int screenHeight) const {
  // Sizes are for 720 rows and grow with taller screens: 1080 gives 1.5. Smaller screens stay at
  // 1.
  const float scale = std::max(1.0f, static_cast<float>(screenHeight) / 720.0f);
  const float w = 12.0f * scale, h = 20.0f * scale, gap = 5.0f * scale, margin = 10.0f * scale;
  // Tenths of a millisecond, up to 999.9: "16.7".
  const long tenths = std::clamp(std::lround(shownMs_ * 10.0), 0L, 9999L);
  int digits[4];
  int n = 0;
  // Takes digits from the right, so 167 is stored as 7, 6, 1. At least two are made, so zero reads
  // "0.0"; the limit of 9999 fits the four slots.
  for (long rest = tenths; n < 2 || rest > 0; rest /= 10) digits[n++] = static_cast<int>(rest % 10);
  const float width = static_cast<float>(n) * (w + gap) + gap * 2.0f;
  const float top = static_cast<float>(screenHeight) - margin;
  list.Use(nullptr, UiClip{});
  Rect(list, margin, top - h - gap * 2.0f, margin + width + gap, top, Vec4(0.0f, 0.0f, 0.0f, 0.6f));
  const Vec4 color(1.0f, 0.85f, 0.2f, 1.0f);
  float x = margin + gap;
  for (int i = n - 1; i >= 0; --i) {
    Digit(list, digits[i], x, top - gap, w, h, color);
    x += w + gap;
    // Index 0 holds the tenths, so the point follows index 1, in the gap just passed.
    if (i == 1) {  // the decimal point before the tenths
      Rect(list, x - gap * 0.8f, top - gap - h, x - gap * 0.2f, top - gap - h + gap * 0.6f, color);
      x += gap;
    }
  }
}

}  // namespace bw
