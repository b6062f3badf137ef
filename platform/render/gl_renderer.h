#pragma once
// The OpenGL renderer: draws the scene (sky, shadowed and fogged lit
// meshes, instanced by mesh and material) and the UI into an off-screen
// multisampled target, then resolves it for the window or a screenshot.
// Needs a current GL 3.3 core (or GLES 3) context for its whole life.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl.h"
#include "platform/render/bitmap.h"

namespace bw {

class Mesh;
class Material;
class Texture;
class Renderer;
struct UiDrawList;

// How finely frames are drawn; chosen once, when the renderer starts.
struct RenderQuality {
  int msaaSamples = -1;     // -1: 4 on a graphics card, none on a software rasteriser
  int anisotropy = -1;      // the most texture samples along a grazing view (1: off;
                            // -1: 8 on a graphics card, off on a software rasteriser)
  std::string shadows;      // shadow-map detail, see ShadowMapSize
};

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int renderers = 0;  // visible in the main pass
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  bool Init(const RenderQuality& quality, std::string& error);
  // Draws a frame of `width` x `height` pixels.
  void Render(int width, int height, const UiDrawList* ui);
  // Copies the last frame to framebuffer 0 (the window).
  void Present(int windowWidth, int windowHeight);
  // The last frame, top row first.
  bool ReadPixels(Bitmap& out);
  const RenderStats& stats() const { return stats_; }
  // True on a software rasteriser (Mesa's llvmpipe or softpipe), where every
  // pixel and every sample is paid for on the CPU.
  bool softwareGl() const { return softwareGl_; }
  int samples() const { return samples_; }
  int shadowMapSize() const { return shadowSize_; }
  // World to the sun's shadow-map clip space, as fitted for the last frame.
  const Mat4& sunShadowView() const { return sunShadowView_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    std::weak_ptr<const Mesh> owner;
  };
  struct GpuTexture {
    GLuint tex = 0;
    uint32_t version = 0;
  };
  struct DrawItem {
    uint64_t key;
    const Mesh* mesh;
    const Material* material;
    GpuMesh* gpu;
    uint32_t submesh;
    uint32_t matrix;  // index into matrices_
    float depth;      // for sorting transparent things
    bool twoSided;
    bool receiveShadows;
  };
  struct Program {
    GLuint id = 0;
    GLint Loc(const char* name) const;
  };

  bool BuildPrograms(std::string& error);
  void EnsureTargets(int width, int height);
  void EnsureShadowMap(int size);
  void Collect(const Mat4& viewProj, const Vec3& eye, const Mat4& lightViewProj, bool shadows);
  void AddItems(Renderer& r, const std::shared_ptr<const Mesh>& mesh, uint32_t matrix, float depth, bool seen, bool casts);
  void UploadInstances();
  void DrawShadows(const Mat4& lightViewProj);
  void DrawSky(const Mat4& invViewProj, const Vec3& sunDir);
  void DrawItems(std::vector<DrawItem>& items, bool transparent);
  void DrawUi(int width, int height, const UiDrawList& ui);
  void BindInstances(uint32_t first);
  GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
  GLuint TextureFor(const Texture* texture);
  void Sweep();

  Program lit_, depth_, sky_, ui_;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint resolveFbo_ = 0, resolveColor_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  GLuint instanceVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, emptyVao_ = 0;
  GLuint whiteTex_ = 0;
  int width_ = 0, height_ = 0, samples_ = 4;
  int shadowSize_ = 0;
  int shadowTaps_ = 12;  // filter taps per shadow lookup
  std::string shadowDetail_;
  bool softwareGl_ = false;
  float anisotropy_ = 1.0f;  // for repeating textures, where the driver offers it
  size_t instanceCapacity_ = 0, uiCapacity_ = 0;
  bool haveFrame_ = false;

  std::unordered_map<uint32_t, GpuMesh> meshes_;
  std::unordered_map<uint32_t, GpuTexture> textures_;
  std::vector<DrawItem> opaque_, transparent_, casters_;
  std::vector<Mat4> matrices_;
  std::vector<Mat4> instanceData_;
  uint32_t frame_ = 0;
  RenderStats stats_;
  Mat4 sunShadowView_{1.0f};
};

}  // namespace bw
