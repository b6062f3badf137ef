/*
 * Decides whether a frame can be skipped because it would repeat the last one drawn. SceneDigest
 * folds the size, camera, lighting and live renderers into one number, while the UI is compared in
 * full against a stored copy. Repeats joins the two checks and stores the new state whenever it
 * answers false, so the caller must then really draw.
 */
#include "platform/render/still_screen.h"

#include <cstring>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace bw {
namespace {

// FNV-1a over the bytes of plain values.
class Digest {
 public:
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // Each byte is mixed into the running hash, so the order of the Add calls matters as well as
    // the values.
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 1099511628211ull;
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 1469598103934665603ull;
};

void AddTexture(Digest& d, const Texture* t) {
  d.Add(t ? t->id() : 0u);
  d.Add(t ? t->version() : 0u);
}

void AddMaterial(Digest& d, const Material& m) {
  d.Add(m.id());
  d.Add(m.color);
  d.Add(m.tiling);
  d.Add(m.offset);
  d.Add(m.emission);
  d.Add(m.smoothness);
  d.Add(m.metallic);
  d.Add(m.detailTiling);
  d.Add(m.variationSize);
  d.Add(m.transparent);
  d.Add(m.doubleSided);
  d.Add(m.unlit);
  AddTexture(d, m.mainTexture.get());
}

void AddLighting(Digest& d) {
  const SceneLighting& s = SceneLighting::current();
  for (const Vec4& c : {s.ambientSky, s.ambientGround, s.skyTop, s.skyHorizon, s.skyGround, s.fogColor}) d.Add(c);
  for (float f : {s.ambientIntensity, s.sunSize, s.fogStart, s.fogEnd, s.shadowDistance}) d.Add(f);
  d.Add(s.fog);
  if (const Light* sun = Light::sun()) {
    d.Add(sun->sceneObject()->forward());
    d.Add(sun->color);
    d.Add(sun->intensity);
    d.Add(sun->shadows);
    d.Add(sun->shadowStrength);
  }
}

void AddRenderer(Digest& d, Renderer& r) {
  d.Add(&r);
  d.Add(r.drawMatrix());
  d.Add(r.castShadows);
  d.Add(r.receiveShadows);
  // Asked for before the version is read, because drawMesh may rebuild the mesh first, as
  // Terrain's does.
  const MeshRef& mesh = r.drawMesh();
  d.Add(mesh.get());
  if (!mesh) return;
  d.Add(mesh->version());
  for (size_t s = 0; s < mesh->submeshes.size(); ++s) AddMaterial(d, r.baseMaterial(static_cast<int>(s)));
}

}  // namespace

uint64_t SceneDigest(int width, int height) {
  Digest d;
  d.Add(width);
  d.Add(height);
  if (const Camera* cam = Camera::main()) {
    d.Add(cam->viewProjection());
    d.Add(cam->sceneObject()->position());
  }
  AddLighting(d);
  // The live list changes order when a renderer leaves it, which can alter the digest; that costs
  // one extra redraw at most.
  for (Renderer* r : Renderer::Live()) AddRenderer(d, *r);
  return d.value();
}

bool StillScreen::SameUi(const UiDrawList& ui) const {
  if (ui.vertices.size() != vertices_.size() || ui.batches.size() != batches_.size()) return false;
  // The sizes are known to match here, so memcmp stays inside both arrays.
  if (!ui.vertices.empty() &&
      std::memcmp(ui.vertices.data(), vertices_.data(), ui.vertices.size() * sizeof(UiVertex)) != 0)
    return false;
  for (size_t i = 0; i < batches_.size(); ++i) {
    const UiBatch &a = ui.batches[i], &b = batches_[i];
    if (a.texture != b.texture || !(a.clip == b.clip) || a.first != b.first || a.count != b.count) return false;
    if (a.texture && a.texture->version() != textureVersions_[i]) return false;
  }
  return true;
}

void StillScreen::Remember(uint64_t scene, const UiDrawList& ui, double now) {
  valid_ = true;
  scene_ = scene;
  drawnAt_ = now;
  vertices_.assign(ui.vertices.begin(), ui.vertices.end());
  batches_.assign(ui.batches.begin(), ui.batches.end());
  // Versions are stored apart from the batches: read through the same texture later, a version
  // would only be compared with itself.
  textureVersions_.resize(batches_.size());
  for (size_t i = 0; i < batches_.size(); ++i)
    textureVersions_[i] = batches_[i].texture ? batches_[i].texture->version() : 0u;
}

bool StillScreen::Repeats(uint64_t scene, const UiDrawList& ui, double now) {
  // drawnAt_ moves only when a frame is drawn, not when one is skipped: drawn at 0.0, a still
  // screen repeats at 0.5 and is drawn again at 1.0.
  if (valid_ && scene == scene_ && now - drawnAt_ < kRedrawSeconds && SameUi(ui)) return true;
  Remember(scene, ui, now);
  return false;
}

}  // namespace bw
