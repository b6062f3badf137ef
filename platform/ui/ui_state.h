#pragma once
// What platform/ui keeps for the whole run outside its UI system: the
// fonts and the glyph atlas they share, and the pointers a scripted session
// holds down (`down` ... `up`), by target.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace bw {

struct ScriptedPointer {
  std::string target;
  int id;
  Vec2 at;
};

// Where the next glyph goes in the atlas: rows filled left to right.
struct GlyphAtlasCursor {
  int x = 1, y = 1, rowHeight = 0;
};

class Font;

struct UiState {
  UiState();
  ~UiState();

  std::unique_ptr<Font> fonts[2];           // regular, bold
  bool fontsLookedFor[2] = {false, false};  // each is looked for once
  TextureRef glyphAtlas;                    // made with the first glyph
  GlyphAtlasCursor atlasCursor;
  bool atlasFullReported = false;

  std::vector<ScriptedPointer> heldPointers;
};

UiState& TheUiState();

}  // namespace bw
