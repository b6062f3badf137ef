/*
 * Computes square RGBA pictures from a spec and hands them out as shared textures. The spec's kind
 * picks a shading function from a table, and GenerateTexture calls it for each texel with u and v
 * between 0 and 1. The shading functions build their colours from hashed lattice noise, so equal
 * specs give equal pictures. ProceduralTexture finds or adds the texture in a cache in the render
 * state, under a lock; the pixels themselves wait until image() is first called.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/render/render_state.h"

namespace bw {
namespace {

// ---- tileable noise ---------------------------------------------------------

uint32_t Hash(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps on overflow by definition, so large products and negative
  // coordinates are fine here.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps 24 bits, which a float holds exactly; both 0 and 1 can come out.
float Hash01(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffffff) / 16777215.0f; }

// C++ remainders keep the sign of v, hence the second step: Wrap(-1, 8) goes from -1 to 7. The
// period must be above 0.
int Wrap(int v, int period) { return ((v % period) + period) % period; }

// Value noise on a lattice of `period` cells across the unit square, so it
// repeats at the texture's edge. u, v in [0, 1).
float Noise(float u, float v, int period, uint32_t seed) {
  const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // This fade curve has zero slope at both ends of a cell, so no creases show along the lattice;
  // halfway, 0.125 * (0.5 * -12 + 10) gives 0.5.
  const float sx = fx * fx * fx * (fx * (fx * 6 - 15) + 10), sy = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
  auto at = [&](int i, int j) { return Hash01(Wrap(i, period), Wrap(j, period), seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum of `octaves` layers, in [0, 1].
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * Noise(u, v, period, seed + static_cast<uint32_t>(i) * 101u);
    norm += amp;
    amp *= 0.5f;
    // Doubling a whole period keeps it whole, so the finer layers wrap at the same edge as the
    // first.
    period *= 2;
  }
  // Dividing by the summed weights brings the result back to 0 to 1: two octaves weigh 0.5 + 0.25
  // = 0.75. At least one octave is needed, or this divides by zero.
  return sum / norm;
}

// Distance to the nearest of a few random points per cell (stones, pebbles);
// returns the distance in cells and the winning point's random value.
float Cells(float u, float v, int period, uint32_t seed, float* id) {
  const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  float best = 10.0f;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int gx = cx + i, gy = cy + j;
      // The random values come from the wrapped cell but the position from the unwrapped one, so a
      // point across the tile's edge lies right beside it and stones continue over the border.
      const int wx = Wrap(gx, period), wy = Wrap(gy, period);
      const float px = static_cast<float>(gx) + Hash01(wx, wy, seed);
      const float py = static_cast<float>(gy) + Hash01(wx, wy, seed + 7u);
      const float d = std::hypot(px - x, py - y);
      if (d < best) {
        best = d;
        if (id) *id = Hash01(wx, wy, seed + 13u);
      }
    }
  return best;
}

Vec3 Mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
float Saturate(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// The edges must differ, but may be given in falling order: Smooth(0.22, 0.12, d) is 1 up to d =
// 0.12 and fades to 0 at 0.22.
float Smooth(float e0, float e1, float x) {
  const float t = Saturate((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// A negative first component means "not given"; the other components are not looked at.
Vec3 Pick(const Vec4& given, Vec3 fallback) { return given.x < 0 ? fallback : Vec3(given); }

// What a shading function gets for one picture. It refers to the spec, which must outlive it. P
// turns a cell count at scale 1 into a whole count of at least 1, as the noise needs to wrap: 8 at
// scale 2 gives 4. S gives each layer its own seed, so layers with different numbers do not repeat
// one pattern.
struct Ctx {
  const TextureSpec& spec;
  Vec3 c1, c2;
  int P(int base) const { return std::max(1, static_cast<int>(std::lround(base / std::max(0.1f, spec.scale)))); }
  uint32_t S(uint32_t k) const { return spec.seed * 7919u + k; }
};

using Shader = Vec3 (*)(const Ctx&, float u, float v);

Vec3 Asphalt(const Ctx& c, float u, float v) {
  const float n = Fbm(u, v, c.P(8), 5, c.S(1));
  // This grid is fixed at 4096 cells a side, whatever the scale, so the specks stay as fine as
  // texels. About 1.5% of cells turn light and 2% dark.
  const float grit = Hash01(static_cast<int>(u * 4096), static_cast<int>(v * 4096), c.S(2));
  float stone = 0;
  const float d = Cells(u, v, c.P(48), c.S(3), &stone);
  Vec3 col = c.c1 * (0.82f + 0.36f * n);
  if (d < 0.28f) col = Mix(col, col * (0.75f + 0.6f * stone), 0.6f);
  if (grit > 0.985f) col += Vec3(0.10f);
  if (grit < 0.02f) col *= 0.7f;
  return col;
}

Vec3 Road(const Ctx& c, float u, float v) {
  Vec3 col = Asphalt(c, u, v);
  // u runs along the road, v across it: solid edge lines, a dashed centre line.
  const float wear = 0.75f + 0.25f * Fbm(u, v, c.P(16), 3, c.S(9));
  const float edge = Smooth(0.055f, 0.06f, v) * (1 - Smooth(0.09f, 0.095f, v)) +
                     Smooth(0.905f, 0.91f, v) * (1 - Smooth(0.94f, 0.945f, v));
  // Two dashes per tile, each 55% of its half: u = 0.6 gives 0.2 and is painted, u = 0.4 gives 0.8
  // and is not.
  const float dash = std::fmod(u * 2.0f, 1.0f) < 0.55f ? 1.0f : 0.0f;
  const float centre = Smooth(0.475f, 0.48f, v) * (1 - Smooth(0.52f, 0.525f, v)) * dash;
  col = Mix(col, Vec3(0.92f, 0.92f, 0.88f) * wear, edge);
  col = Mix(col, c.c2 * wear, centre);
  return col;
}

Vec3 Cement(const Ctx& c, float u, float v) {
  const float n = Fbm(u, v, c.P(6), 5, c.S(1));
  const float fine = Hash01(static_cast<int>(u * 2048), static_cast<int>(v * 2048), c.S(2));
  Vec3 col = c.c1 * (0.9f + 0.16f * n + 0.05f * fine);
  // Expansion joints at the tile edges.
  const float j = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
  // Each tile darkens its own rim, so two tiles side by side make one joint 0.012 of a tile wide.
  if (j < 0.006f) col *= 0.62f;
  const float blot = Fbm(u, v, c.P(3), 3, c.S(4));
  col *= 0.93f + 0.1f * Smooth(0.4f, 0.7f, blot);
  return col;
}

Vec3 Soil(const Ctx& c, float u, float v) {
  const float n = Fbm(u, v, c.P(6), 6, c.S(1));
  float pid = 0;
  const float d = Cells(u, v, c.P(40), c.S(2), &pid);
  Vec3 col = Mix(c.c1 * 0.7f, c.c1 * 1.2f, n);
  // The second test leaves out nearly half the cells, so pebbles lie scattered; their rims fade
  // out between 0.12 and 0.22 of a cell.
  if (d < 0.22f && pid > 0.45f) col = Mix(col, Vec3(0.55f, 0.5f, 0.44f) * (0.7f + 0.5f * pid), Smooth(0.22f, 0.12f, d));
  const float wet = Fbm(u, v, c.P(3), 2, c.S(5));
  col *= 0.85f + 0.25f * wet;
  return col;
}

Vec3 Grass(const Ctx& c, float u, float v) {
  // Tile-sized patches stay faint: broad variation comes from the shader,
  // and strong ones here would repeat as a checkerboard from above.
  const float n = Fbm(u, v, c.P(8), 5, c.S(1));
  const float patch = Fbm(u, v, c.P(4), 3, c.S(2));
  Vec3 col = Mix(c.c1 * 0.85f, c.c1 * 1.12f, n);
  col = Mix(col, c.c2, Smooth(0.5f, 0.8f, patch) * 0.3f);
  // Blades: short strokes in two directions, with dark gaps between them.
  const float along = Noise(u, v * 0.5f, c.P(180), c.S(3));
  const float across = Noise(u * 0.5f, v, c.P(180), c.S(4));
  const float blade = std::max(along, across);
  col *= 0.7f + 0.5f * Smooth(0.25f, 0.85f, blade);
  return col;
}

Vec3 Water(const Ctx& c, float u, float v) {
  const float pi2 = 6.2831853f;
  const float warp = Fbm(u, v, c.P(4), 3, c.S(1));
  // The whole-number factors on u and v make the waves finish full cycles across the tile, and the
  // warp wraps too, so the ripples meet at its edges.
  const float w1 = std::sin((v * 8 + warp * 2.5f) * pi2);
  const float w2 = std::sin((u * 6 + v * 4 + warp * 1.5f) * pi2);
  const float h = 0.5f + 0.25f * (w1 + w2) * 0.5f + 0.25f * Fbm(u, v, c.P(16), 3, c.S(2));
  Vec3 col = Mix(c.c1 * 0.75f, c.c2, Smooth(0.55f, 0.95f, h));
  return col;
}

Vec3 Wood(const Ctx& c, float u, float v) {
  // Planks along u, four across the tile.
  const float plank = std::floor(v * 4.0f);
  const float pv = v * 4.0f - plank;
  const float shift = Hash01(static_cast<int>(plank), 0, c.S(1));
  // Each plank slides the grain along by its own random shift so that neighbours differ; fmod
  // brings u back into the tile, where the noise wraps. The same shift also sets the plank's
  // brightness below.
  const float grain = Fbm(std::fmod(u + shift, 1.0f), v, c.P(4), 4, c.S(2));
  const float rings = 0.5f + 0.5f * std::sin((pv * 3.0f + grain * 6.0f) * 6.2831853f);
  Vec3 col = Mix(c.c1 * 0.75f, c.c1 * 1.15f, rings * 0.6f + grain * 0.4f);
  col *= 0.85f + 0.3f * shift;
  if (pv < 0.03f || pv > 0.97f) col *= 0.45f;
  return col;
}

Vec3 Metal(const Ctx& c, float u, float v) {
  // Squeezing u to 0.02 leaves about 5 cells along u against 256 across v at scale 1, which draws
  // out long streaks.
  const float brushed = Noise(u * 0.02f + v * 0.0f, v, c.P(256), c.S(1)) * 0.5f + Noise(u, v, c.P(64), c.S(2)) * 0.5f;
  const float blot = Fbm(u, v, c.P(4), 4, c.S(3));
  Vec3 col = c.c1 * (0.86f + 0.1f * brushed + 0.08f * blot);
  const float scratch = Hash01(static_cast<int>(u * 512), static_cast<int>(v * 24), c.S(4));
  if (scratch > 0.996f) col *= 1.12f;
  return col;
}

Vec3 Hazard(const Ctx& c, float u, float v) {
  // For example u = 0.3, v = 0.1 gives 0.15 / 0.25 = 0.6, which lies in the second colour's half.
  const float s = std::fmod(u + v, 0.25f) / 0.25f;  // four stripe pairs per tile, at 45 degrees
  const float t = Smooth(0.48f, 0.52f, s) * (1 - Smooth(0.98f, 1.0f, s)) + (s < 0.02f ? 1.0f - Smooth(0.0f, 0.02f, s) : 0.0f);
  Vec3 col = Mix(c.c1, c.c2, t);
  const float wear = Fbm(u, v, c.P(8), 4, c.S(1));
  return col * (0.85f + 0.2f * wear);
}

Vec3 Gravel(const Ctx& c, float u, float v) {
  float id = 0;
  const float d = Cells(u, v, c.P(14), c.S(1), &id);
  const float n = Fbm(u, v, c.P(16), 3, c.S(2));
  Vec3 stone = Mix(c.c1 * 0.7f, c.c1 * 1.25f, id) * (0.85f + 0.3f * n);
  // Full stone up to 0.4 of a cell from its point, then a fade to the second colour, which fills
  // the gaps from 0.62 on.
  const float edge = Smooth(0.62f, 0.4f, d);
  return Mix(c.c2, stone * (0.75f + 0.35f * (1 - d)), edge);
}

Vec3 Tread(const Ctx& c, float u, float v) {
  // Chevron grooves across the tyre, u around it.
  const float g = std::fmod(u * 12.0f + std::fabs(v - 0.5f) * 1.2f, 1.0f);
  const float groove = Smooth(0.0f, 0.06f, g) * (1 - Smooth(0.5f, 0.56f, g));
  const float n = Fbm(u, v, c.P(16), 3, c.S(1));
  return c.c1 * (0.65f + 0.55f * groove) * (0.9f + 0.2f * n);
}

Vec3 Checker(const Ctx& c, float u, float v) {
  const int q = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1;
  return q ? c.c1 : c.c2;
}

// One flat colour, white only when the spec gives no other.
Vec3 White(const Ctx& c, float, float) { return c.c1; }

struct Kind {
  const char* name;
  Shader shade;
  Vec3 color, color2;
};

// A new kind needs a row here and its name in the separate list in ProceduralKinds. The second
// colour is left at zero for several kinds whose functions do not read it.
const Kind kKinds[] = {
    {"asphalt", Asphalt, {0.25f, 0.25f, 0.27f}, {0, 0, 0}},
    {"road", Road, {0.24f, 0.24f, 0.26f}, {0.95f, 0.78f, 0.15f}},
    {"cement", Cement, {0.72f, 0.71f, 0.68f}, {0, 0, 0}},
    {"soil", Soil, {0.45f, 0.32f, 0.2f}, {0, 0, 0}},
    {"grass", Grass, {0.33f, 0.52f, 0.2f}, {0.55f, 0.58f, 0.25f}},
    {"water", Water, {0.1f, 0.36f, 0.5f}, {0.45f, 0.7f, 0.78f}},
    {"wood", Wood, {0.55f, 0.38f, 0.22f}, {0, 0, 0}},
    {"metal", Metal, {0.92f, 0.92f, 0.92f}, {0, 0, 0}},
    {"hazard", Hazard, {0.98f, 0.78f, 0.08f}, {0.08f, 0.08f, 0.08f}},
    {"gravel", Gravel, {0.55f, 0.53f, 0.5f}, {0.3f, 0.27f, 0.24f}},
    {"tread", Tread, {0.12f, 0.12f, 0.13f}, {0, 0, 0}},
    {"checker", Checker, {0.9f, 0.9f, 0.9f}, {0.5f, 0.5f, 0.5f}},
    {"white", White, {1, 1, 1}, {1, 1, 1}},
};

const Kind* FindKind(const std::string& name) {
  for (const Kind& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

// Clamped before the conversion, since highlights can pass 1 and would otherwise wrap round to
// dark bytes.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Saturate(v) * 255.0f)); }

}  // namespace

// The cache key, so whatever changes the picture must be part of it, or two different specs would
// share one texture. Colours and scale count to three decimals.
std::string TextureSpec::Key() const {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s/%d/%u/%.3f,%.3f,%.3f,%.3f/%.3f,%.3f,%.3f,%.3f/%.3f", kind.c_str(), size, seed,
                color.x, color.y, color.z, color.w, color2.x, color2.y, color2.z, color2.w, scale);
  return buf;
}

bool IsProceduralKind(const std::string& kind) { return FindKind(kind) != nullptr; }

const char* ProceduralKinds() {
  return "asphalt, road, cement, soil, grass, water, wood, metal, hazard, gravel, tread, checker, white";
}

void GenerateTexture(const TextureSpec& spec, Bitmap& out) {
  const Kind* kind = FindKind(spec.kind);
  // An unknown kind still gives a picture, in the spec's colour or white.
  if (!kind) kind = FindKind("white");
  const int n = std::max(4, spec.size);
  out = Bitmap(n, n, 4);
  const Ctx ctx{spec, Pick(spec.color, kind->color), Pick(spec.color2, kind->color2)};
  const float inv = 1.0f / static_cast<float>(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples lie at texel centres, so u and v stay off 0 and 1: with n = 4 they run from 0.125
      // to 0.875.
      const Vec3 c = kind->shade(ctx, (static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv);
      uint8_t* p = out.at(x, y);
      p[0] = ToByte(c.x);
      p[1] = ToByte(c.y);
      p[2] = ToByte(c.z);
      p[3] = 255;
    }
}

Texture::Texture(std::string name) : name_(std::move(name)), id_(TheRenderState().nextTextureId++) {}
Texture::Texture(std::string name, TextureSpec spec)
    : name_(std::move(name)), spec_(std::move(spec)), procedural_(true), id_(TheRenderState().nextTextureId++) {}

const Bitmap& Texture::image() const {
  // The picture is made on first use and kept; a texture without a spec returns whatever image it
  // holds, even an empty one.
  if (procedural_ && image_.empty()) GenerateTexture(spec_, image_);
  return image_;
}

TextureRef ProceduralTexture(const TextureSpec& spec) {
  RenderState& state = TheRenderState();
  auto& cache = state.proceduralTextures;
  // Held from the lookup to the insertion, so two threads asking for the same spec get one
  // texture.
  std::lock_guard<std::mutex> lock(state.texturesLock);
  const std::string key = spec.Key();
  if (auto it = cache.find(key); it != cache.end())
    if (TextureRef t = it->second.lock()) return t;
  auto t = std::make_shared<Texture>(spec.kind, spec);
  cache[key] = t;
  return t;
}

}  // namespace bw
