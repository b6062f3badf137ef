#pragma once
// Things drawn in the 3D scene. Renderer is the common base: its materials
// (one per sub-mesh of what it draws), shadow flags, and per-renderer
// material instances. MeshDrawer draws the mesh of the MeshShape on the
// same object:
//
//   { "type": "MeshShape", "mesh": "box" }            // or a model: "dumper_body"
//   { "type": "MeshDrawer", "materials": ["machine_yellow", null, "glass"] }
//
// A null or missing material slot uses the model's own material for that
// slot (see content/models), or a plain grey.
//
// Props repeated across the valley (trees) name a cheaper model for afar:
//
//   { "type": "MeshShape", "mesh": "tree", "farMesh": "tree_far", "farDistance": 70 }
//
// drawn instead of `mesh` beyond `farDistance` metres from the eye, that
// distance growing with the object's scale so the switch comes at one size on
// screen. The far model keeps the near one's material slots.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_codec_fwd.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace bw {

// Scene fields: a primitive name or a model name (content/models/NAME.json).
template <>
struct FieldCodec<MeshRef> : PlainCopy<MeshRef> {
  static std::string TypeName() { return "mesh"; }
  static void Read(const Json& j, MeshRef& v, LoadContext& ctx);
  static Json Write(const MeshRef& v);
};

class Renderer : public Component {
  BW_COMPONENT(Renderer)
 public:
  std::vector<MaterialRef> materials;
  bool castShadows = true;
  bool receiveShadows = true;
  // False: drawn only into the sun's shadow map, a caster the view never shows.
  bool drawnInView = true;

  // What is drawn, with which object-to-world matrix.
  virtual const MeshRef& drawMesh() = 0;
  virtual Mat4 drawMatrix() const { return sceneObject()->localToWorld(); }
  virtual bool twoSided() const { return false; }
  // Large renderers (the ground) draw in tiles, each culled on its own and
  // in less detail far from `eye` (world space); others are one tile,
  // drawMesh. Tiles share drawMatrix and the material slots.
  virtual int drawTileCount() { return 1; }
  virtual const MeshRef& drawTile(int tile, const Vec3& eye) {
    (void)tile;
    (void)eye;
    return drawMesh();
  }

  // The material drawn on sub-mesh `index`, shared with others.
  const Material& baseMaterial(int index);
  // This renderer's own copy of material `index`, made on first use, so that
  // changing it leaves other renderers alone. Null for a negative index.
  Material* material(int index);
  // Slots that can be addressed: the larger of `materials` and the sub-meshes.
  int materialCount();
  // Replaces slot `index` with a shared material (drops this renderer's copy).
  void setBaseMaterial(int index, MaterialRef m);

  // Renderers that are enabled and active, in no particular order.
  static const std::vector<Renderer*>& Live();

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  std::vector<bool> instanced_;
  int liveIndex_ = -1;
};

class MeshShape : public Component {
  BW_COMPONENT(MeshShape)
 public:
  MeshRef mesh;
  MeshRef farMesh;           // null: `mesh` at every distance
  float farDistance = 0.0f;  // metres at scale 1
};

class MeshDrawer : public Renderer {
  BW_COMPONENT(MeshDrawer)
 public:
  const MeshRef& drawMesh() override;
  const MeshRef& drawTile(int tile, const Vec3& eye) override;

 private:
  MeshShape* shape();
  WeakRef<MeshShape> filter_;
};

}  // namespace bw
