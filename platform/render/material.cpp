/*
 * Reads materials from JSON, hands out shared ones by name and writes them back as JSON. A field
 * holding a string goes through LoadMaterial, which reads a file under the content folder once and
 * caches the result; a field holding an object becomes a material of its own. Both routes parse
 * with ReadMaterial, whose helpers report problems by returning false and filling `error`, and the
 * field codec turns that into a FieldError. The cache and the id counter live in the shared render
 * state; a lock guards the cache.
 */
#include "platform/render/material.h"

#include <map>
#include <mutex>

#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/outside_file.h"
#include "platform/render/render_state.h"

namespace bw {
namespace {

// Tries the hex form first, then an array of three or four numbers. Parse errors thrown on the way
// are caught here, so a bad colour of either form ends in the one message below, which names the
// key.
bool ReadColour(const nlohmann::json& j, Vec4& out, std::string& error, const char* key) {
  try {
    if (detail::ReadHexColour(j, out)) return true;
    // Starting at 1 makes a missing alpha opaque: [1, 0.5, 0] gives (1, 0.5, 0, 1).
    float v[4] = {1, 1, 1, 1};
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      for (size_t i = 0; i < j.size(); ++i) {
        if (!IsFloatValue(j[i])) throw FieldError{"expected numbers"};
        v[i] = j[i].get<float>();
      }
      out = Vec4(v[0], v[1], v[2], v[3]);
      return true;
    }
  } catch (const FieldError&) {
  }
  error = std::string(key) + ": expected a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])";
  return false;
}

bool ReadVec2(const nlohmann::json& j, Vec2& out, std::string& error, const char* key) {
  if (j.is_array() && j.size() == 2 && IsFloatValue(j[0]) && IsFloatValue(j[1])) {
    out = Vec2(j[0].get<float>(), j[1].get<float>());
    return true;
  }
  error = std::string(key) + ": expected [x, y]";
  return false;
}

// A plain string is short for an object with only `kind`. Keys that are absent keep the value
// `spec` came with.
bool ReadTextureSpec(const nlohmann::json& j, TextureSpec& spec, std::string& error) {
  if (j.is_string()) {
    spec.kind = j.get<std::string>();
  } else if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const nlohmann::json& v = it.value();
      if (k == "kind" && v.is_string()) spec.kind = v.get<std::string>();
      else if (k == "size" && v.is_number_integer() && v.get<int>() >= 4 && v.get<int>() <= 2048) spec.size = v.get<int>();
      else if (k == "seed" && v.is_number_unsigned()) spec.seed = v.get<uint32_t>();
      else if (k == "scale" && IsFloatValue(v) && v.get<float>() > 0) spec.scale = v.get<float>();
      else if (k == "color") {
        if (!ReadColour(v, spec.color, error, "texture.color")) return false;
      } else if (k == "color2") {
        if (!ReadColour(v, spec.color2, error, "texture.color2")) return false;
      } else {
        // Values of the wrong type or out of range end up here as well, since each test above
        // covers key and value together: a `size` of 2 is refused, 4 is accepted.
        error = "texture." + k + ": unknown key or bad value";
        return false;
      }
    }
  } else {
    error = "texture: expected a kind name or an object";
    return false;
  }
  // Checked after both forms, so an object that gives no `kind` is judged by the one already in
  // `spec`.
  if (!IsProceduralKind(spec.kind)) {
    error = "texture: unknown kind '" + spec.kind + "' (one of " + ProceduralKinds() + ")";
    return false;
  }
  return true;
}

}  // namespace

Material::Material() : id_(TheRenderState().nextMaterialId++) {}
// Written out by hand because a copy needs a fresh id, so that two materials never share one. A
// new setting must be added both here and in operator=, or copies will silently lose it.
Material::Material(const Material& other)
    : name(other.name),
      color(other.color),
      mainTexture(other.mainTexture),
      tiling(other.tiling),
      offset(other.offset),
      smoothness(other.smoothness),
      metallic(other.metallic),
      emission(other.emission),
      transparent(other.transparent),
      doubleSided(other.doubleSided),
      unlit(other.unlit),
      detailTiling(other.detailTiling),
      variationSize(other.variationSize),
      id_(TheRenderState().nextMaterialId++) {}
Material& Material::operator=(const Material& other) {
  // Takes the other's settings; keeps its own identity.
  name = other.name;
  color = other.color;
  mainTexture = other.mainTexture;
  tiling = other.tiling;
  offset = other.offset;
  smoothness = other.smoothness;
  metallic = other.metallic;
  emission = other.emission;
  transparent = other.transparent;
  doubleSided = other.doubleSided;
  unlit = other.unlit;
  detailTiling = other.detailTiling;
  variationSize = other.variationSize;
  return *this;
}

// Applies the keys one by one on top of what `m` already holds; absent keys change nothing. It
// stops at the first bad key, leaving the earlier ones applied, so the callers here pass a fresh
// Material and drop it on failure.
bool ReadMaterial(const nlohmann::json& j, Material& m, std::string& error) {
  if (!j.is_object()) {
    error = "a material is a JSON object";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = it.value();
    auto boolean = [&](bool& out) {
      if (!v.is_boolean()) {
        error = k + ": expected bool";
        return false;
      }
      out = v.get<bool>();
      return true;
    };
    // Both ends of the range are allowed, and a value outside it is an error, not clamped:
    // smoothness 1 passes, 1.5 fails.
    auto number = [&](float& out, float lo, float hi) {
      if (!IsFloatValue(v) || v.get<float>() < lo || v.get<float>() > hi) {
        error = k + ": expected a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
      }
      out = v.get<float>();
      return true;
    };
    bool ok = true;
    if (k == "color") ok = ReadColour(v, m.color, error, "color");
    else if (k == "texture") {
      TextureSpec spec;
      ok = ReadTextureSpec(v, spec, error);
      if (ok) m.mainTexture = ProceduralTexture(spec);
    } else if (k == "tiling") ok = ReadVec2(v, m.tiling, error, "tiling");
    else if (k == "offset") ok = ReadVec2(v, m.offset, error, "offset");
    else if (k == "smoothness") ok = number(m.smoothness, 0, 1);
    else if (k == "metallic") ok = number(m.metallic, 0, 1);
    else if (k == "emission") {
      // The colour reader fills four channels; emission keeps three, so an alpha is accepted and
      // dropped.
      Vec4 e(0.0f);
      ok = ReadColour(v, e, error, "emission");
      m.emission = Vec3(e);
    } else if (k == "transparent") ok = boolean(m.transparent);
    else if (k == "doubleSided") ok = boolean(m.doubleSided);
    else if (k == "unlit") ok = boolean(m.unlit);
    else if (k == "detailTiling") ok = number(m.detailTiling, 0, 64);
    else if (k == "variationSize") ok = number(m.variationSize, 0, 10000);
    else if (k == "name" && v.is_string()) m.name = v.get<std::string>();
    else {
      error = k + ": unknown key";
      ok = false;
    }
    if (!ok) return false;
  }
  return true;
}

nlohmann::json WriteMaterial(const Material& m) {
  // Colours go out as four numbers, a form ReadColour takes back.
  auto colour = [](const Vec4& c) { return nlohmann::json::array({c.x, c.y, c.z, c.w}); };
  nlohmann::json j = {{"color", colour(m.color)},
                      {"tiling", {m.tiling.x, m.tiling.y}},
                      {"offset", {m.offset.x, m.offset.y}},
                      {"smoothness", m.smoothness},
                      {"metallic", m.metallic}};
  if (m.mainTexture) j["texture"] = m.mainTexture->name();
  // The entries from here on are written only when on or above zero, which keeps the JSON short.
  if (m.transparent) j["transparent"] = true;
  if (m.unlit) j["unlit"] = true;
  if (m.detailTiling > 0) j["detailTiling"] = m.detailTiling;
  if (m.variationSize > 0) j["variationSize"] = m.variationSize;
  return j;
}

// Everyone who asks for the same name under the same folder gets the same Material, so a change
// made through one reference shows for all. Returns null with `error` set on failure.
MaterialRef LoadMaterial(const std::string& contentDir, const std::string& name, std::string& error) {
  RenderState& state = TheRenderState();
  auto& cache = state.materials;
  // Tested before the name becomes part of a path, so a name leading out of the folder never
  // reaches the disk.
  if (!StaysInContent(name)) {
    error = "material '" + name + "' is outside the content folder";
    return nullptr;
  }
  const std::string file = contentDir + "/materials/" + name + ".json";
  // Held through reading and parsing, so two threads asking for one new material cannot both load
  // it and end up with different objects.
  std::lock_guard<std::mutex> lock(state.materialsLock);
  if (auto it = cache.find(file); it != cache.end()) return it->second;
  std::string text;
  bool missing = false;
  if (!ReadOutsideFile(file, FileKind::content, text, error, &missing)) {
    // Replaces the general read error with one that gives the material's name; other read failures
    // keep their own message.
    if (missing) error = "no material '" + name + "' (" + file + ")";
    return nullptr;
  }
  nlohmann::json doc;
  if (!ParseJson(text, file, doc, error)) return nullptr;
  auto m = std::make_shared<Material>();
  m->name = name;
  std::string why;
  if (!ReadMaterial(doc, *m, why)) {
    error = file + ": " + why;
    return nullptr;
  }
  // Only a material that parsed fully is cached, so a failed load is tried again on the next
  // request.
  cache[file] = m;
  return m;
}

// Made on the first call and kept for the rest of the run, so the returned reference stays valid.
const MaterialRef& DefaultMaterial() {
  static const MaterialRef m = [] {
    auto d = std::make_shared<Material>();
    d->name = "Default";
    d->color = Vec4(0.8f, 0.8f, 0.8f, 1.0f);
    return d;
  }();
  return m;
}

// Null clears the reference, a string names a shared material file, and anything else is parsed as
// an inline material that bypasses the cache.
void FieldCodec<MaterialRef>::Read(const Json& j, MaterialRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  std::string error;
  if (j.is_string()) {
    v = LoadMaterial(ContentDirOf(ctx), j.get<std::string>(), error);
    if (!v) throw FieldError{error};
    return;
  }
  auto m = std::make_shared<Material>();
  // Write looks for this name to know that it must put out the settings, as there is no file to
  // refer to.
  m->name = "inline";
  if (!ReadMaterial(j, *m, error)) throw FieldError{error};
  v = m;
}

Json FieldCodec<MaterialRef>::Write(const MaterialRef& v) {
  if (!v) return nullptr;
  return v->name.empty() || v->name == "inline" ? WriteMaterial(*v) : Json(v->name);
}

// Drops trailing slashes because LoadMaterial adds its own and uses the path as cache key: "data/"
// becomes "data". A lone "/" is kept.
std::string ContentDirOf(LoadContext& ctx) {
  std::string dir = ctx.ContentPath("");
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace bw
