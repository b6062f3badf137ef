#pragma once
// What platform/render keeps for the whole run outside its render system:
// the size of the screen (headless runs have one too), the input devices the
// window opened, the live cameras, lights and renderers, and the loaded
// meshes, materials and textures with the counters that give them their ids
// (loads may run on other threads). Only the module's own sources read it.
#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bw {

class Camera;
class Light;
class Material;
class Mesh;
class Renderer;
class SceneLighting;
class Texture;

struct RenderState {
  int screenWidth = 1280, screenHeight = 720;
  float pixelRatio = 1.0f;

  // Gamepads and the accelerometer, while the input system has them open.
  struct InputDevices {
    bool open = false;
    std::vector<SDL_GameController*> pads;
    SDL_Sensor* accelerometer = nullptr;
  } inputDevices;

  // Live components, in the order they became active.
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<SceneLighting*> lightings;
  std::vector<Renderer*> renderers;

  std::atomic<uint32_t> nextMeshId{1};
  std::atomic<uint32_t> nextMaterialId{1};
  std::atomic<uint32_t> nextTextureId{1};
  std::mutex meshesLock, materialsLock, texturesLock;
  std::map<std::string, std::shared_ptr<const Mesh>> meshes;         // by model file or primitive name
  std::map<std::string, std::shared_ptr<Material>> materials;        // by material file
  std::map<std::string, std::weak_ptr<Texture>> proceduralTextures;  // by spec key, while in use
};

RenderState& TheRenderState();

}  // namespace bw
