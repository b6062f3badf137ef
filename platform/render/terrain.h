#pragma once
// Ground as a heightfield: a grid of `resolution` x `resolution` vertices
// over size.x by size.z, centred on the object. Heights: flat within
// `flatRadius` of the centre (the play area, with bumps of `bumpHeight`),
// rising to hills of up to size.y towards the edges. Drawn with material 0;
// texture coordinates are world metres divided by `textureSize`.
//
// With `heightmap` set (a content file {"columns", "rows", "heights"}, the
// one TerrainCollider reads) the ground is that grid instead: it covers
// size.x by size.z from the object's origin towards +x and +z, heights times
// size.y, split into triangles the way the collider splits them, so what is
// drawn is what machines drive on. An optional "zones" list (one material
// index per grid cell) draws each cell with that material slot.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/height_grid.h"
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
  std::string heightmap;

  // Height of the ground above the object's origin at a point in its local x-z.
  float LocalHeight(float x, float z) const;
  // World height of the ground under a world point (the object is not rotated).
  float SampleHeight(const Vec3& world) const;

  const MeshRef& drawMesh() override;
  // A heightmap ground draws in square tiles of kTileCells cells; tiles
  // farther than kCoarseDistance from the eye use a mesh of half the detail
  // (2x2 cells as one quad where they are one material and not flat), with
  // a skirt hanging from its rim to hide the seams with finer neighbours.
  static constexpr int kTileCells = 40;
  static constexpr float kCoarseDistance = 160.0f;
  int drawTileCount() override;
  const MeshRef& drawTile(int tile, const Vec3& eye) override;

 private:
  struct CellRange {
    int i0, j0, i1, j1;  // cells [i0, i1) x [j0, j1)
  };
  struct Tile {
    MeshRef fine, coarse;
    Vec3 centre;  // local
  };
  bool Stale() const;
  void Build();
  void BuildTiles();
  std::shared_ptr<Mesh> BuildTileMesh(const CellRange& range, bool coarse) const;
  void AddCell(Mesh& m, const CellRange& range, int i, int j, std::vector<uint8_t>& merged) const;
  void AddSkirts(Mesh& m, const CellRange& range, int zone) const;
  void BuildFromGrid();
  void LoadGrid() const;
  float GridHeight(float x, float z) const;
  Vec3 GridNormal(int i, int j) const;
  bool FlatCell(int i, int j) const;
  void AddFlatPatch(Mesh& m, const CellRange& range, int i0, int j0, std::vector<uint8_t>& merged) const;

  // The heightmap as loaded (for the name in loadedHeightmap_).
  mutable HeightGrid grid_;
  mutable std::string loadedHeightmap_;
  mutable bool gridLoaded_ = false;
  std::string builtHeightmap_;
  std::shared_ptr<Mesh> mesh_;
  MeshRef meshRef_;
  std::vector<Tile> tiles_;
  uint32_t tilesBuiltFor_ = 0;  // mesh_'s version the tiles were made with
  Vec3 builtSize_{0.0f};
  int builtResolution_ = 0, builtSeed_ = 0;
  float builtFlat_ = 0, builtBump_ = 0, builtTexture_ = 0;
};

}  // namespace bw
