/*
 * Keeps the list of live renderers, decides which material each slot draws with, and picks the
 * mesh a MeshDrawer shows. A slot's material is looked for in the renderer's own list, then in the
 * mesh's defaults, then in the default material. material() swaps a shared slot for a private copy
 * and instanced_ records which slots hold one, so that vector must cover every slot of `materials`
 * before it is indexed. Mesh names become meshes through the field codec as scenes load.
 */
#include "platform/render/renderer.h"

#include "platform/core/field_codec.h"
#include "platform/core/hooks.h"
#include "platform/render/render_state.h"

namespace bw {

BW_REGISTER_COMPONENT(Renderer)
BW_REGISTER_COMPONENT(MeshShape)
BW_REGISTER_COMPONENT(MeshDrawer)

void FieldCodec<MeshRef>::Read(const Json& j, MeshRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) throw FieldError{"expected a primitive or model name, found " + std::string(j.type_name())};
  std::string error;
  v = LoadMesh(ContentDirOf(ctx), j.get<std::string>(), error);
  if (!v) throw FieldError{error};
}

Json FieldCodec<MeshRef>::Write(const MeshRef& v) { return v ? Json(v->name) : Json(nullptr); }

namespace {

std::vector<Renderer*>& LiveList() { return TheRenderState().renderers; }

// Animation clips scroll textures through this.
bool SetRendererTextureOffset(SceneObject& object, int materialIndex, Vec2 offset) {
  auto* r = object.FindComponent<Renderer>();
  // The bounds are checked first because material() grows the list for an index past its end,
  // which would add a slot that nothing draws.
  if (!r || materialIndex < 0 || materialIndex >= r->materialCount()) return false;
  r->material(materialIndex)->offset = offset;
  return true;
}

[[maybe_unused]] const bool kOffsetSetterInstalled = (SetUvOffsetSetter(SetRendererTextureOffset), true);

}  // namespace

void Renderer::Describe(TypeBuilder<Renderer>& r) {
  r.field("materials", &Renderer::materials);
  r.field("castShadows", &Renderer::castShadows);
  r.field("receiveShadows", &Renderer::receiveShadows);
}

const std::vector<Renderer*>& Renderer::Live() { return LiveList(); }

void Renderer::OnActivate() {
  liveIndex_ = static_cast<int>(LiveList().size());
  LiveList().push_back(this);
}

void Renderer::OnDeactivate() {
  auto& live = LiveList();
  if (liveIndex_ < 0 || liveIndex_ >= static_cast<int>(live.size()) || live[liveIndex_] != this) return;
  // The last renderer fills the gap, so nothing has to shift: removing A from [A, B, C] leaves [C,
  // B], with C's index now 0. Our own index is cleared last, because when this renderer is itself
  // the last entry the next line writes to it again.
  live[liveIndex_] = live.back();
  live[liveIndex_]->liveIndex_ = liveIndex_;
  live.pop_back();
  liveIndex_ = -1;
}

const Material& Renderer::baseMaterial(int index) {
  if (index >= 0 && index < static_cast<int>(materials.size()) && materials[index]) return *materials[index];
  const MeshRef& mesh = drawMesh();
  if (mesh && index >= 0 && index < static_cast<int>(mesh->defaultMaterials.size()) && mesh->defaultMaterials[index])
    return *mesh->defaultMaterials[index];
  return *DefaultMaterial();
}

int Renderer::materialCount() {
  const MeshRef& mesh = drawMesh();
  const int sub = mesh ? static_cast<int>(mesh->submeshes.size()) : 0;
  // At least 1, even with neither mesh nor materials; 3 sub-meshes and 1 material give 3.
  return std::max(std::max(sub, 1), static_cast<int>(materials.size()));
}

Material* Renderer::material(int index) {
  if (index < 0) return nullptr;
  const size_t i = static_cast<size_t>(index);
  if (materials.size() <= i) materials.resize(i + 1);
  if (instanced_.size() < materials.size()) instanced_.resize(materials.size(), false);
  if (!instanced_[i]) {
    // Copies what the slot draws now, a mesh default included, so the look stays the same until
    // the caller edits it.
    materials[i] = std::make_shared<Material>(baseMaterial(index));
    instanced_[i] = true;
  }
  return materials[i].get();
}

void Renderer::setBaseMaterial(int index, MaterialRef m) {
  if (index < 0) return;
  const size_t i = static_cast<size_t>(index);
  if (materials.size() <= i) materials.resize(i + 1);
  if (instanced_.size() < materials.size()) instanced_.resize(materials.size(), false);
  materials[i] = std::move(m);
  // Clearing the flag makes the next material() call copy the new material instead of editing the
  // shared one.
  instanced_[i] = false;
}

void MeshShape::Describe(TypeBuilder<MeshShape>& r) {
  r.field("mesh", &MeshShape::mesh);
  r.field("farMesh", &MeshShape::farMesh);
  r.field("farDistance", &MeshShape::farDistance);
}

void MeshDrawer::Describe(TypeBuilder<MeshDrawer>& r) { r.base<Renderer>(); }

MeshShape* MeshDrawer::shape() {
  MeshShape* f = filter_.get();
  if (!f) {
    f = FindComponent<MeshShape>();
    // Remembers the shape to save the search next time; while none is found, each call searches
    // again.
    filter_.reset(f);
  }
  return f;
}

const MeshRef& MeshDrawer::drawMesh() {
  static const MeshRef none;
  MeshShape* f = shape();
  return f ? f->mesh : none;
}

const MeshRef& MeshDrawer::drawTile(int tile, const Vec3& eye) {
  (void)tile;
  MeshShape* f = shape();
  if (!f || !f->farMesh || f->farDistance <= 0.0f) return drawMesh();
  const Mat4 m = drawMatrix();
  const float scale = glm::length(Vec3(m[1]));
  const float far = f->farDistance * scale;
  const Vec3 away = Vec3(m[3]) - eye;
  // Squared lengths avoid a square root: farDistance 70 at scale 2 gives 140, so the far mesh
  // starts beyond a squared distance of 19600.
  return glm::dot(away, away) > far * far ? f->farMesh : f->mesh;
}

}  // namespace bw
