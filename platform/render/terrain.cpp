/*
 * Builds the ground's mesh and answers height queries, either from noise around a flat middle or
 * from a heightmap grid. drawMesh compares the fields with the values last built from and rebuilds
 * when they differ. With a heightmap the ground is also cut into tiles, each with a fine and a
 * coarse mesh, tied to the version of the whole mesh. drawTileCount brings the tiles up to date
 * and drawTile only picks from them, so the count must be asked for first. The noise ground is
 * centred on the local origin, whereas the grid starts there and runs to +x and +z.
 */
#include "platform/render/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/height_grid.h"
#include "platform/core/json_file.h"
#include "platform/core/noise.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"

namespace bw {

BW_REGISTER_COMPONENT(Terrain)

void Terrain::Describe(TypeBuilder<Terrain>& r) {
  r.base<Renderer>();
  r.field("size", &Terrain::size);
  r.field("resolution", &Terrain::resolution);
  r.field("seed", &Terrain::seed);
  r.field("flatRadius", &Terrain::flatRadius);
  r.field("bumpHeight", &Terrain::bumpHeight);
  r.field("textureSize", &Terrain::textureSize);
  r.field("heightmap", &Terrain::heightmap);
}

void Terrain::LoadGrid() const {
  // Marked as loaded before reading, so a file that fails is not read again for every height
  // query; a changed heightmap name triggers the next load.
  gridLoaded_ = true;
  loadedHeightmap_ = heightmap;
  std::string error;
  if (!StaysInContent(heightmap)) App::RefuseContent("heightmap '" + heightmap + "' is outside the content folder");
  else if (!grid_.Read(App::ContentPath(heightmap), error)) App::RefuseContent(error);
}

// The collider's surface: each cell is split along the diagonal from its
// (+x, -z) corner to its (-x, +z) corner, and heights are planar per triangle.
float Terrain::GridHeight(float x, float z) const {
  if (!gridLoaded_ || loadedHeightmap_ != heightmap) LoadGrid();
  // Sample takes positions as fractions of the terrain's size, so x equal to size.x is the last
  // column. The lower limit keeps a zero size from dividing by zero.
  return grid_.Sample(x / std::max(size.x, 1e-6f), z / std::max(size.z, 1e-6f)) * size.y;
}

// Height is size.y times a smooth rise from flatRadius to the nearer edge, plus small bumps. For a
// 200 by 200 ground with flatRadius 20, edge is 100; a point 60 from the middle has t = 0.5 and
// rise = 0.5.
float Terrain::LocalHeight(float x, float z) const {
  if (!heightmap.empty()) return GridHeight(x, z);
  const float halfX = size.x * 0.5f, halfZ = size.z * 0.5f;
  const float dist = std::sqrt(x * x + z * z);
  // Kept at least 1 beyond flatRadius, so the division below never meets zero, even when the flat
  // part reaches past the border.
  const float edge = std::max(std::min(halfX, halfZ), flatRadius + 1.0f);
  const float t = std::clamp((dist - flatRadius) / (edge - flatRadius), 0.0f, 1.0f);
  const float rise = t * t * (3 - 2 * t);
  const float hills = size.y * rise * (0.45f + 0.55f * Fbm(x / 60.0f, z / 60.0f, seed));
  // Not scaled by rise, so the bumps also show inside flatRadius unless bumpHeight is 0.
  const float bumps = bumpHeight * (Fbm(x / 6.0f, z / 6.0f, seed + 7) - 0.5f) * 2.0f;
  return hills + bumps;
}

float Terrain::SampleHeight(const Vec3& world) const {
  const Vec3 local = sceneObject()->WorldToLocalPoint(world);
  return sceneObject()->LocalToWorldPoint(Vec3(local.x, LocalHeight(local.x, local.z), local.z)).y;
}

// A field that shapes the mesh must be compared here and copied in Build, or changing it leaves
// the old ground on screen.
bool Terrain::Stale() const {
  return !mesh_ || builtSize_ != size || builtResolution_ != resolution || builtSeed_ != seed ||
         builtFlat_ != flatRadius || builtBump_ != bumpHeight || builtTexture_ != textureSize ||
         builtHeightmap_ != heightmap;
}

const MeshRef& Terrain::drawMesh() {
  if (Stale()) Build();
  return meshRef_;
}

// Refills the same Mesh object each time, so references handed out by drawMesh stay good and users
// notice the change by its version. The built values are recorded before the heightmap branch, so
// both ways of building count as up to date.
void Terrain::Build() {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->name = "terrain";
    meshRef_ = mesh_;
  }
  builtSize_ = size;
  builtResolution_ = resolution;
  builtSeed_ = seed;
  builtFlat_ = flatRadius;
  builtBump_ = bumpHeight;
  builtTexture_ = textureSize;
  builtHeightmap_ = heightmap;
  if (!heightmap.empty()) {
    BuildFromGrid();
    return;
  }
  Mesh& m = *mesh_;
  m.vertices.clear();
  m.indices.clear();
  m.submeshes.clear();
  // Two vertices a side is the least that makes a cell and keeps n - 1 above zero.
  const int n = std::clamp(resolution, 2, 1025);
  const float stepX = size.x / static_cast<float>(n - 1), stepZ = size.z / static_cast<float>(n - 1);
  const float x0 = -size.x * 0.5f, z0 = -size.z * 0.5f;
  const float uvScale = 1.0f / std::max(textureSize, 0.01f);
  m.vertices.reserve(static_cast<size_t>(n) * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float x = x0 + stepX * static_cast<float>(i), z = z0 + stepZ * static_cast<float>(j);
      const float h = LocalHeight(x, z);
      // Heights half a step to either side span one whole step, so hx / stepX is the slope along
      // x. Border vertices sample slightly outside the ground, which LocalHeight allows.
      const float hx = LocalHeight(x + stepX * 0.5f, z) - LocalHeight(x - stepX * 0.5f, z);
      const float hz = LocalHeight(x, z + stepZ * 0.5f) - LocalHeight(x, z - stepZ * 0.5f);
      const Vec3 normal = glm::normalize(Vec3(-hx / stepX, 1.0f, -hz / stepZ));
      m.vertices.push_back({{x, h, z}, normal, {x * uvScale, z * uvScale}});
    }
  m.BeginSubMesh();
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      // With n = 3 the first cell has a = 0, b = 1, c = 3, d = 4, and both triangles share the
      // edge b-c.
      const uint32_t a = static_cast<uint32_t>(j * n + i), b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
      // Faces up: cross(b - a, c - a) points +y for x right, z forward.
      m.AddTriangle(a, c, b);
      m.AddTriangle(b, c, d);
    }
  m.MarkChanged();
}

// Slopes come from the neighbours in the whole grid, not just in one tile, so two tiles give the
// vertices on their shared edge the same normal. Clamping keeps border vertices from reading
// outside the grid.
Vec3 Terrain::GridNormal(int i, int j) const {
  auto at = [this](int c, int r) {
    c = std::clamp(c, 0, grid_.columns - 1);
    r = std::clamp(r, 0, grid_.rows - 1);
    return grid_.at(c, r) * size.y;
  };
  const float stepX = size.x / static_cast<float>(grid_.columns - 1), stepZ = size.z / static_cast<float>(grid_.rows - 1);
  const float dx = (at(i + 1, j) - at(i - 1, j)) / (2 * stepX), dz = (at(i, j + 1) - at(i, j - 1)) / (2 * stepZ);
  return glm::normalize(Vec3(-dx, 1.0f, -dz));
}

// A cell is flat when its corners share one height and so do their
// neighbours, so their normals point straight up.
bool Terrain::FlatCell(int i, int j) const {
  const int cols = grid_.columns, rows = grid_.rows;
  auto at = [&](int c, int r) {
    return grid_.at(std::clamp(c, 0, cols - 1), std::clamp(r, 0, rows - 1));
  };
  const float h = at(i, j);
  // Walks the 4 by 4 vertices around the cell without the outer four corners. The 12 left are the
  // cell's own corners and the neighbours GridNormal reads for them, which is why equal heights
  // mean upright normals.
  for (int dj = -1; dj <= 2; ++dj)
    for (int di = -1; di <= 2; ++di)
      if (((di != -1 && di != 2) || (dj != -1 && dj != 2)) && at(i + di, j + dj) != h) return false;
  return true;
}

// Flat ground is drawn in rectangles of cells, each fanned from its centre to
// every grid vertex on its rim: far fewer triangles than two per cell, and
// no vertex of a neighbouring cell lies on a long edge, so no cracks. The
// rectangles stay inside `range` (a tile, or the whole grid); vertex and
// `merged` indices count from the range's corner.
void Terrain::AddFlatPatch(Mesh& m, const CellRange& range, int i0, int j0, std::vector<uint8_t>& merged) const {
  // Limits a rectangle to 24 cells a side. A full one takes 96 triangles, one per rim edge,
  // instead of 1152.
  constexpr int kMaxCells = 24;
  const int cols = grid_.columns, w = range.i1 - range.i0;
  const float h = grid_.at(i0, j0);
  const int zone = grid_.zones[static_cast<size_t>(j0 * (cols - 1) + i0)];
  auto local = [&](int i, int j) { return static_cast<size_t>((j - range.j0) * w + (i - range.i0)); };
  // A cell may join if it is not yet taken, has the same zone and height, and is flat. The
  // starting cell is not tested here: AddCell has already done so.
  auto joins = [&](int i, int j) {
    const size_t cell = static_cast<size_t>(j * (cols - 1) + i);
    return !merged[local(i, j)] && grid_.zones[cell] == zone && grid_.at(i, j) == h && FlatCell(i, j);
  };
  // Grows along x first, then adds rows along z only while every cell of the row joins, so the
  // result stays a full rectangle.
  int i1 = i0 + 1;
  while (i1 < range.i1 && i1 - i0 < kMaxCells && joins(i1, j0)) ++i1;
  int j1 = j0 + 1;
  for (; j1 < range.j1 && j1 - j0 < kMaxCells; ++j1) {
    bool rowJoins = true;
    for (int i = i0; i < i1 && rowJoins; ++i) rowJoins = joins(i, j1);
    if (!rowJoins) break;
  }
  // Marking the cells makes AddCell pass over them when its caller's loop reaches them.
  for (int j = j0; j < j1; ++j)
    for (int i = i0; i < i1; ++i) merged[local(i, j)] = 1;

  const float stepX = size.x / static_cast<float>(cols - 1), stepZ = size.z / static_cast<float>(grid_.rows - 1);
  const float uvScale = 1.0f / std::max(textureSize, 0.01f);
  const float cx = stepX * static_cast<float>(i0 + i1) * 0.5f, cz = stepZ * static_cast<float>(j0 + j1) * 0.5f;
  // The centre goes after the vertices already present, so the indices of the grid vertices do not
  // shift.
  const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{cx, h * size.y, cz}, {0.0f, 1.0f, 0.0f}, {cx * uvScale, cz * uvScale}});
  // A row has one more vertex than cells, hence w + 1. This relies on BuildTileMesh having laid
  // down the range's vertices first, row by row.
  auto index = [&](int i, int j) { return static_cast<uint32_t>((j - range.j0) * (w + 1) + (i - range.i0)); };
  // The rim counter-clockwise seen from above: -z edge, +x edge, +z edge, -x edge.
  auto fan = [&](uint32_t from, uint32_t to) { m.AddTriangle(centre, to, from); };
  for (int i = i0; i < i1; ++i) fan(index(i, j0), index(i + 1, j0));
  for (int j = j0; j < j1; ++j) fan(index(i1, j), index(i1, j + 1));
  for (int i = i1; i > i0; --i) fan(index(i, j1), index(i - 1, j1));
  for (int j = j1; j > j0; --j) fan(index(i0, j), index(i0, j - 1));
}

// One cell at full detail: part of a flat rectangle, or two triangles split
// the way the collider splits them.
void Terrain::AddCell(Mesh& m, const CellRange& range, int i, int j, std::vector<uint8_t>& merged) const {
  const int w = range.i1 - range.i0;
  if (merged[static_cast<size_t>((j - range.j0) * w + (i - range.i0))]) return;
  if (FlatCell(i, j)) {
    AddFlatPatch(m, range, i, j, merged);
    return;
  }
  const uint32_t a = static_cast<uint32_t>((j - range.j0) * (w + 1) + (i - range.i0)), b = a + 1,
                 c = a + static_cast<uint32_t>(w + 1), d = c + 1;
  m.AddTriangle(a, c, b);
  m.AddTriangle(b, c, d);
}

// Strips hanging a few metres down from the rim of a coarse tile, facing out,
// cover the slits where a finer neighbour's edge dips below the coarse one.
void Terrain::AddSkirts(Mesh& m, const CellRange& range, int zone) const {
  // Works in steps of two cells to match the edges of coarse blocks; on a rim of 5 cells the
  // strips cover 0-2, 2-4 and 4-5.
  const int cols = grid_.columns, w = range.i1 - range.i0;
  const float drop = 3.0f;
  auto zoneOf = [&](int i, int j) { return grid_.zones[static_cast<size_t>(j * (cols - 1) + i)]; };
  auto hang = [&](int ia, int ja, int ib, int jb) {
    const uint32_t a = static_cast<uint32_t>((ja - range.j0) * (w + 1) + (ia - range.i0));
    const uint32_t b = static_cast<uint32_t>((jb - range.j0) * (w + 1) + (ib - range.i0));
    const uint32_t at = static_cast<uint32_t>(m.vertices.size());
    // Adds lowered copies of a and b at `at` and `at + 1`, keeping their normals and texture
    // coordinates so the strip is shaded like the rim above it.
    for (uint32_t v : {a, b}) {
      Vertex low = m.vertices[v];
      low.position.y -= drop;
      m.vertices.push_back(low);
    }
    // a -> b runs counter-clockwise around the tile seen from above, so
    // (a, b, a') faces out.
    m.AddTriangle(a, b, at);
    m.AddTriangle(b, at + 1, at);
  };
  for (int i = range.i0; i < range.i1; i += 2) {
    // The zone of a strip's first cell decides which sub-mesh gets it, so a strip spanning two
    // zones is hung once. The opposite edge passes its ends in reverse to keep going
    // counter-clockwise.
    if (zoneOf(i, range.j0) == zone) hang(i, range.j0, std::min(i + 2, range.i1), range.j0);
    if (zoneOf(i, range.j1 - 1) == zone) hang(std::min(i + 2, range.i1), range.j1, i, range.j1);
  }
  for (int j = range.j0; j < range.j1; j += 2) {
    if (zoneOf(range.i1 - 1, j) == zone) hang(range.i1, j, range.i1, std::min(j + 2, range.j1));
    if (zoneOf(range.i0, j) == zone) hang(range.i0, std::min(j + 2, range.j1), range.i0, j);
  }
}

// Lays down all vertices of the range, then adds triangles zone by zone, one sub-mesh each. The
// coarse form keeps the same vertices and merges only uneven 2 by 2 blocks; flat cells go into
// rectangles in both forms.
std::shared_ptr<Mesh> Terrain::BuildTileMesh(const CellRange& range, bool coarse) const {
  auto mesh = std::make_shared<Mesh>();
  Mesh& m = *mesh;
  m.name = "terrain";
  const int cols = grid_.columns, rows = grid_.rows;
  const int w = range.i1 - range.i0, h = range.j1 - range.j0;
  const float stepX = size.x / static_cast<float>(cols - 1), stepZ = size.z / static_cast<float>(rows - 1);
  const float uvScale = 1.0f / std::max(textureSize, 0.01f);
  m.vertices.reserve(static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1));
  for (int j = range.j0; j <= range.j1; ++j)
    for (int i = range.i0; i <= range.i1; ++i) {
      const float x = stepX * static_cast<float>(i), z = stepZ * static_cast<float>(j);
      m.vertices.push_back({{x, grid_.at(i, j) * size.y, z}, GridNormal(i, j), {x * uvScale, z * uvScale}});
    }
  auto zoneOf = [&](int i, int j) { return grid_.zones[static_cast<size_t>(j * (cols - 1) + i)]; };
  // Counted over the whole grid, so a tile lacking some zone still gets an empty sub-mesh for it
  // and sub-mesh numbers match material slots in every tile.
  const int zoneCount = grid_.zones.empty() ? 1 : *std::max_element(grid_.zones.begin(), grid_.zones.end()) + 1;
  std::vector<uint8_t> merged(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int zone = 0; zone < zoneCount; ++zone) {
    m.BeginSubMesh();
    const int step = coarse ? 2 : 1;
    for (int j = range.j0; j < range.j1; j += step)
      for (int i = range.i0; i < range.i1; i += step) {
        // A block needs four cells inside the range, all of this zone and none flat. Leaving flat
        // cells out keeps a block from overlapping a flat rectangle.
        const bool block = coarse && i + 1 < range.i1 && j + 1 < range.j1 && zoneOf(i, j) == zone &&
                           zoneOf(i + 1, j) == zone && zoneOf(i, j + 1) == zone && zoneOf(i + 1, j + 1) == zone &&
                           !FlatCell(i, j) && !FlatCell(i + 1, j) && !FlatCell(i, j + 1) && !FlatCell(i + 1, j + 1);
        if (block) {
          // Skips the middle vertices: with w = 4 a row holds 5 vertices, so the first block uses
          // 0, 2, 10 and 12, and two triangles replace eight.
          const uint32_t a = static_cast<uint32_t>((j - range.j0) * (w + 1) + (i - range.i0)), b = a + 2,
                         c = a + static_cast<uint32_t>(2 * (w + 1)), d = c + 2;
          m.AddTriangle(a, c, b);
          m.AddTriangle(b, c, d);
          continue;
        }
        // Whatever does not form a block is drawn cell by cell; the range checks cover the odd
        // last row or column.
        for (int dj = 0; dj < step && j + dj < range.j1; ++dj)
          for (int di = 0; di < step && i + di < range.i1; ++di)
            if (zoneOf(i + di, j + dj) == zone) AddCell(m, range, i + di, j + dj, merged);
      }
    if (coarse) AddSkirts(m, range, zone);
  }
  m.MarkChanged();
  return mesh;
}

void Terrain::BuildFromGrid() {
  if (!gridLoaded_ || loadedHeightmap_ != heightmap) LoadGrid();
  const CellRange all{0, 0, grid_.columns - 1, grid_.rows - 1};
  std::shared_ptr<Mesh> whole = BuildTileMesh(all, false);
  Mesh& m = *mesh_;
  // Moves the arrays into the existing mesh rather than replacing it, so meshRef_ goes on pointing
  // at the current ground.
  m.vertices = std::move(whole->vertices);
  m.indices = std::move(whole->indices);
  m.submeshes = std::move(whole->submeshes);
  m.MarkChanged();
}

void Terrain::BuildTiles() {
  tiles_.clear();
  // Recorded before the early return, so ground without tiles does not come back here on every
  // count.
  tilesBuiltFor_ = mesh_->version();
  if (heightmap.empty() || grid_.columns < 2 || grid_.rows < 2) return;
  const int cellsX = grid_.columns - 1, cellsZ = grid_.rows - 1;
  for (int j0 = 0; j0 < cellsZ; j0 += kTileCells)
    for (int i0 = 0; i0 < cellsX; i0 += kTileCells) {
      // Neighbouring ranges share their border vertices, and the last one in a row or column may
      // be smaller.
      const CellRange range{i0, j0, std::min(i0 + kTileCells, cellsX), std::min(j0 + kTileCells, cellsZ)};
      Tile t;
      t.fine = BuildTileMesh(range, false);
      t.coarse = BuildTileMesh(range, true);
      t.centre = (t.fine->boundsMin + t.fine->boundsMax) * 0.5f;
      tiles_.push_back(std::move(t));
    }
}

int Terrain::drawTileCount() {
  // Must come before the version check: it rebuilds a stale mesh, and the tiles have to follow
  // that new version.
  drawMesh();
  if (tilesBuiltFor_ != mesh_->version()) BuildTiles();
  return tiles_.empty() ? 1 : static_cast<int>(tiles_.size());
}

const MeshRef& Terrain::drawTile(int tile, const Vec3& eye) {
  if (tiles_.empty() || tile < 0 || tile >= static_cast<int>(tiles_.size())) return drawMesh();
  const Tile& t = tiles_[static_cast<size_t>(tile)];
  // The eye is brought into local space because the tile centres are there, so kCoarseDistance is
  // measured in local units.
  const Vec3 local = sceneObject()->WorldToLocalPoint(eye);
  return glm::length(local - t.centre) > kCoarseDistance ? t.coarse : t.fine;
}

}  // namespace bw
