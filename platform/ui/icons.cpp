/*
 * Draws the UI icons from code into one single-channel atlas and gives the texture coordinates of
 * each. Build describes an icon as outlines collected by Shape, and Draw rasterizes each into the
 * grid cell given by its enum value. The uv function repeats that cell arithmetic, so the two must
 * change together. The atlas is drawn on the first call to texture and kept.
 */
#include "platform/ui/icons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/ttf.h"

namespace bw {
namespace {

constexpr int kCell = 128, kPad = 6, kColumns = 8;
// Rounds up, so a part-filled last row still counts: 25 icons give (25 + 7) / 8 = 4 rows.
constexpr int kRows = (kIconCount + kColumns - 1) / kColumns;
constexpr float kPi = 3.14159265f;

// Icon outlines on a 1000 x 1000 square, y up. Solid parts overlap freely;
// holes wind the other way.
class Shape {
 public:
  std::vector<ttf::PathPoint> path;

  void Poly(std::vector<Vec2> pts, bool hole = false) {
    // Sums twice the signed area, which is positive for counter-clockwise points with y up.
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
      area += a.x * b.y - b.x * a.y;
    }
    // Makes solids counter-clockwise and holes clockwise, so callers may list points in either
    // direction. The Play triangle sums to -363000 and is reversed.
    if ((area < 0) != hole) std::reverse(pts.begin(), pts.end());
    for (size_t i = 0; i < pts.size(); ++i)
      path.push_back({static_cast<short>(std::lround(pts[i].x)), static_cast<short>(std::lround(pts[i].y)),
                      i == 0 ? ttf::PathPoint::Move : ttf::PathPoint::Line});
  }
  void Rect(float x0, float y0, float x1, float y1, bool hole = false) {
    Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, hole);
  }
  void RoundRect(float x0, float y0, float x1, float y1, float r, bool hole = false) {
    std::vector<Vec2> pts;
    // Corner centres go counter-clockwise from the top right, matching the quarter circle each k
    // sweeps. r must not exceed half the shorter side, or the corners cross.
    const Vec2 c[4] = {{x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}, {x1 - r, y0 + r}};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i <= 8; ++i) {
        const float a = (static_cast<float>(k) + static_cast<float>(i) / 8.0f) * kPi * 0.5f;
        pts.push_back(c[k] + Vec2(std::cos(a), std::sin(a)) * r);
      }
    Poly(pts, hole);
  }
  void Circle(Vec2 c, float r, bool hole = false) { Arc(c, r, 0, 0, 360, hole); }
  // A ring sector from a0 to a1 degrees (counter-clockwise from +x); width 0 fills a disc sector.
  void Arc(Vec2 c, float r, float width, float a0, float a1, bool hole = false) {
    std::vector<Vec2> pts;
    // About one segment per 5 degrees, at least 8: a full circle gets 72, a 20-degree sector 8.
    const int n = std::max(8, static_cast<int>(std::fabs(a1 - a0) / 5.0f));
    for (int i = 0; i <= n; ++i) {
      const float a = glm::radians(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n));
      pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    if (width > 0) {
      // Returns along the inner edge, making the band a single outline. Width is measured inward
      // from r, so r 450 with width 110 is solid from 340 to 450.
      for (int i = n; i >= 0; --i) {
        const float a = glm::radians(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n));
        pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * (r - width));
      }
    } else if (std::fabs(a1 - a0) < 359.9f) {
      // A partial disc needs its centre to become a wedge; a full circle is closed by its rim.
      pts.push_back(c);
    }
    Poly(pts, hole);
  }
  void Ring(Vec2 c, float r, float width) { Arc(c, r, width, 0, 360); }
  void Line(Vec2 a, Vec2 b, float width, bool hole = false) {
    // a and b must differ, since a zero-length direction cannot be normalized. n is half the
    // width, at right angles to the line.
    const Vec2 d = glm::normalize(b - a), n(-d.y * width * 0.5f, d.x * width * 0.5f);
    Poly({a + n, b + n, b - n, a - n}, hole);
  }
  void RoundLine(Vec2 a, Vec2 b, float width) {
    Line(a, b, width);
    Circle(a, width * 0.5f);
    Circle(b, width * 0.5f);
  }
  void Star(Vec2 c, float rOut, float rIn, int points) {
    std::vector<Vec2> pts;
    // Outer and inner corners alternate, starting straight up. Five points make ten corners, 36
    // degrees apart.
    for (int i = 0; i < points * 2; ++i) {
      const float a = kPi * 0.5f + static_cast<float>(i) * kPi / static_cast<float>(points);
      pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * (i % 2 ? rIn : rOut));
    }
    Poly(pts);
  }
};

// Rotates the block arrow pointing left by `quarterTurns` counter-clockwise.
void Arrow(Shape& s, int quarterTurns) {
  // Each turn maps (x, y) to (1000 - y, x). The tip goes from (140, 500) to (500, 140), (860, 500)
  // and (500, 860): left, down, right, up.
  std::vector<Vec2> pts = {{140, 500}, {480, 840}, {480, 640}, {860, 640}, {860, 360}, {480, 360}, {480, 160}};
  for (Vec2& p : pts)
    for (int k = 0; k < quarterTurns; ++k) p = Vec2(1000 - p.y, p.x);
  s.Poly(pts);
}

void MusicNote(Shape& s) {
  s.Circle({320, 230}, 120);
  s.Circle({740, 320}, 120);
  s.Rect(390, 230, 450, 820);
  s.Rect(810, 320, 870, 900);
  s.Poly({{390, 820}, {870, 900}, {870, 760}, {390, 680}});
}

void Speaker(Shape& s) {
  // The box reaches x = 330 and the cone starts at 300, so the overlap joins them without a seam.
  s.RoundRect(120, 350, 330, 650, 30);
  s.Poly({{300, 350}, {560, 150}, {560, 850}, {300, 650}});
}

void Build(Icon icon, Shape& s) {
  const Vec2 c(500, 500);
  switch (icon) {
    case Icon::None: break;
    case Icon::ArrowLeft: Arrow(s, 0); break;
    case Icon::ArrowDown: Arrow(s, 1); break;
    case Icon::ArrowRight: Arrow(s, 2); break;
    case Icon::ArrowUp: Arrow(s, 3); break;
    case Icon::Pause:
      s.RoundRect(270, 180, 440, 820, 40);
      s.RoundRect(560, 180, 730, 820, 40);
      break;
    case Icon::Play: s.Poly({{300, 170}, {300, 830}, {850, 500}}); break;
    case Icon::Gear:
      s.Circle(c, 300);
      for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        const Vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
        // Teeth start at radius 250, inside the 300 disc, to leave no gap, and taper from 160 to
        // 124 wide.
        s.Poly({c + d * 250.0f + n * 80.0f, c + d * 440.0f + n * 62.0f, c + d * 440.0f - n * 62.0f, c + d * 250.0f - n * 80.0f});
      }
      s.Circle(c, 135, true);
      break;
    case Icon::Star: s.Star({500, 470}, 460, 190, 5); break;
    case Icon::Lock:
    case Icon::Unlock: {
      s.RoundRect(200, 100, 800, 560, 70);
      // Unlock raises the shackle by 130 and drops its right leg, so it hangs open. The left leg
      // grows to y = 690 to meet the raised arc.
      const float lift = icon == Icon::Unlock ? 130.0f : 0.0f;
      s.Arc({500, 560 + lift}, 230, 95, 0, 180);
      s.Rect(270, 520, 365, 560 + lift);
      if (icon == Icon::Lock) s.Rect(635, 520, 730, 560);
      s.Circle({500, 370}, 70, true);
      s.Rect(465, 200, 535, 370, true);
      break;
    }
    case Icon::Home:
      s.Poly({{90, 480}, {500, 880}, {910, 480}, {800, 480}, {500, 770}, {200, 480}});
      // The walls peak at 755, 15 below the roof's inner edge at 770, which leaves a thin line
      // between them.
      s.Poly({{210, 470}, {500, 755}, {790, 470}, {790, 110}, {210, 110}});
      s.Rect(640, 620, 740, 840);
      s.RoundRect(420, 110, 580, 360, 20, true);
      break;
    case Icon::Restart: {
      s.Arc(c, 330, 110, 70, 340);
      const float a = glm::radians(70.0f);
      // 275 is the middle of the band, 330 less half of 110, so the arrowhead's base is centred on
      // it.
      const Vec2 tip = c + Vec2(std::cos(a), std::sin(a)) * 275.0f;
      s.Poly({tip + Vec2(0, 170), tip + Vec2(0, -170), tip + Vec2(-200, 0) + Vec2(30, 0)});
      break;
    }
    case Icon::Info:
      s.Circle(c, 440);
      s.Circle({500, 720}, 70, true);
      s.RoundRect(440, 200, 560, 580, 20, true);
      break;
    case Icon::Close:
      s.RoundLine({240, 240}, {760, 760}, 140);
      s.RoundLine({240, 760}, {760, 240}, 140);
      break;
    case Icon::Check:
      s.RoundLine({170, 500}, {400, 270}, 140);
      s.RoundLine({400, 270}, {840, 730}, 140);
      break;
    case Icon::Plus:
      s.RoundRect(430, 160, 570, 840, 40);
      s.RoundRect(160, 430, 840, 570, 40);
      break;
    case Icon::Minus: s.RoundRect(160, 430, 840, 570, 40); break;
    case Icon::Speaker:
      Speaker(s);
      // Both sound waves are centred on the cone's open edge at x = 560.
      s.Arc({560, 500}, 190, 70, -50, 50);
      s.Arc({560, 500}, 330, 70, -55, 55);
      break;
    case Icon::SpeakerOff:
      Speaker(s);
      s.RoundLine({660, 370}, {880, 630}, 80);
      s.RoundLine({660, 630}, {880, 370}, 80);
      break;
    case Icon::Music: MusicNote(s); break;
    case Icon::MusicOff:
      // The note struck through, as the speaker is crossed out.
      MusicNote(s);
      s.RoundLine({130, 130}, {870, 870}, 90);
      break;
    case Icon::Video:
      s.RoundRect(80, 250, 640, 750, 80);
      s.Poly({{620, 430}, {920, 260}, {920, 740}, {620, 570}});
      break;
    case Icon::Wheel:
      s.Ring(c, 450, 110);
      s.Circle(c, 130);
      s.Line({80, 520}, {920, 520}, 110);
      s.Line({500, 500}, {500, 80}, 120);
      break;
    case Icon::Menu:
      s.RoundRect(160, 200, 840, 320, 50);
      s.RoundRect(160, 440, 840, 560, 50);
      s.RoundRect(160, 680, 840, 800, 50);
      break;
    case Icon::Clock:
      s.Ring(c, 450, 100);
      // The longer hand reaches 270 plus its 45 cap, which stays inside the ring's inner radius of
      // 350.
      s.RoundLine(c, {500, 770}, 90);
      s.RoundLine(c, {710, 500}, 90);
      break;
    case Icon::Coin:
      // Solid and hole alternate: a rim from 360 to 450, a gap, then a disc of radius 300 with a
      // slot cut through it.
      s.Circle(c, 450);
      s.Circle(c, 360, true);
      s.Circle(c, 300);
      s.Rect(455, 300, 545, 700, true);
      break;
    case Icon::Pedal:
      // A foot plate with grip ridges on a hinge.
      s.Poly({{250, 250}, {750, 250}, {800, 920}, {200, 920}});
      for (int i = 0; i < 6; ++i) {
        const float y = 330 + static_cast<float>(i) * 95;
        // The right ends move out with the plate's slanting side, from about 706 on the lowest
        // ridge to 739 on the highest.
        s.Rect(300, y, 700 + (y - 250) * 0.07f, y + 38, true);
      }
      s.RoundRect(400, 70, 600, 230, 30);
      break;
    case Icon::Hand:
      s.RoundRect(300, 80, 760, 520, 130);
      s.RoundRect(400, 400, 540, 920, 70);
      s.RoundRect(560, 400, 680, 640, 60);
      s.RoundRect(680, 380, 790, 600, 55);
      s.Poly({{300, 380}, {160, 560}, {230, 620}, {380, 470}});
      break;
    case Icon::Trophy:
      s.Poly({{230, 880}, {770, 880}, {730, 560}, {600, 430}, {400, 430}, {270, 560}});
      s.Arc({230, 720}, 150, 60, 90, 270);
      s.Arc({770, 720}, 150, 60, -90, 90);
      s.Rect(450, 240, 550, 440);
      s.RoundRect(290, 110, 710, 250, 30);
      break;
    case Icon::Camera:
      s.RoundRect(100, 180, 900, 740, 80);
      s.RoundRect(330, 700, 560, 820, 30);
      // The hole is wider than the lens disc, leaving a clear ring 70 units wide.
      s.Circle({500, 460}, 200, true);
      s.Circle({500, 460}, 130);
      break;
    case Icon::Exit:
      s.RoundRect(120, 120, 580, 880, 50);
      s.Rect(200, 200, 500, 800, true);
      // The shaft comes after the doorway is hollowed out and crosses both the opening and the
      // right-hand frame; the head overlaps it by 20.
      s.Rect(380, 440, 760, 560);
      s.Poly({{740, 300}, {740, 700}, {940, 500}});
      break;
    case Icon::Question:
      s.Arc({500, 640}, 250, 120, -60, 200);
      // The hook's band ends near (595, 475); this slanted piece carries it down to the stem.
      s.Line({560, 440}, {500, 360}, 120);
      s.Rect(440, 290, 560, 400);
      s.Circle({500, 160}, 80);
      break;
  }
}

Bitmap Draw() {
  Bitmap img(kColumns * kCell, kRows * kCell, 1);
  // 1000 units become 116 pixels, leaving 6 clear on each side of the 128-pixel cell. Shape y = 0
  // falls on row 122 and y = 1000 on row 6.
  const float scale = static_cast<float>(kCell - 2 * kPad) / 1000.0f;
  // Starts at 1 because cell 0 belongs to Icon::None, which has no outline.
  for (int i = 1; i < kIconCount; ++i) {
    Shape s;
    Build(static_cast<Icon>(i), s);
    if (s.path.empty()) continue;
    // Icon 10 goes to column 2, row 1, so its cell begins at pixel (256, 128).
    const int cx = (i % kColumns) * kCell, cy = (i / kColumns) * kCell;
    // Bitmap row r samples shape y' = r + offY, with y' = -y * scale + shift.
    ttf::Rasterize(s.path, scale, static_cast<float>(kPad), static_cast<float>(kCell - kPad), 0, 0,
                   img.at(cx, cy), kCell, kCell, img.width);
  }
  return img;
}

}  // namespace

const TextureRef& IconAtlas::texture() {
  static const TextureRef atlas = [] {
    auto t = std::make_shared<Texture>("icon atlas");
    t->mutableImage() = Draw();
    t->repeat = false;
    return t;
  }();
  return atlas;
}

Vec4 IconAtlas::uv(Icon icon) {
  const int i = static_cast<int>(icon);
  const float w = static_cast<float>(kColumns * kCell), h = static_cast<float>(kRows * kCell);
  const float x = static_cast<float>((i % kColumns) * kCell), y = static_cast<float>((i / kColumns) * kCell);
  // Covers the whole cell including its margin, so the 1000-unit square fills 116/128 of the
  // quad's width. For icon 10, u runs from 0.25 to 0.375.
  return {x / w, y / h, (x + kCell) / w, (y + kCell) / h};
}

}  // namespace bw
