/*
 * Checks what the physics queries and collider bounds report, how mixed shapes come to rest and
 * how freeze flags are read from JSON. The ray and overlap tests place colliders on different
 * layers and repeat one query with other filters, so that a changed answer comes from the filter.
 * Bounds are read straight after the fields are set, without stepping a frame, while the landing
 * test runs a whole scene first. The JSON test calls the field codec directly.
 */
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "tests/physics/physics_fixture.h"

namespace bw::test {
namespace {

using QueryTest = PhysicsTest;

TEST_F(QueryTest, RaycastsRespectLayersAndTriggers) {
  SceneObject* ground = SceneObject::Create("Ground");
  ground->setLayer(engine->LayerFromName("Ground"));
  // Shifted by half its size so that the terrain lies under the rays, which run down the line x =
  // 0, z = 0.
  ground->setPosition(Vec3(-10, 0, -10));
  ground->Attach<TerrainCollider>()->size = Vec3(20, 1, 20);
  SceneObject* tree = SceneObject::Create("Tree");
  tree->setLayer(engine->LayerFromName("Trees"));
  tree->setPosition(Vec3(0, 2, 0));
  tree->Attach<BoxCollider>();
  SceneObject* fog = SceneObject::Create("Fog");
  fog->setPosition(Vec3(0, 5, 0));
  fog->Attach<BoxCollider>()->isTrigger = true;

  RayHit hit;
  // With default arguments triggers count as hits, so the fog, the highest of the three, stops the
  // ray.
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->sceneObject(), fog);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, kInfinity, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider->sceneObject(), tree);
  // The unit box at y = 2 has its top at 2.5, and 10 - 2.5 = 7.5.
  EXPECT_NEAR(hit.distance, 7.5f, 0.01f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, kInfinity, Physics::LayerMask({"Ground"})));
  EXPECT_EQ(hit.collider->sceneObject(), ground);
  EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
  // The ground is 10 below the start, so a ray of length 5 ends before it even though the layer
  // matches.
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 5.0f, Physics::LayerMask({"Ground"})));
  EXPECT_FALSE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, 1, 0)));
}

TEST_F(QueryTest, OverlapsFindCompoundChildrenByTheirOwnLayer) {
  SceneObject* cart = SceneObject::Create("Cart");
  cart->Attach<PhysicsBody>()->useGravity = false;
  SceneObject* bin = SceneObject::Create("Bin", cart);
  bin->setLayer(engine->LayerFromName("Trees"));
  bin->setLocalPosition(Vec3(3, 0, 0));
  bin->Attach<SphereCollider>();
  cart->Attach<BoxCollider>();
  std::vector<Collider*> found;
  EXPECT_EQ(Physics::OverlapSphere(Vec3(3, 0, 0), 0.2f, found), 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->sceneObject(), bin);
  // The bin has no body of its own; its collider belongs to the body on its parent.
  EXPECT_EQ(found[0]->owningBody(), cart->FindComponent<PhysicsBody>());
  EXPECT_EQ(Physics::OverlapBox(Vec3(1.5f, 0, 0), Vec3(2, 1, 1), Quat(1, 0, 0, 0), found), 2);
  // Same box as above, which found both colliders. The mask keeps just the bin, so filtering goes
  // by the layer of the collider's object and not by that of the body's object.
  EXPECT_EQ(Physics::OverlapBox(Vec3(1.5f, 0, 0), Vec3(2, 1, 1), Quat(1, 0, 0, 0), found, Physics::LayerMask({"Trees"})),
            1);
}

TEST_F(QueryTest, BoundsFollowTheTransformAndTheShape) {
  SceneObject* o = SceneObject::Create("Box");
  o->setPosition(Vec3(1, 2, 3));
  o->setLocalScale(Vec3(2, 1, 1));
  auto* box = o->Attach<BoxCollider>();
  box->center = Vec3(0.5f, 0, 0);
  // The centre offset is scaled too: 0.5 * 2 puts the middle at x = 1 + 1 = 2, and the width of 2
  // gives 1 to 3.
  const Bounds b = box->bounds();
  EXPECT_NEAR(b.min.x, 1.0f, 1e-5f);
  EXPECT_NEAR(b.max.x, 3.0f, 1e-5f);
  EXPECT_NEAR(b.center().y, 2.0f, 1e-5f);
  auto* hull = SceneObject::Create("Hull")->Attach<MeshCollider>();
  hull->primitive = "cylinder";
  EXPECT_NEAR(hull->bounds().size().y, 2.0f, 1e-5f);
}

TEST_F(QueryTest, BodiesOfEveryShapeLandOnTheGround) {
  // Height grid with a bump, a convex hull, a box.
  engine->LoadSceneNow(0);
  // Six seconds of simulation, time for the shapes to fall and settle before their heights are
  // checked.
  Frames(300);
  for (const char* name : {"Crate", "Barrel", "Rock", "Pill", "Ball"}) {
    SceneObject* o = SceneObject::Find(name);
    EXPECT_GT(o->position().y, -0.5f) << name;
    EXPECT_LT(o->position().y, 4.0f) << name;
  }
  EXPECT_FLOAT_EQ(SceneObject::Find("Ball")->position().x, 0.0f);  // frozen along x from the scene file
}

TEST_F(QueryTest, ConstraintsReadFromNamesListsAndNumbers) {
  struct Case {
    const char* json;
    FrozenAxes want;
  } cases[] = {{R"("All")", FrozenAxes::All},
               {R"(["PositionY", "Rotation"])",
                FrozenAxes::PositionY | FrozenAxes::Rotation},
               {"2", FrozenAxes::PositionX}};
  // One name, a list whose flags are combined, and a plain number taken as the flag value must
  // each give the wanted mask.
  for (const Case& c : cases) {
    FrozenAxes v{};
    LiveLoadContext ctx;
    FieldCodec<FrozenAxes>::Read(Json::parse(c.json), v, ctx);
    EXPECT_EQ(v, c.want) << c.json;
  }
  FrozenAxes v{};
  LiveLoadContext ctx;
  // An unknown name has to raise an error; read as no flags, it would silently leave the body
  // free.
  EXPECT_THROW(FieldCodec<FrozenAxes>::Read(Json::parse(R"("FreezeSome")"), v, ctx), FieldError);
}

}  // namespace
}  // namespace bw::test
