#pragma once
// What platform/render keeps for the whole run outside its render system:
// the size of the screen (headless runs have one too) and the counters that
// give meshes, materials and textures their ids (made on loading threads too).
#include <atomic>
#include <cstdint>

namespace bw {

struct RenderState {
  int screenWidth = 1280, screenHeight = 720;
  float pixelRatio = 1.0f;
  std::atomic<uint32_t> nextMeshId{1};
  std::atomic<uint32_t> nextMaterialId{1};
  std::atomic<uint32_t> nextTextureId{1};
};

RenderState& TheRenderState();

}  // namespace bw
