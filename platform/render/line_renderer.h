#pragma once
// A strip through a list of points, `widthMultiplier` wide, drawn with
// material 0. The texture's u runs along the strip (Stretch: once over the
// whole strip; Tile: once per world unit), v across it; the material's
// tiling scales both. Alignment decides which way the strip faces:
//   View        towards the camera (a ribbon)
//   TransformZ  against the object's forward axis, so an object rotated
//               (90, 0, 0) lays the strip flat, facing up (paint on a deck)
//   Normal      along `normal`
// Points are in world space unless useWorldSpace is false.
#include <vector>

#include "platform/render/renderer.h"

namespace bw {

BW_DECLARE_ENUM(LineAlignment, (View, 0), (TransformZ, 1), (Normal, 2))
BW_DECLARE_ENUM(LineTextureMode, (Stretch, 0), (Tile, 1))

class LineRenderer : public Renderer {
  BW_COMPONENT(LineRenderer)
 public:
  std::vector<Vec3> positions;
  float widthMultiplier = 1.0f;
  bool useWorldSpace = true;
  LineAlignment alignment = LineAlignment::View;
  Vec3 normal{0.0f, 1.0f, 0.0f};
  LineTextureMode textureMode = LineTextureMode::Stretch;
  float surfaceOffset = 0.02f;  // lifts the strip off the surface it lies on

  int pointCount() const { return static_cast<int>(positions.size()); }
  void setPointCount(int count);
  void SetPosition(int index, const Vec3& p);

  const MeshRef& drawMesh() override;
  Mat4 drawMatrix() const override;
  bool twoSided() const override { return true; }

 private:
  void Rebuild();
  std::shared_ptr<Mesh> mesh_;
  MeshRef meshRef_;
  // What the mesh was built from, to rebuild only on change.
  std::vector<Vec3> builtPositions_;
  float builtWidth_ = -1.0f;
  Vec3 builtFacing_{0.0f};
};

}  // namespace bw
