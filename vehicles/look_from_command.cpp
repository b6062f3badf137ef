// Scripted sessions: `look-from X Y Z at X Y Z` puts the main camera at the
// first point, looking at the second, so that screenshots taken from several
// runs or levels show a place from the very same spot. The camera rig on the
// camera stops placing it until the scene is loaded again (a new scene brings
// its own rig), so the view holds for the screenshots that follow.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/camera/camera_rig.h"
#include "platform/core/script_hooks.h"
#include "platform/render/camera.h"

namespace bw {
namespace {

constexpr const char* kUsage = "needs X Y Z at X Y Z (where the camera stands, then the point it looks at)";

bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

bool ParsePoint(const std::vector<std::string>& args, size_t from, Vec3& out) {
  return ParseFloat(args[from], out.x) && ParseFloat(args[from + 1], out.y) && ParseFloat(args[from + 2], out.z);
}

bool LookFromCommand(const std::vector<std::string>& args, std::string& error) {
  Vec3 eye, aim;
  if (args.size() != 7 || args[3] != "at" || !ParsePoint(args, 0, eye) || !ParsePoint(args, 4, aim)) {
    error = kUsage;
    return false;
  }
  if (eye == aim) {
    error = "the camera cannot look at the point it stands on";
    return false;
  }
  Camera* camera = Camera::main();
  if (!camera) {
    error = "there is no camera in the scene";
    return false;
  }
  SceneObject* object = camera->sceneObject();
  if (CameraRig* rig = object->FindComponent<CameraRig>()) rig->setEnabled(false);
  object->setPosition(eye);
  object->LookAt(aim);
  return true;
}

[[maybe_unused]] const bool kLookFromCommand = (ScriptHooks::AddCommand("look-from", LookFromCommand), true);

}  // namespace
}  // namespace bw
