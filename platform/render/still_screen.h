#pragma once
// Telling whether a window's next frame would show what the last one did,
// so a still screen (a menu, a paused game) is not drawn again and again.
#include <cstdint>
#include <vector>

#include "platform/render/ui_draw.h"

namespace bw {

// A digest of everything the 3D scene draws with: the main camera's view,
// the screen size, the sun and sky, and every live renderer's matrix, mesh
// and materials (their colours, offsets and textures). Equal digests draw
// equal pictures.
uint64_t SceneDigest(int width, int height);

class StillScreen {
 public:
  // Even a still screen is drawn again this often, for what no digest sees.
  static constexpr double kRedrawSeconds = 1.0;

  // True when a frame at `now` (seconds) with this scene digest and UI would
  // repeat the last one drawn; false means draw it (and it is remembered).
  bool Repeats(uint64_t scene, const UiDrawList& ui, double now);
  // Something outside the digests changed (a window event): draw the next one.
  void Invalidate() { valid_ = false; }

 private:
  bool SameUi(const UiDrawList& ui) const;
  void Remember(uint64_t scene, const UiDrawList& ui, double now);

  bool valid_ = false;
  uint64_t scene_ = 0;
  double drawnAt_ = 0.0;
  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
  std::vector<uint32_t> textureVersions_;  // per batch: glyph atlases grow in place
};

}  // namespace bw
