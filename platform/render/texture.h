#pragma once
// Textures. A texture is either procedural (made in code from a few
// parameters: asphalt, road with markings, cement, soil, grass, water, wood,
// metal, hazard stripes, gravel, tyre tread, checker, white) or a plain image
// that a module fills itself (the UI's glyph and icon atlases). Procedural
// pixels are made the first time a GPU backend needs them, so headless runs
// without rendering never pay for them.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/bitmap.h"

namespace bw {

struct TextureSpec {
  std::string kind = "white";
  int size = 256;
  uint32_t seed = 1;
  Vec4 color{-1.0f};   // the kind's main colour; negative: its default
  Vec4 color2{-1.0f};  // the kind's second colour (markings, stripes...)
  float scale = 1.0f;  // feature size multiplier
  std::string Key() const;
};

class Texture {
 public:
  explicit Texture(std::string name);
  Texture(std::string name, TextureSpec spec);

  const std::string& name() const { return name_; }
  // Pixels, generated on first use for procedural textures.
  const Bitmap& image() const;
  Bitmap& mutableImage() { return image_; }
  // Call after changing the pixels of a plain image texture.
  void MarkChanged() { ++version_; }
  uint32_t version() const { return version_; }
  uint32_t id() const { return id_; }  // unique, never reused

  bool mipmaps = true;
  bool repeat = true;

 private:
  std::string name_;
  TextureSpec spec_;
  bool procedural_ = false;
  mutable Bitmap image_;
  uint32_t version_ = 1;
  uint32_t id_;
};

using TextureRef = std::shared_ptr<Texture>;

// The kinds a TextureSpec may name.
bool IsProceduralKind(const std::string& kind);
const char* ProceduralKinds();  // "asphalt, road, ..." for error lines
// A shared texture for `spec` (same parameters, same texture).
TextureRef ProceduralTexture(const TextureSpec& spec);
// Fills `out` (RGBA, spec.size square, seamless when tiled).
void GenerateTexture(const TextureSpec& spec, Bitmap& out);

}  // namespace bw
