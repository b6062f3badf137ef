#pragma once
// The sun's shadow map: how large it is and where its box lies.
#include <string>

#include "platform/core/math.h"

namespace bw {

// Shadow-map texels per screen pixel of the longer side, by the "shadows"
// launch setting: "low", "medium" or "high" (empty: medium on a graphics
// card, low on a software rasteriser, where every texel is paid for on the
// CPU). The size is a power of two from 512 to 4096.
int ShadowMapSize(int screenWidth, int screenHeight, const std::string& detail, bool softwareGl);

struct SunShadowBox {
  Mat4 viewProj{1.0f};  // world to the sun's clip space
  float texel = 0.0f;   // metres per shadow-map texel
};

// The sun's orthographic box around the part of the view that lies within
// `distance` of the camera along its view (`viewProj` the camera's, with its
// near and far planes): fitted in the sun's axes to that slice, with room
// towards the sun for casters up to `reach` metres away. Its size grows in
// steps and its centre moves in whole texels of a `mapSize` map, so shadows
// neither shimmer nor swell as the camera moves and turns.
SunShadowBox FitSunShadow(const Mat4& viewProj, float nearPlane, float farPlane, float distance, const Vec3& sunDir,
                          int mapSize, float reach);

}  // namespace bw
