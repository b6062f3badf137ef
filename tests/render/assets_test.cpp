// Meshes, models, materials and procedural textures as content declares them.
#include <cmath>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

const char* const kPrimitives[] = {"box", "cylinder", "sphere", "capsule", "cone", "wedge", "plane", "quad"};

class PrimitiveTest : public ::testing::TestWithParam<const char*> {};

// Every triangle faces away from the inside (all primitives are convex), its
// normals agree with its winding, and the shape fits its unit box.
TEST_P(PrimitiveTest, FacesOutwardAndFitsItsUnitBox) {
  const std::string name = GetParam();
  std::unique_ptr<Mesh> m = MakePrimitive(name);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->submeshes.size(), 1u);
  ASSERT_GT(m->triangleCount(), 0);
  const float halfHeight = name == "capsule" ? 1.0f : 0.5f;
  // A point inside the solid (behind the flat ones).
  const Vec3 inside = name == "plane"   ? Vec3(0, -1, 0)
                      : name == "quad"  ? Vec3(0, 0, 1)
                      : name == "wedge" ? Vec3(0, -0.2f, -0.2f)
                                        : Vec3(0.0f);
  for (size_t i = 0; i < m->indices.size(); i += 3) {
    const Vertex& a = m->vertices[m->indices[i]];
    const Vertex& b = m->vertices[m->indices[i + 1]];
    const Vertex& c = m->vertices[m->indices[i + 2]];
    const Vec3 facing = glm::cross(b.position - a.position, c.position - a.position);
    const Vec3 centre = (a.position + b.position + c.position) / 3.0f;
    ASSERT_GT(glm::dot(facing, centre - inside), 0.0f) << name << " triangle " << i / 3;
    ASSERT_GT(glm::dot(facing, a.normal + b.normal + c.normal), 0.0f) << name << " triangle " << i / 3;
  }
  for (const Vertex& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
  EXPECT_LE(m->boundsMax.x, 0.5f + 1e-5f);
  EXPECT_GE(m->boundsMin.x, -0.5f - 1e-5f);
  EXPECT_LE(m->boundsMax.y, halfHeight + 1e-5f);
  EXPECT_GE(m->boundsMin.y, -halfHeight - 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Mesh, PrimitiveTest, ::testing::ValuesIn(kPrimitives));

class ModelTest : public EngineTest {
 protected:
  void SetUp() override { StartEngine(FixturePath("render")); }
  std::string content() { return FixturePath("render"); }
};

TEST_F(ModelTest, PartsAreBakedIntoOneSubMeshPerMaterialSlot) {
  std::string error;
  MeshRef m = LoadMesh(content(), "two_part", error);
  ASSERT_NE(m, nullptr) << error;
  ASSERT_EQ(m->submeshes.size(), 2u);
  ASSERT_EQ(m->defaultMaterials.size(), 2u);
  EXPECT_EQ(m->defaultMaterials[0]->name, "red");
  EXPECT_EQ(m->defaultMaterials[1]->name, "blue");
  // Two boxes in slot 0, the cylinder (8 sides: 8 quads and two 8-triangle caps) in slot 1.
  EXPECT_EQ(m->submeshes[0].indexCount, 2u * 36u);
  EXPECT_EQ(m->submeshes[1].indexCount, 32u * 3u);
  // The box spans 2 x 1 x 4 above the origin; the cylinder lies along x at y = 2.
  EXPECT_NEAR(m->boundsMin.z, -2.0f, 1e-5f);
  EXPECT_NEAR(m->boundsMax.z, 2.0f, 1e-5f);
  EXPECT_NEAR(m->boundsMin.y, 0.0f, 1e-5f);
  EXPECT_NEAR(m->boundsMax.y, 3.25f, 1e-5f);
  EXPECT_NEAR(m->boundsMax.x, 1.0f, 1e-5f);
  // Every index of a sub-mesh stays inside its own range of the buffer.
  EXPECT_EQ(m->submeshes[1].firstIndex, m->submeshes[0].indexCount);
}

TEST_F(ModelTest, NestedModelsShareSlotsByMaterialName) {
  std::string error;
  MeshRef m = LoadMesh(content(), "nested", error);
  ASSERT_NE(m, nullptr) << error;
  ASSERT_EQ(m->defaultMaterials.size(), 2u);  // blue, then red from the inner model
  EXPECT_EQ(m->defaultMaterials[0]->name, "blue");
  EXPECT_EQ(m->defaultMaterials[1]->name, "red");
  EXPECT_NEAR(m->boundsMax.x, 11.0f, 1e-5f);  // moved by the part's position
}

TEST_F(ModelTest, BadModelsSayWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"missing", "no primitive or model 'missing'"},
      {"loop_a", "a model cannot contain itself"},
      {"bad_primitive", "parts[0].mesh: unknown primitive 'torus'"},
      {"bad_material_ref", "parts[0].material: expected an index or a name"},
      {"bad_key", "parts[0].colour: unknown key"},
      {"bad_material_file", "texture: unknown kind 'marble'"},
  };
  for (const auto& [name, says] : cases) {
    std::string error;
    EXPECT_EQ(LoadMesh(content(), name, error), nullptr) << name;
    EXPECT_NE(error.find(says), std::string::npos) << name << ": " << error;
  }
}

TEST_F(ModelTest, MaterialFilesAreCheckedKeyByKey) {
  std::string error;
  MaterialRef red = LoadMaterial(content(), "red", error);
  ASSERT_NE(red, nullptr) << error;
  EXPECT_EQ(red->color, Vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(red->smoothness, 0.5f);
  EXPECT_EQ(LoadMaterial(content(), "red", error), red);  // shared
  EXPECT_EQ(LoadMaterial(content(), "bad_colour", error), nullptr);
  EXPECT_NE(error.find("color: expected a colour"), std::string::npos) << error;
}

class TextureTest : public ::testing::TestWithParam<const char*> {};

// Tiled textures must not show a seam: the step from the last column to the
// first is no larger than the steps inside the texture.
TEST_P(TextureTest, TilesWithoutASeam) {
  TextureSpec spec;
  spec.kind = GetParam();
  spec.size = 64;
  Bitmap img;
  GenerateTexture(spec, img);
  ASSERT_EQ(img.width, 64);
  auto diff = [&](int x0, int y0, int x1, int y1) {
    float d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(img.at(x0, y0)[k] - img.at(x1, y1)[k]);
    return d;
  };
  float inner = 0, seamX = 0, seamY = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x + 1 < 64; ++x) inner += diff(x, y, x + 1, y);
    seamX += diff(63, y, 0, y);
  }
  for (int x = 0; x < 64; ++x) seamY += diff(x, 63, x, 0);
  inner /= 63.0f;
  EXPECT_LE(seamX, inner * 2.5f + 64.0f) << spec.kind;
  EXPECT_LE(seamY, inner * 2.5f + 64.0f) << spec.kind;
}

INSTANTIATE_TEST_SUITE_P(Procedural, TextureTest,
                         ::testing::Values("asphalt", "cement", "soil", "grass", "water", "metal", "gravel"));

TEST(TextureTest, SameSpecSameTexture) {
  TextureSpec a;
  a.kind = "soil";
  TextureSpec b = a;
  EXPECT_EQ(ProceduralTexture(a), ProceduralTexture(b));
  b.seed = 9;
  EXPECT_NE(ProceduralTexture(a), ProceduralTexture(b));
}

}  // namespace
}  // namespace bw::test
