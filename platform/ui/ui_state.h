#pragma once
// What platform/ui keeps for the whole run outside its UI system: the
// fonts and the glyph atlas they share, and the pointers a scripted session
// holds down (`down` ... `up`), by target.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"
#include "platform/ui/atlas_packer.h"

namespace bw {

struct ScriptedPointer {
  std::string target;
  int id;
  Vec2 at;
};

// One channel, 2 MB, shared by every font; a full atlas doubles its height
// up to kGlyphAtlasMaxHeight (16 MB) before glyphs are left out.
inline constexpr int kGlyphAtlasWidth = 2048, kGlyphAtlasHeight = 1024, kGlyphAtlasMaxHeight = 8192;

class Font;

struct UiState {
  UiState();
  ~UiState();

  std::unique_ptr<Font> fonts[2];           // regular, bold
  bool fontsLookedFor[2] = {false, false};  // each is looked for once
  TextureRef glyphAtlas;                    // made with the first glyph
  AtlasPacker atlasPacker{kGlyphAtlasWidth, kGlyphAtlasHeight};
  bool atlasFullReported = false;

  std::vector<ScriptedPointer> heldPointers;
};

UiState& TheUiState();

}  // namespace bw
