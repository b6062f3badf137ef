#pragma once
// Materials: a base colour, an optional texture (procedural, see texture.h)
// with tiling and offset, and a few surface settings. Files live in
// content/materials/NAME.json:
//
//   { "color": "#f2b705", "texture": { "kind": "metal", "seed": 3, "size": 256 },
//     "tiling": [2, 2], "offset": [0, 0], "smoothness": 0.5, "metallic": 0.2,
//     "emission": "#000000", "transparent": false, "doubleSided": false,
//     "unlit": false, "detailTiling": 0, "variationSize": 0 }
//
// A scene field of type MaterialRef takes a material name ("asphalt") or an
// inline object of the same keys. Loaded materials are shared; renderers
// make their own instance the first time code changes one (see Renderer).
#include <atomic>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/core/field_codec_fwd.h"
#include "platform/render/texture.h"

namespace bw {

class Material {
 public:
  Material();
  Material(const Material& other);
  Material& operator=(const Material& other);

  std::string name;
  Vec4 color{1.0f};
  TextureRef mainTexture;  // null: plain colour
  Vec2 tiling{1.0f};
  Vec2 offset{0.0f};
  float smoothness = 0.15f;  // 0 matte .. 1 glossy
  float metallic = 0.0f;
  Vec3 emission{0.0f};
  bool transparent = false;  // blended by colour alpha, drawn after opaque things
  bool doubleSided = false;
  bool unlit = false;
  // Ground surfaces: a finer copy of the texture this many times denser
  // close to the camera (0: none), and broad patches about this many metres
  // across that hide the texture's repeats from afar (0: none).
  float detailTiling = 0.0f;
  float variationSize = 0.0f;

  // Unique per material object; copies get their own.
  uint32_t id() const { return id_; }

 private:
  uint32_t id_;
};

using MaterialRef = std::shared_ptr<Material>;

// Reads the keys above into `m`; false with `error` naming the key.
bool ReadMaterial(const nlohmann::json& j, Material& m, std::string& error);
nlohmann::json WriteMaterial(const Material& m);
// A shared material by name from content/materials; null with `error`.
MaterialRef LoadMaterial(const std::string& contentDir, const std::string& name, std::string& error);
// The plain white material used where none is given.
const MaterialRef& DefaultMaterial();

// The content folder a scene file is read from.
std::string ContentDirOf(LoadContext& ctx);

// Scene fields: a material name or an inline material object. Copies made by
// Clone share the material, like the original did.
template <>
struct FieldCodec<MaterialRef> : PlainCopy<MaterialRef> {
  static std::string TypeName() { return "material"; }
  static void Read(const Json& j, MaterialRef& v, LoadContext& ctx);
  static Json Write(const MaterialRef& v);
};

}  // namespace bw
