// The valley as machines meet it: the drawn ground is the ground they drive
// on, drivable areas are flat, water catches what drives in, and the bridge
// pieces carry a machine wherever the levels show them.
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain.h"
#include "tests/support/engine_fixture.h"
#include "tools/heightmap/heightmap.h"
#include "vehicles/water_movement.h"

namespace bw::test {
namespace {

struct Hit {
  bool found = false;
  float y = 0;
  std::string name;
};

class ValleyTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine(FixturePath("world"));
    ASSERT_TRUE(engine().LoadProject());
    ASSERT_TRUE(engine().LoadSceneNow(0));
    engine().Frame(1.0 / 60.0);
    SceneObject* ground = SceneObject::Find("/World/Ground");
    ASSERT_NE(ground, nullptr);
    terrain_ = ground->FindComponent<Terrain>();
    collider_ = ground->FindComponent<TerrainCollider>();
    ASSERT_NE(terrain_, nullptr);
    ASSERT_NE(collider_, nullptr);
  }

  // The first thing a ray straight down from high above (x, z) meets.
  static Hit Down(float x, float z, QueryTriggers triggers, int mask = kAllLayers) {
    RayHit hit;
    Hit out;
    out.found = Physics::Raycast(Vec3(x, 80, z), Vec3(0, -1, 0), hit, 200.0f, mask, triggers);
    if (out.found) {
      out.y = hit.point.y;
      out.name = hit.collider->sceneObject()->name();
    }
    return out;
  }

  // The height of the drawn mesh over local (x, z): the upward-facing
  // triangle that covers the point, or NaN when none does.
  static float MeshHeight(const Mesh& mesh, float x, float z) {
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const Vec3& a = mesh.vertices[mesh.indices[t]].position;
      const Vec3& b = mesh.vertices[mesh.indices[t + 1]].position;
      const Vec3& c = mesh.vertices[mesh.indices[t + 2]].position;
      const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
      if (area == 0) continue;
      const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / area;
      const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / area;
      if (u < -1e-5f || v < -1e-5f || u + v > 1 + 1e-5f) continue;
      if (glm::cross(b - a, c - a).y <= 0) return -1000;  // seen from below: culled
      return a.y + (b.y - a.y) * u + (c.y - a.y) * v;
    }
    return std::nanf("");
  }

  Terrain* terrain_ = nullptr;
  TerrainCollider* collider_ = nullptr;
};

TEST_F(ValleyTest, DrawnGroundIsTheGroundMachinesDriveOn) {
  // Points off the grid (2.5 m cells) on both halves of their cells, where the
  // ground bends: banks, the pit wall, the ramp, hills with noise.
  const float points[][2] = {{-20.3f, -12.9f}, {60.1f, 60.7f}, {0.2f, 200.6f},{3.3f, 123.7f},   {-41.1f, 166.9f}, {-151.4f, 23.3f}, {-155.7f, 60.2f},
                             {25.9f, -70.4f},  {-26.6f, -94.1f}, {0.4f, -43.3f},   {5.7f, -49.2f},
                             {181.3f, 13.9f},  {-261.7f, 40.3f}, {33.3f, -171.1f}, {-80.5f, 333.3f},
                             {211.1f, 151.5f}, {-7.9f, 8.1f}};
  const int ground = Physics::LayerMask({"Ground"});
  const MeshRef mesh = terrain_->drawMesh();
  ASSERT_NE(mesh, nullptr);
  const Vec3 origin = terrain_->sceneObject()->position();
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << "at x " << p[0] << ", z " << p[1]);
    const float drawn = origin.y + MeshHeight(*mesh, p[0] - origin.x, p[1] - origin.z);
    EXPECT_NEAR(terrain_->SampleHeight(Vec3(p[0], 0, p[1])), drawn, 1e-4f);
    EXPECT_NEAR(collider_->SampleHeight(p[0], p[1]), drawn, 1e-4f);
    const Hit hit = Down(p[0], p[1], QueryTriggers::Ignore, ground);
    ASSERT_TRUE(hit.found);
    EXPECT_NEAR(hit.y, drawn, 2e-3f);
  }
}

// The ground is drawn in tiles: near ones must be the very surface of the
// whole mesh, far (coarse) ones must keep the flat drivable ground exact and
// stay close to the hills elsewhere.
TEST_F(ValleyTest, GroundTilesDrawTheSameGround) {
  const Vec3 origin = terrain_->sceneObject()->position();
  const Vec3 farEye = origin + Vec3(0, 5000, 0);
  const int tiles = terrain_->drawTileCount();
  ASSERT_GT(tiles, 1);
  struct Case {
    float x, z;
    float coarseTolerance;
  };
  const Case cases[] = {{0.4f, -43.3f, 0}, {-7.9f, 8.1f, 0}, {5.7f, -49.2f, 0},  // yard and road: flat
                        {-20.3f, -12.9f, 1.5f}, {181.3f, 13.9f, 1.5f}, {-80.5f, 333.3f, 1.5f},
                        {211.1f, 151.5f, 1.5f}, {-151.4f, 23.3f, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at x " << c.x << ", z " << c.z);
    const float want = terrain_->SampleHeight(Vec3(c.x, 0, c.z)) - origin.y;
    const Vec3 nearEye(c.x, want + 2.0f, c.z);
    int covering = 0;
    for (int t = 0; t < tiles; ++t) {
      const float fine = MeshHeight(*terrain_->drawTile(t, nearEye), c.x - origin.x, c.z - origin.z);
      if (std::isnan(fine)) continue;
      ++covering;
      EXPECT_NEAR(fine, want, 1e-4f);
      const float coarse = MeshHeight(*terrain_->drawTile(t, farEye), c.x - origin.x, c.z - origin.z);
      EXPECT_NEAR(coarse, want, c.coarseTolerance + 1e-4f);
    }
    EXPECT_GE(covering, 1);
  }
}

TEST_F(ValleyTest, DrivableGroundIsExactlyFlatAndTheQuarryIsReachable) {
  auto flatAt = [this](float x, float z, float want) {
    SCOPED_TRACE(testing::Message() << "at x " << x << ", z " << z);
    EXPECT_EQ(collider_->SampleHeight(x, z), want);
  };
  for (float x = -35; x <= 35; x += 2.5f)
    for (float z = -35; z <= 5; z += 2.5f) flatAt(x, z, 0);  // the depot yard
  const float road[][2] = {{0, 5}, {0, 40}, {5, 62}, {5, 92}, {0, 112}, {0, 118}, {0, 172}, {0, 260}};
  for (size_t i = 0; i + 1 < std::size(road); ++i) {
    if (road[i][1] == 118) continue;  // the river lies between the banks
    for (float t = 0; t <= 1; t += 0.1f)
      for (float side : {-4.0f, 0.0f, 4.0f})
        flatAt(road[i][0] + (road[i + 1][0] - road[i][0]) * t + side, road[i][1] + (road[i + 1][1] - road[i][1]) * t, 0);
  }
  for (float x = -175; x <= 0; x += 5)
    if (x < -160 || x > -140) flatAt(x, 75 + 3 * std::sin(x), 0);  // the creek path, off the bridge
  for (float x = -24; x <= 24; x += 4) flatAt(x, -72, -3);          // quarry floor
  // The ramp falls evenly from the yard to the pit floor along its centre.
  const float top = collider_->SampleHeight(0, -35), mid = collider_->SampleHeight(0, -42.5f),
              bottom = collider_->SampleHeight(0, -50);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(bottom, -3);
  EXPECT_NEAR(mid, -1.5f, 1e-3f);
}

TEST_F(ValleyTest, WaterCatchesWhatDrivesInButNotTheBridges) {
  struct Case {
    const char* water;
    float x, z, surface, bed;
  };
  const Case cases[] = {{"River", 60, 145, -2, -6}, {"River", -230, 140, -2, -6}, {"Creek", -150, 40, -1.2f, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.water);
    const Hit water = Down(c.x, c.z, QueryTriggers::Collide);
    EXPECT_EQ(water.name, c.water);
    EXPECT_NEAR(water.y, c.surface, 0.05f);
    const Hit bed = Down(c.x, c.z, QueryTriggers::Ignore);
    EXPECT_EQ(bed.name, "Ground");
    EXPECT_NEAR(bed.y, c.bed, 1e-3f);
    SceneObject* surface = SceneObject::Find(std::string("/World/") + c.water);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->FindComponent<WaterMovement>(), nullptr);
    EXPECT_NE(surface->FindComponent<MeshDrawer>(), nullptr);
    EXPECT_NEAR(surface->position().y, c.surface, 1e-4f);
  }
  // Nothing of either bridge above the foundations reaches into a water trigger.
  std::vector<Collider*> touching;
  for (const char* piece : {"/World/Bridge0/LeftSlab", "/World/Bridge0/RightSlab", "/World/Bridge0/Deck",
                            "/World/Bridge1/LeftSlab", "/World/Bridge1/RightSlab", "/World/Bridge1/Deck"}) {
    SCOPED_TRACE(piece);
    SceneObject* o = SceneObject::Find(piece);
    ASSERT_NE(o, nullptr);
    auto* col = o->FindComponent<Collider>();
    ASSERT_NE(col, nullptr);
    Vec3 lo, hi;
    col->LocalBox(lo, hi);
    Physics::OverlapBox(o->LocalToWorldPoint((lo + hi) * 0.5f), (hi - lo) * 0.5f, o->rotation(), touching);
    for (Collider* t : touching) EXPECT_FALSE(t->isTrigger) << t->sceneObject()->name();
  }
}

// Wherever the river's water shows over the ground, its trigger is there too: a
// machine driven off the bank is lost wherever it meets the drawn water (where
// the creek runs in, its own water catches it).
TEST_F(ValleyTest, TheRiverCatchesAMachineWhereverItsWaterShows) {
  const float surface = -2.0f, centreZ = 145.0f, halfWidth = 29.5f;  // world_river_surface: 600 x 60
  int wetPoints = 0;
  for (float x = -290; x <= 290; x += 10)
    for (float z = centreZ - halfWidth; z <= centreZ + halfWidth; z += 0.5f) {
      const Hit solid = Down(x, z, QueryTriggers::Ignore);
      if (solid.name != "Ground" || solid.y > surface - 0.05f) continue;  // dry, or under a bridge
      ++wetPoints;
      const Hit first = Down(x, z, QueryTriggers::Collide);
      ASSERT_TRUE(first.name == "River" || first.name == "Creek") << "at x " << x << ", z " << z << " the ground lies " << -solid.y
                                     << " m down under the drawn water";
    }
  EXPECT_GT(wetPoints, 0);
}

// Bridge 0's foundation shows above the river from the first level on, and the
// pillar lifted in level 6 stands in its socket on the foundation's floor: not
// hanging above it, not sunk into it.
TEST_F(ValleyTest, Bridge0FoundationShowsAboveTheRiverAndCarriesThePillar) {
  SceneObject* foundation = SceneObject::Find("/World/Bridge0Foundation");
  SceneObject* pillar = SceneObject::Find("/World/Bridge0/Pillar");
  SceneObject* river = SceneObject::Find("/World/River");
  ASSERT_TRUE(foundation && pillar && river);
  float top = -1000;
  for (Collider* c : foundation->FindComponents<Collider>()) top = std::max(top, c->bounds().max.y);
  EXPECT_GT(top, river->position().y + 0.3f);

  auto* shaft = pillar->FindComponent<Collider>();
  ASSERT_NE(shaft, nullptr);
  // Overlap queries keep a collision margin: a tenth of a metre either way.
  const Vec3 half = shaft->bounds().size() * 0.5f - Vec3(0.1f);
  const Vec3 centre = shaft->bounds().center();
  const auto touchesFoundation = [&](Vec3 at) {
    std::vector<Collider*> touching;
    Physics::OverlapBox(at, half, Quat(1, 0, 0, 0), touching);
    for (Collider* t : touching)
      if (t->sceneObject() == foundation) return true;
    return false;
  };
  EXPECT_FALSE(touchesFoundation(centre));
  EXPECT_TRUE(touchesFoundation(centre - Vec3(0, 0.2f, 0)));
}

TEST_F(ValleyTest, SolidPropsStopAMachineOnTheirLayers) {
  struct Case {
    Vec3 from, direction;
    const char* name;
    const char* layer;
  };
  SceneObject* tree = SceneObject::Find("/World/Trees/Tree0");
  ASSERT_NE(tree, nullptr);
  const Case cases[] = {
      {{-30, 0.6f, -10}, {-1, 0, 0}, "Fence", "WorldCollision"},
      {{20, 0.6f, -10}, {0, 0, -1}, "Fence", "WorldCollision"},
      {{25, 1.5f, -8}, {1, 0, 0}, "InfoBoardEast", "WorldCollision"},
      {{-3.5f, 1, -10}, {0, 0, -1}, "MachineShed", "WorldCollision"},
      {{-5, 0.6f, 35}, {0, 0, 1}, "SiteGate", "WorldCollision"},
      {{10, 1, 55}, {1, 0, 0}, "SiteOffice", "WorldCollision"},
      {{-5, 1, 30}, {-1, 0, 0}, "SoilPile", "WorldCollision"},
      {{0, -2, -72}, {-1, 0, 0}, "RockWalls", "WorldCollision"},
      {tree->position() + Vec3(-3, 1, 0), {1, 0, 0}, "Trunk", "Trees"},
      {{-100, 1, 75}, {0, -1, 0}, "Ground", "Ground"},
  };
  const std::vector<std::string>& layers = engine().layerNames();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast(c.from, c.direction, hit, 60.0f, kAllLayers, QueryTriggers::Ignore));
    SceneObject* o = hit.collider->sceneObject();
    EXPECT_EQ(o->name(), c.name);
    ASSERT_LT(static_cast<size_t>(o->layer()), layers.size());
    EXPECT_EQ(layers[static_cast<size_t>(o->layer())], c.layer);
  }
}

// Site dressing is only drawn: a collider on a cone or a bush would stop a
// machine on a level's route. Each piece stands on the ground, not in the air
// or buried, wherever the terrain is reshaped.
TEST_F(ValleyTest, SiteDressingStandsOnTheGroundAndBlocksNothing) {
  const char* const groups[] = {"/World/RoadCones", "/World/SiteSigns", "/World/RocksAndBushes", "/World/RiverBanks",
                                "/World/QuarryWalls"};
  for (const char* path : groups) {
    SCOPED_TRACE(path);
    SceneObject* group = SceneObject::Find(path);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->FindInChildren<Collider>(true), nullptr);
    ASSERT_GT(group->childCount(), 0);
    for (int i = 0; i < group->childCount(); ++i) {
      const SceneObject* piece = group->child(i);
      SCOPED_TRACE(piece->name());
      EXPECT_NE(piece->FindComponent<Renderer>(), nullptr);
      const Vec3 at = piece->position();
      EXPECT_NEAR(at.y, terrain_->SampleHeight(at), 0.25f);
    }
  }
}

// Far models stand in for the near ones from a distance: the same materials
// slot by slot (or the forest would change colour at the switch) for fewer
// triangles, and the same height (or trees would shrink).
TEST_F(ValleyTest, FarModelsMatchTheirNearModelsForLess) {
  int props = 0;
  for (Renderer* r : Renderer::Live()) {
    const MeshShape* shape = r->FindComponent<MeshShape>();
    if (!shape || !shape->farMesh) continue;
    ++props;
    const Mesh& nearMesh = *shape->mesh;
    const Mesh& farMesh = *shape->farMesh;
    SCOPED_TRACE(nearMesh.name + " far as " + farMesh.name);
    EXPECT_GT(shape->farDistance, 0.0f);
    ASSERT_EQ(farMesh.defaultMaterials.size(), nearMesh.defaultMaterials.size());
    for (size_t i = 0; i < nearMesh.defaultMaterials.size(); ++i)
      EXPECT_EQ(farMesh.defaultMaterials[i], nearMesh.defaultMaterials[i]) << "slot " << i;
    EXPECT_LT(farMesh.indices.size() * 2, nearMesh.indices.size());
    EXPECT_NEAR(farMesh.boundsMax.y, nearMesh.boundsMax.y, 0.05f * nearMesh.boundsMax.y);
  }
  EXPECT_GT(props, 100);  // the forest
}

// What a machine crossing at the bridge centre lines lands on as the levels
// show or hide the pieces.
TEST_F(ValleyTest, BridgePiecesCarryAMachineAtTheirHeights) {
  struct Case {
    const char* bridge;
    float x, z;        // over a slab, between the bank and the pillar
    float px, pz;      // over the pillar
    float pillarTop, footing;  // footing: what stays when the pillar is gone
    const char* footingName;
  };
  const Case cases[] = {{"/World/Bridge0", 0, 131.5f, 0, 145, -0.5f, -4.5f, "Bridge0Foundation"},
                        {"/World/Bridge1", -155, 75, -150, 75, -0.5f, -3, "Ground"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bridge);
    SceneObject* bridge = SceneObject::Find(c.bridge);
    ASSERT_NE(bridge, nullptr);
    SceneObject* deck = SceneObject::Find(std::string(c.bridge) + "/Deck");
    SceneObject* left = SceneObject::Find(std::string(c.bridge) + "/LeftSlab");
    SceneObject* right = SceneObject::Find(std::string(c.bridge) + "/RightSlab");
    SceneObject* pillar = SceneObject::Find(std::string(c.bridge) + "/Pillar");
    ASSERT_TRUE(deck && left && right && pillar);

    Hit h = Down(c.x, c.z, QueryTriggers::Ignore);
    EXPECT_EQ(h.name, "Deck");
    EXPECT_NEAR(h.y, 0.25f, 1e-3f);
    deck->SetActive(false);
    h = Down(c.x, c.z, QueryTriggers::Ignore);
    EXPECT_EQ(h.name, "LeftSlab");
    EXPECT_NEAR(h.y, 0.0f, 1e-3f);
    left->SetActive(false);
    right->SetActive(false);
    h = Down(c.px, c.pz, QueryTriggers::Ignore);
    EXPECT_EQ(h.name, "Pillar");
    EXPECT_NEAR(h.y, c.pillarTop, 1e-3f);
    pillar->SetActive(false);
    h = Down(c.px, c.pz, QueryTriggers::Ignore);
    EXPECT_EQ(h.name, c.footingName);
    EXPECT_NEAR(h.y, c.footing, 1e-3f);
  }
  // With the deck back, a machine rolls from the road up its ramps.
  SceneObject::FindPath("/World/Bridge0/Deck", true)->SetActive(true);
  // With the decks back, a machine rolls from the road up their ramps: no lip
  // where a ramp meets the ground or the deck.
  SceneObject::FindPath("/World/Bridge1/Deck", true)->SetActive(true);
  struct Ramp {
    const char* name;
    float x, z;
    float y;
  };
  const Ramp ramps[] = {{"NearRamp", 0, 114.05f, 0.003f}, {"NearRamp", 0, 116, 0.125f}, {"Deck", 0, 118.05f, 0.25f},
                        {"FarRamp", 0, 175.95f, 0.003f},  {"WestRamp", -163.95f, 75, 0.003f},
                        {"WestRamp", -160.05f, 75, 0.247f}, {"EastRamp", -138, 75, 0.125f}};
  for (const Ramp& r : ramps) {
    SCOPED_TRACE(testing::Message() << r.name << " at x " << r.x << ", z " << r.z);
    const Hit h = Down(r.x, r.z, QueryTriggers::Ignore);
    EXPECT_EQ(h.name, r.name);
    EXPECT_NEAR(h.y, r.y, 0.005f);
  }
}

// The heightmap in content is what its recipe bakes to (nobody edited one
// and forgot the other).
TEST(ValleyHeightmap, MatchesItsRecipe) {
  auto read = [](const std::string& file) {
    std::ifstream in(std::string(BW_TEST_FIXTURES) + "/world/terrain/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
  };
  heightmap::Recipe recipe;
  std::string error;
  ASSERT_TRUE(heightmap::ParseRecipe(read("valley_recipe.json"), recipe, error)) << error;
  const heightmap::Grid baked = heightmap::Bake(recipe);
  const nlohmann::json stored = read("valley.json");
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["columns"], baked.columns);
  EXPECT_EQ(stored["rows"], baked.rows);
  EXPECT_EQ(stored["zones"].get<std::vector<int>>(), baked.zones);
  const auto heights = stored["heights"].get<std::vector<float>>();
  ASSERT_EQ(heights.size(), baked.heights.size());
  for (size_t i = 0; i < heights.size(); ++i) ASSERT_NEAR(heights[i], baked.heights[i], 1e-3f) << "height " << i;
}

TEST(ValleyHeightmap, BadRecipesNameTheFaultyFeature) {
  struct Case {
    const char* recipe;
    const char* says;
  };
  const Case cases[] = {
      {R"({"features": [{"kind": "pad", "min": [0, 0], "max": [1, 1]}, {"kind": "volcano"}]})", "feature 1: unknown"},
      {R"({"features": [{"kind": "channel", "path": [[0, 0], [1, 0]], "bedHalfWidth": 5, "topHalfWidth": 2}]})",
       "feature 0: a channel's topHalfWidth"},
      {R"({"features": [{"kind": "channel", "path": [[0, 0], [1, 0]], "wander": 5, "bedHalfWidth": 4}]})",
       "feature 0: a channel's wander"},
      {R"({"features": [{"kind": "channel", "path": [[0, 0], [1, 0]], "steady": [[0, 0, 0]]}]})",
       "feature 0: a channel's steady spots"},
      {R"({"features": [{"kind": "road", "path": [[0, 0], [1]]}]})", "feature 0: a road needs a path"},
      {R"({"zones": ["grass"], "features": [{"kind": "pad", "min": [0, 0], "max": [1, 1], "zone": "lava"}]})",
       "feature 0: zone \"lava\""},
      {R"({"spacing": 0})", "spacing"},
      {R"({"zones": "grass"})", "type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    heightmap::Recipe recipe;
    std::string error;
    EXPECT_FALSE(heightmap::ParseRecipe(nlohmann::json::parse(c.recipe), recipe, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bw::test
