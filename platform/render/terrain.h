#pragma once
// Ground as a heightfield: a grid of `resolution` x `resolution` vertices
// over size.x by size.z, centred on the object. Heights: flat within
// `flatRadius` of the centre (the play area, with bumps of `bumpHeight`),
// rising to hills of up to size.y towards the edges. Drawn with material 0;
// texture coordinates are world metres divided by `textureSize`.
#include "platform/render/renderer.h"

namespace bw {

class Terrain : public Renderer {
  BW_COMPONENT(Terrain)
 public:
  Vec3 size{400.0f, 40.0f, 400.0f};
  int resolution = 129;
  int seed = 1;
  float flatRadius = 90.0f;
  float bumpHeight = 0.05f;
  float textureSize = 8.0f;

  // Height of the ground above the object's origin at a point in its local x-z.
  float LocalHeight(float x, float z) const;
  // World height of the ground under a world point (the object is not rotated).
  float SampleHeight(const Vec3& world) const;

  const MeshRef& drawMesh() override;

 private:
  void Build();
  std::shared_ptr<Mesh> mesh_;
  MeshRef meshRef_;
  Vec3 builtSize_{0.0f};
  int builtResolution_ = 0, builtSeed_ = 0;
  float builtFlat_ = 0, builtBump_ = 0, builtTexture_ = 0;
};

}  // namespace bw
