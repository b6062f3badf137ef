/*
 * Turns the live renderers, the camera, the sun and an optional UI list into one frame, kept in a
 * single-sampled colour buffer until Present or ReadPixels takes it. Init has to succeed before
 * the first Render. Within a frame, Collect fills and sorts three item lists, UploadInstances lays
 * out their matrices in that order, and the passes then run as shadows, opaque, sky, transparent,
 * UI and resolve. The passes share GL state such as the bound program, texture units 0 and 1, the
 * depth mask and culling, so moving one means checking what its neighbours set and leave. GPU
 * copies of meshes and textures are cached by id and uploaded again when the version changes.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/lighting.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/sun_shadow.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw.h"

// Anisotropic filtering: core in GL 4.6, an extension (same numbers) before
// that and on GLES.
#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif

namespace bw {
namespace {

// Asks for the extensions one by one, since a core profile has no single extension string to
// search. The whole name must match, so a longer name with the same beginning does not count.
bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const GLubyte* ext = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    if (ext && std::strcmp(reinterpret_cast<const char*>(ext), name) == 0) return true;
  }
  return false;
}

// Returns 0 on failure and puts the driver's log in `error`, cut to what fits in the 2048-byte
// buffer. On success the caller owns the shader.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a program the caller must delete, or 0 with `error` set. A failure part way deletes
// whatever was created before it.
GLuint Link(const std::string& vs, const std::string& fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, gl::ShaderSource(vs.c_str()), error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, gl::ShaderSource(fs.c_str()), error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // A shader attached to a program is merely marked by this call and lives until the program goes,
  // so nothing else has to keep track of the two stages.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader program does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

Vec3 Rgb(const Vec4& c) { return Vec3(c); }

// A null name, which glGetString gives on an error, counts as a graphics card.
bool IsSoftwareRasteriser(const char* name) {
  return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe"));
}

// Casters this far towards the sun from the view still shade it (hills, tall machines).
constexpr float kCasterReach = 150.0f;

// Marks a renderer whose matrix has not been stored yet; see Collect.
constexpr uint32_t kNoMatrix = ~0u;

// Sort key with the costliest state change on top: material in bits 40-63, mesh in 16-39, submesh
// in 8-15, then two-sided (2) and receives shadows (1). Material 3, mesh 5, submesh 1 with both
// flags gives 0x30000050103. Ids are cut to 24 bits and the submesh to 8, so two different things
// can share a key; that costs batching but not correctness, because the draw loops compare the
// real fields before merging.
uint64_t OpaqueKey(const Material& m, const Mesh& mesh, uint32_t submesh, bool twoSided, bool shadows) {
  return (static_cast<uint64_t>(m.id() & 0xffffff) << 40) | (static_cast<uint64_t>(mesh.id() & 0xffffff) << 16) |
         (static_cast<uint64_t>(submesh & 0xff) << 8) | (twoSided ? 2u : 0u) | (shadows ? 1u : 0u);
}

}  // namespace

// Asks the driver on each call. A name the linked program does not use gives -1, which the
// glUniform calls silently ignore, so a misspelt name shows no error.
GLint GlRenderer::Program::Loc(const char* name) const { return glGetUniformLocation(id, name); }

GlRenderer::GlRenderer() = default;

// The GL delete calls skip name 0, so this also works after an Init that stopped half way. The
// context must still be current.
GlRenderer::~GlRenderer() {
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
  for (Program* p : {&lit_, &depth_, &sky_, &ui_})
    if (p->id) glDeleteProgram(p->id);
  const GLuint fbos[] = {msaaFbo_, resolveFbo_, shadowFbo_};
  glDeleteFramebuffers(3, fbos);
  const GLuint rbs[] = {msaaColor_, msaaDepth_, resolveColor_};
  glDeleteRenderbuffers(3, rbs);
  const GLuint texs[] = {shadowTex_, whiteTex_};
  glDeleteTextures(2, texs);
  const GLuint bufs[] = {instanceVbo_, uiVbo_};
  glDeleteBuffers(2, bufs);
  const GLuint vaos[] = {uiVao_, emptyVao_};
  glDeleteVertexArrays(2, vaos);
}

// The lit and depth vertex stages get the same instance attribute text in front, so one set of
// matrix attributes feeds both. The tap count is compiled into the lit shader and cannot change
// afterwards.
bool GlRenderer::BuildPrograms(std::string& error) {
  const std::string inst = shaders::kInstanceAttributes;
  const std::string taps = "#define SHADOW_TAPS " + std::to_string(shadowTaps_) + "\n";
  lit_.id = Link(inst + shaders::kLitVertex, taps + shaders::kLitFragment, error);
  if (!lit_.id) return false;
  depth_.id = Link(inst + shaders::kDepthVertex, shaders::kDepthFragment, error);
  if (!depth_.id) return false;
  sky_.id = Link(shaders::kSkyVertex, shaders::kSkyFragment, error);
  if (!sky_.id) return false;
  ui_.id = Link(shaders::kUiVertex, shaders::kUiFragment, error);
  if (!ui_.id) return false;
  // Sampler units are stored in the program, so setting them once is enough: unit 0 for the
  // surface or UI texture, unit 1 for the shadow map. glUniform acts on the program in use, hence
  // the switches.
  glUseProgram(lit_.id);
  glUniform1i(lit_.Loc("uTex"), 0);
  glUniform1i(lit_.Loc("uShadowMap"), 1);
  glUseProgram(ui_.id);
  glUniform1i(ui_.Loc("uTex"), 0);
  glUseProgram(0);
  return true;
}

bool GlRenderer::Init(const RenderQuality& quality, std::string& error) {
  softwareGl_ = IsSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A request of 0 or more is taken as it is, and a negative one picks the default. The clamp then
  // applies the driver's limit: 16 asked with a limit of 8 gives 8.
  const int samples = quality.msaaSamples >= 0 ? quality.msaaSamples : (softwareGl_ ? 0 : 4);
  samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
  // Four taps soften shadow edges nearly as well as twelve for a third of the cost.
  shadowTaps_ = softwareGl_ ? 4 : 12;
  shadowDetail_ = quality.shadows;
  const int anisotropy = quality.anisotropy >= 0 ? quality.anisotropy : (softwareGl_ ? 1 : 8);
  // Without either extension anisotropy_ stays at 1, which TextureFor reads as off.
  if (anisotropy > 1 && (HasExtension("GL_ARB_texture_filter_anisotropic") || HasExtension("GL_EXT_texture_filter_anisotropic"))) {
    GLfloat most = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    anisotropy_ = std::clamp(static_cast<float>(anisotropy), 1.0f, std::max(most, 1.0f));
  }
  // Has to come after shadowTaps_ is set, because the value is written into the shader source.
  if (!BuildPrograms(error)) return false;

  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &emptyVao_);

  // UI vertices.
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  // The vertex array remembers the buffer bound at each glVertexAttribPointer call. DrawUi can
  // later give uiVbo_ bigger storage without repeating this, as the buffer name stays the same.
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised bytes: 255 reaches the shader as 1.0 and 128 as about 0.5.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, mode)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, params)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, extra)));
  glBindVertexArray(0);

  // A white pixel stands in for a material without a texture.
  glGenTextures(1, &whiteTex_);
  glBindTexture(GL_TEXTURE_2D, whiteTex_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps. With a single level the texture would be
  // incomplete and would not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Sun shadow map: sized for the screen with the first frame.
  glGenTextures(1, &shadowTex_);
  // shadowSize_ is still 0, so this allocates the storage and leaves shadowTex_ bound, which the
  // parameter calls below rely on.
  EnsureShadowMap(512);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Lookups return the outcome of a comparison instead of a depth: a reference depth at or below
  // the stored one passes. With linear filtering the result can lie between 0 and 1.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // There is no colour attachment, so the draw and read buffers are set to none. Both settings are
  // kept in this framebuffer object and need no repeating in DrawShadows.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }
  return true;
}

// Gives the same texture name new storage, so its filter settings and its place in shadowFbo_
// survive a change of size. The old depths are lost. Leaves shadowTex_ bound to the active unit
// when it reallocates.
void GlRenderer::EnsureShadowMap(int size) {
  if (size == shadowSize_) return;
  shadowSize_ = size;
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
}

// Does nothing while the size is unchanged. On the first frame or a resize it picks a new shadow
// map size and reallocates the colour and depth storage, so Render must call it before it uses
// shadowSize_.
void GlRenderer::EnsureTargets(int width, int height) {
  if (width == width_ && height == height_ && msaaFbo_) return;
  EnsureShadowMap(ShadowMapSize(width, height, shadowDetail_, softwareGl_));
  width_ = width;
  height_ = height;
  // The names are created once; a resize only replaces the storage behind them.
  if (!msaaFbo_) {
    glGenFramebuffers(1, &msaaFbo_);
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
    glGenRenderbuffers(1, &resolveColor_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  // A sample count of 0 gives plain storage, which is what lets msaaDepth_ serve the
  // single-sampled target further down.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  // Without multisampling the frame is drawn straight into the resolved target.
  if (samples_ == 0)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The new storage has no defined contents, so Present and ReadPixels refuse until Render has
  // finished a frame.
  haveFrame_ = false;
}

// Creates the GPU copy at first use and uploads again when the mesh's version has moved on. The
// returned pointer stays good while the map grows, since unordered_map does not move its elements;
// erasing the entry in Sweep ends it.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh->id());
  if (it == meshes_.end()) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Attributes 3 to 6 are the four columns of the instance matrix, and divisor 1 advances them
    // per instance instead of per vertex. Their pointers are left to BindInstances, because they
    // differ from draw to draw.
    for (GLuint i = 3; i < 7; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    // A weak reference, so the cache does not keep the mesh alive and Sweep can tell when it has
    // gone.
    g.owner = mesh;
    it = meshes_.emplace(mesh->id(), g).first;
  }
  GpuMesh& g = it->second;
  if (g.version != mesh->version()) {
    g.version = mesh->version();
    // The element buffer binding belongs to the bound vertex array. Unbinding first keeps the
    // upload from putting this mesh's indices into another mesh's array.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
  }
  return &g;
}

// Returns a texture name that can be bound in all cases: no texture or an empty image gives the
// white pixel. An upload binds to the active unit, so callers select unit 0 first; with unit 1
// active it would displace the shadow map. Wrap and filter settings are read at upload, so a
// change to them shows once the version changes too.
GLuint GlRenderer::TextureFor(const Texture* texture) {
  if (!texture) return whiteTex_;
  GpuTexture& t = textures_[texture->id()];
  if (t.tex && t.version == texture->version()) return t.tex;
  const Bitmap& img = texture->image();
  // The version is not recorded here, so the texture is tried again at its next use and uploads
  // once it has pixels.
  if (img.empty()) return whiteTex_;
  if (!t.tex) glGenTextures(1, &t.tex);
  t.version = texture->version();
  glBindTexture(GL_TEXTURE_2D, t.tex);
  // Rows are packed without padding. A grey image 5 pixels wide has 5-byte rows, where the default
  // alignment of 4 would step 8 bytes and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool grey = img.channels == 1;
  glTexImage2D(GL_TEXTURE_2D, 0, grey ? GL_R8 : GL_RGBA8, img.width, img.height, 0, grey ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, img.pixels.data());
  const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (texture->mipmaps) {
    // Builds the smaller levels from level 0, so it has to follow the glTexImage2D call.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Ground seen at a grazing angle stays sharp instead of smearing.
    if (texture->repeat && anisotropy_ > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, anisotropy_);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return t.tex;
}

void GlRenderer::Sweep() {
  // Meshes made by code (lines, terrain) go away with their renderer.
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // Items hold GpuMesh pointers, so entries may be erased only between frames' item lists;
    // Render sweeps before Collect builds the new ones.
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

// Makes one item per non-empty submesh, whose index also picks the material slot. An item can go
// into a main list and into casters_ at once, while transparent materials cast no shadow. Items
// hold plain pointers to mesh and material, so both must outlive the frame's draws.
void GlRenderer::AddItems(Renderer& r, const MeshRef& mesh, uint32_t matrix, float depth, bool seen, bool casts) {
  GpuMesh* gpu = MeshFor(mesh);
  const uint32_t subs = static_cast<uint32_t>(mesh->submeshes.size());
  for (uint32_t s = 0; s < subs; ++s) {
    if (mesh->submeshes[s].indexCount == 0) continue;
    const Material& mat = r.baseMaterial(static_cast<int>(s));
    const bool twoSided = r.twoSided() || mat.doubleSided;
    DrawItem item{OpaqueKey(mat, *mesh, s, twoSided, r.receiveShadows), mesh.get(), &mat, gpu, s, matrix, depth,
                  twoSided, r.receiveShadows};
    if (seen) (mat.transparent ? transparent_ : opaque_).push_back(item);
    if (casts && !mat.transparent) casters_.push_back(item);
  }
}

// Tests a bounding sphere per tile against the camera and the light, and keeps what passes either.
// Something behind the camera can therefore still cast a shadow into the picture.
void GlRenderer::Collect(const Mat4& viewProj, const Vec3& eye, const Mat4& lightViewProj, bool shadows) {
  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  matrices_.clear();
  const Frustum view(viewProj), light(lightViewProj);
  int visible = 0;
  for (Renderer* r : Renderer::Live()) {
    const Mat4 m = r->drawMatrix();
    // The longest axis scales the sphere, so uneven scaling cannot make it too small. A 2x2x2 box
    // has a half diagonal of about 1.73; scaled by (1, 3, 1) its radius becomes about 5.2.
    const float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    const int tiles = r->drawTileCount();
    bool rendererSeen = false;
    uint32_t matrix = kNoMatrix;
    for (int t = 0; t < tiles; ++t) {
      const MeshRef& mesh = r->drawTile(t, eye);
      if (!mesh || mesh->indices.empty()) continue;
      const Vec3 centre = Vec3(m * Vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1.0f));
      const float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * scale;
      const bool seen = r->drawnInView && view.SeesSphere(centre, radius);
      const bool casts = shadows && r->castShadows && light.SeesSphere(centre, radius);
      if (!seen && !casts) continue;
      // Stored when the first tile passes, then shared by the renderer's other tiles. A renderer
      // that is culled entirely adds no matrix.
      if (matrix == kNoMatrix) {
        matrix = static_cast<uint32_t>(matrices_.size());
        matrices_.push_back(m);
      }
      rendererSeen = rendererSeen || seen;
      AddItems(*r, mesh, matrix, glm::length(centre - eye), seen, casts);
    }
    // Counts a renderer once however many tiles are seen. One that merely casts a shadow is left
    // out.
    if (rendererSeen) ++visible;
  }
  stats_.renderers = visible;
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
  // The mask drops the material bits: depth drawing does not use the material, so equal meshes can
  // share a draw even when their materials differ.
  std::sort(casters_.begin(), casters_.end(), [](const DrawItem& a, const DrawItem& b) {
    return (a.key & 0xffffffffffull) < (b.key & 0xffffffffffull);  // by mesh only
  });
  // Farthest first, by distance from the eye to the centre of the bounds, because blending needs
  // what lies behind to be drawn already.
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

// Copies matrices in draw order and changes the meaning of item.matrix, from an index into
// matrices_ to a slot in the instance buffer. It must run once per Collect, after the sorts and
// before any draw. Neighbours in a list then have consecutive slots, so a run of like items can be
// one instanced draw. With 3 opaque, 1 transparent and 3 casting items, the casters take slots 4
// to 6.
void GlRenderer::UploadInstances() {
  // One buffer for all instance matrices of the frame: main pass, then shadows.
  instanceData_.clear();
  for (auto* list : {&opaque_, &transparent_, &casters_})
    for (DrawItem& item : *list) {
      const uint32_t at = static_cast<uint32_t>(instanceData_.size());
      instanceData_.push_back(matrices_[item.matrix]);
      item.matrix = at;
    }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = instanceData_.size() * sizeof(Mat4);
  // Grows at least twofold so that a slowly growing scene does not reallocate each frame. From
  // room for 100 matrices (6400 bytes), a need for 110 (7040) gives 12800.
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

// Points the matrix attributes at slot `first`, which stands in for a base instance. The pointers
// are recorded in the bound vertex array, so the mesh's own must be bound before the call. For
// slot 3, column 2 starts at byte 3 * 64 + 2 * 16 = 224.
void GlRenderer::BindInstances(uint32_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(Mat4) + i * sizeof(Vec4)));
}

// Needs the slots from UploadInstances. It leaves the shadow framebuffer, its viewport and the
// depth program in place, and Render replaces all three before the main pass.
void GlRenderer::DrawShadows(const Mat4& lightViewProj) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Both sides of a surface write depth, so open or single-sided meshes cast shadows too.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light, more on slopes, so that lit surfaces do not shadow
  // themselves in stripes.
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(depth_.id);
  glUniformMatrix4fv(depth_.Loc("uViewProj"), 1, GL_FALSE, &lightViewProj[0][0]);
  size_t i = 0;
  while (i < casters_.size()) {
    const DrawItem& first = casters_[i];
    size_t j = i + 1;
    // Extends the run while mesh and submesh match and the slots follow on. Material and sidedness
    // are not compared, since this pass ignores them.
    while (j < casters_.size() && casters_[j].mesh == first.mesh && casters_[j].submesh == first.submesh &&
           casters_[j].matrix == casters_[j - 1].matrix + 1)
      ++j;
    const SubMesh& sub = first.mesh->submeshes[first.submesh];
    glBindVertexArray(first.gpu->vao);
    BindInstances(first.matrix);
    // The offset is in bytes at 4 per index: firstIndex 300 starts at byte 1200.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sub.firstIndex) * 4),
                            static_cast<GLsizei>(j - i));
    ++stats_.drawCalls;
    i = j;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlRenderer::DrawSky(const Mat4& invViewProj, const Vec3& sunDir) {
  const SceneLighting& rs = SceneLighting::current();
  glEnable(GL_DEPTH_TEST);
  // The depth buffer was cleared to the far value, which the sky matches exactly. A strict
  // less-than test would reject it everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(sky_.id);
  glUniformMatrix4fv(sky_.Loc("uInvViewProj"), 1, GL_FALSE, &invViewProj[0][0]);
  glUniform3fv(sky_.Loc("uSunDir"), 1, &sunDir[0]);
  const Light* sun = Light::sun();
  // The colour used when there is no sun is the same as in Render's lit pass; change both together
  // so that sky and surfaces agree.
  const Vec3 sunColor = sun ? Rgb(sun->color) * sun->intensity : Vec3(1.0f, 0.96f, 0.88f);
  glUniform3fv(sky_.Loc("uSunColor"), 1, &sunColor[0]);
  const Vec3 top = Rgb(rs.skyTop), horizon = Rgb(rs.skyHorizon), ground = Rgb(rs.skyGround);
  glUniform3fv(sky_.Loc("uTop"), 1, &top[0]);
  glUniform3fv(sky_.Loc("uHorizon"), 1, &horizon[0]);
  glUniform3fv(sky_.Loc("uGround"), 1, &ground[0]);
  // sunSize is the full width in degrees, so half of it is the angle from the centre: 2 degrees
  // gives cos(1 degree), about 0.99985.
  glUniform1f(sky_.Loc("uSunCos"), std::cos(glm::radians(rs.sunSize * 0.5f)));
  // The triangle takes no attributes, but a core profile still demands a bound vertex array for a
  // draw.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

// Expects lit_ to be in use with its per-frame uniforms set and the shadow map on unit 1. Items
// are drawn in list order and only neighbours merge, so the back-to-front order of transparent
// ones is kept. Culling is left as the last item had it.
void GlRenderer::DrawItems(std::vector<DrawItem>& items, bool transparent) {
  const GLint color = lit_.Loc("uColor"), tiling = lit_.Loc("uTiling"), offset = lit_.Loc("uOffset");
  const GLint smooth = lit_.Loc("uSmoothness"), metal = lit_.Loc("uMetallic"), unlit = lit_.Loc("uUnlit");
  const GLint emission = lit_.Loc("uEmission"), receive = lit_.Loc("uReceiveShadows");
  const GLint surface = lit_.Loc("uSurface");
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solid things hide transparent ones, but not written, so one
    // transparent surface does not block another.
    glDepthMask(GL_FALSE);
  }
  // These start at values no item can have, so the first item sets everything; later ones send
  // just what differs.
  const Material* bound = nullptr;
  int cull = -1, shadows = -1;
  size_t i = 0;
  while (i < items.size()) {
    const DrawItem& first = items[i];
    size_t j = i + 1;
    while (j < items.size() && items[j].mesh == first.mesh && items[j].submesh == first.submesh &&
           items[j].material == first.material && items[j].twoSided == first.twoSided &&
           items[j].receiveShadows == first.receiveShadows && items[j].matrix == items[j - 1].matrix + 1)
      ++j;
    const Material& m = *first.material;
    if (&m != bound) {
      bound = &m;
      glUniform4fv(color, 1, &m.color[0]);
      glUniform2fv(tiling, 1, &m.tiling[0]);
      glUniform2fv(offset, 1, &m.offset[0]);
      glUniform1f(smooth, m.smoothness);
      glUniform1f(metal, m.metallic);
      glUniform1i(unlit, m.unlit ? 1 : 0);
      glUniform3fv(emission, 1, &m.emission[0]);
      glUniform2f(surface, m.detailTiling, m.variationSize);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture.get()));
    }
    if (cull != (first.twoSided ? 0 : 1)) {
      cull = first.twoSided ? 0 : 1;
      if (cull) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
    }
    if (shadows != (first.receiveShadows ? 1 : 0)) {
      shadows = first.receiveShadows ? 1 : 0;
      glUniform1i(receive, shadows);
    }
    const SubMesh& sub = first.mesh->submeshes[first.submesh];
    glBindVertexArray(first.gpu->vao);
    BindInstances(first.matrix);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sub.firstIndex) * 4),
                            static_cast<GLsizei>(j - i));
    ++stats_.drawCalls;
    // A submesh of 36 indices drawn 40 times adds 12 * 40 = 480.
    stats_.triangles += static_cast<int>(sub.indexCount / 3 * (j - i));
    i = j;
  }
  if (transparent) {
    glDisable(GL_BLEND);
    // The mask also governs glClear, and DrawShadows clears before it sets the mask, so writes
    // must be on again when the frame ends.
    glDepthMask(GL_TRUE);
  }
}

void GlRenderer::DrawUi(int width, int height, const UiDrawList& ui) {
  if (ui.vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that the target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
  // where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(ui_.id);
  glUniform2f(ui_.Loc("uScreen"), static_cast<float>(width), static_cast<float>(height));
  const GLint clipLoc = ui_.Loc("uClip"), clipRadiusLoc = ui_.Loc("uClipRadius");
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const size_t bytes = ui.vertices.size() * sizeof(UiVertex);
  if (bytes > uiCapacity_) {
    uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ui.vertices.data());
  glActiveTexture(GL_TEXTURE0);
  // With the depth test off, list order is the stacking order: later batches cover earlier ones.
  for (const UiBatch& b : ui.batches) {
    if (!b.count) continue;
    if (b.clip.enabled) {
      glEnable(GL_SCISSOR_TEST);
      // Negative sizes are a GL error that would leave the previous rectangle in force, so they
      // become 0 and clip everything. GL counts y from the bottom of the target, and the clip is
      // passed on unchanged.
      glScissor(b.clip.x, b.clip.y, std::max(0, b.clip.width), std::max(0, b.clip.height));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // Rounded corners: the fragment stage fades what lies past them.
    glUniform4f(clipLoc, static_cast<float>(b.clip.x), static_cast<float>(b.clip.y), static_cast<float>(b.clip.width),
                static_cast<float>(b.clip.height));
    // Uniforms outlast a draw, so a batch without a clip sends 0 to clear the radius of an earlier
    // one.
    glUniform1f(clipRadiusLoc, b.clip.enabled ? b.clip.radius : 0.0f);
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++stats_.drawCalls;
  }
  // Clears and blits obey the scissor too. Left on, the last clip would cut off the resolve that
  // follows and the next frame's clear.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

// Both sizes must be positive, as the fallback projection divides by the height. The steps up to
// DrawShadows depend on each other in order: targets fix the shadow map size, the fit gives the
// light's view, Collect culls with it, and UploadInstances assigns the slots that are drawn.
void GlRenderer::Render(int width, int height, const UiDrawList* ui) {
  stats_ = {};
  EnsureTargets(width, height);
  if (++frame_ % 120 == 0) Sweep();

  // The view: the main camera, or a default look at the origin.
  Mat4 view, proj;
  Vec3 eye, forward;
  float nearPlane = 0.3f, farPlane = 1000.0f;
  if (const Camera* cam = Camera::main()) {
    view = cam->viewMatrix();
    proj = cam->projectionMatrix();
    eye = cam->sceneObject()->position();
    forward = cam->sceneObject()->forward();
    nearPlane = cam->nearClipPlane;
    farPlane = cam->farClipPlane;
  } else {
    eye = Vec3(0, 6, -14);
    forward = glm::normalize(-eye);
    // The inverse of a left-handed pose puts what lies ahead at positive z, while glm::perspective
    // looks along negative z, hence the flip. The origin, about 15.2 units ahead of this eye, ends
    // up at z = -15.2.
    view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) *
           glm::inverse(glm::translate(Mat4(1.0f), eye) * glm::mat4_cast(glm::quatLookAtLH(forward, Vec3(0, 1, 0))));
    proj = glm::perspective(glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height), nearPlane,
                            farPlane);
  }
  const Mat4 viewProj = proj * view;

  const SceneLighting& rs = SceneLighting::current();
  const Light* sun = Light::sun();
  // Points from the scene towards the sun, so the light's forward direction is negated.
  const Vec3 sunDir = sun ? -sun->sceneObject()->forward() : glm::normalize(Vec3(-0.4f, 0.8f, -0.45f));
  // True only if there is a sun, which is why the shadow strength below can be read without
  // another null check.
  const bool shadows = sun && sun->shadows;

  const SunShadowBox sunBox =
      FitSunShadow(viewProj, nearPlane, farPlane, rs.shadowDistance, sunDir, shadowSize_, kCasterReach);
  const Mat4& lightViewProj = sunBox.viewProj;
  const float texel = sunBox.texel;
  sunShadowView_ = lightViewProj;

  Collect(viewProj, eye, lightViewProj, shadows);
  UploadInstances();
  if (shadows) DrawShadows(lightViewProj);

  // Undoes the target and viewport that DrawShadows left. The depth mask has to be on for the
  // depth clear to take effect.
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ ? msaaFbo_ : resolveFbo_);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Front faces of meshes wind clockwise here. The sky and the UI run with culling off and the GL
  // default restored.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glUseProgram(lit_.id);
  // Maps clip space from -1..1 to the 0..1 of texture coordinates and stored depth: -1 * 0.5 + 0.5
  // = 0 and 1 * 0.5 + 0.5 = 1.
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  const Mat4 shadowMatrix = bias * lightViewProj;
  glUniformMatrix4fv(lit_.Loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniformMatrix4fv(lit_.Loc("uShadowMatrix"), 1, GL_FALSE, &shadowMatrix[0][0]);
  glUniform1f(lit_.Loc("uNormalBias"), texel * 1.5f);
  glUniform1f(lit_.Loc("uShadowTexel"), 1.0f / static_cast<float>(shadowSize_));
  // With shadows off the map was not drawn this frame and may hold old depths, so the strength
  // goes to 0.
  glUniform1f(lit_.Loc("uShadowStrength"), shadows ? sun->shadowStrength : 0.0f);
  glUniform3fv(lit_.Loc("uSunDir"), 1, &sunDir[0]);
  const Vec3 sunColor = sun ? Rgb(sun->color) * sun->intensity : Vec3(1.0f, 0.96f, 0.88f);
  glUniform3fv(lit_.Loc("uSunColor"), 1, &sunColor[0]);
  const Vec3 skyAmb = Rgb(rs.ambientSky) * rs.ambientIntensity, groundAmb = Rgb(rs.ambientGround) * rs.ambientIntensity;
  glUniform3fv(lit_.Loc("uAmbientSky"), 1, &skyAmb[0]);
  glUniform3fv(lit_.Loc("uAmbientGround"), 1, &groundAmb[0]);
  glUniform3fv(lit_.Loc("uCameraPos"), 1, &eye[0]);
  const Vec3 fogColor = Rgb(rs.fogColor);
  glUniform3fv(lit_.Loc("uFogColor"), 1, &fogColor[0]);
  // Fog is complete by the far plane at the latest, so distant things do not vanish at a hard
  // edge: fogEnd 2000 with a far plane of 1000 is sent as 1000.
  glUniform3f(lit_.Loc("uFog"), rs.fogStart, std::min(rs.fogEnd, farPlane), rs.fog ? 1.0f : 0.0f);
  glUniform1f(lit_.Loc("uExposure"), 1.0f);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  DrawItems(opaque_, false);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  // The sky fills only what the opaque things left (it lies on the far
  // plane), so its pixels are shaded once; see-through things go over it.
  DrawSky(glm::inverse(viewProj), sunDir);
  // DrawSky switched programs. The lit uniforms set above are stored in the program and still
  // hold, so only the binding is renewed.
  glUseProgram(lit_.id);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glFrontFace(GL_CW);
  DrawItems(transparent_, true);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);

  if (ui) DrawUi(width, height, *ui);

  if (samples_) {
    // Resolve the samples into the plain colour target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // A resolve needs source and destination rectangles of the same size, so any scaling to the
    // window waits for Present.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  haveFrame_ = true;
}

// Stretches the frame when the window size differs from the rendered one, without keeping
// proportions. Does nothing before the first complete frame.
void GlRenderer::Present(int windowWidth, int windowHeight) {
  if (!haveFrame_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(Bitmap& out) {
  if (!haveFrame_) return false;
  out = Bitmap(width_, height_, 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Blending transparent items also lowers the stored alpha, for example 0.5 over 1 leaves 0.75,
  // or 191. Forcing 255 keeps a saved picture from having see-through patches.
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  // GL returns the bottom row first.
  out.FlipRows();
  return true;
}

}  // namespace bw
