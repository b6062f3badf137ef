#pragma once
// Animation clips: content files (content/anims/NAME.json) read once and
// shared. A clip has a name, a length, a wrap mode, curves on the local
// position, Euler rotation and scale of its object or a named descendant, on
// active flags and on a material's texture offset, and events that call a
// registered operation at a time. See README.md for the file format.
#include <string>
#include <vector>

#include "platform/core/field_codec_fwd.h"

namespace bw {

BW_DECLARE_ENUM(WrapMode, (Once, 0, "once"), (Loop, 1, "loop"), (PingPong, 2, "pingpong"),
    (Clamp, 3, "clamp"))

// What a curve drives.
enum class AnimChannel : int {
  PositionX, PositionY, PositionZ,
  RotationX, RotationY, RotationZ,
  ScaleX, ScaleY, ScaleZ,
  Active,
  TextureOffsetX, TextureOffsetY,
  Count
};

struct AnimationKey {
  float time = 0.0f;
  float value = 0.0f;
};

struct AnimationCurve {
  std::string path;  // relative to the animated object; empty: the object itself
  AnimChannel channel = AnimChannel::PositionX;
  int material = 0;   // texture offsets: which material of the renderer
  bool step = false;  // hold each key's value instead of blending
  std::vector<AnimationKey> keys;  // sorted by time
  float Evaluate(float time) const;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string path;       // object carrying the component; empty: the animated object
  std::string component;  // registered component type
  std::string op;         // its operation
  OpArg arg;              // none, bool, int, float or string
  const TypeInfo* type = nullptr;
  const OpInfo* opInfo = nullptr;
};

class AnimationClip {
 public:
  const std::string& name() const { return name_; }
  float length() const { return length_; }
  WrapMode wrapMode() const { return wrap_; }
  const std::vector<AnimationCurve>& curves() const { return curves_; }
  const std::vector<AnimationEvent>& events() const { return events_; }

  // Reads a clip document; false with `error` set.
  static bool Parse(const Json& doc, const std::string& fallbackName, AnimationClip& out, std::string& error);
  // The clip in `file`, read on first use and kept for the run; null with
  // `error` set when it cannot be read.
  static AnimationClip* Load(const std::string& file, std::string& error);
  // How scene files name it ("dumper/Open").
  const std::string& reference() const { return reference_; }

 private:
  friend struct FieldCodec<AnimationClip*>;
  std::string name_;
  std::string reference_;
  float length_ = 0.0f;
  WrapMode wrap_ = WrapMode::Once;
  std::vector<AnimationCurve> curves_;
  std::vector<AnimationEvent> events_;
};

// Scene files name a clip: "Open" reads content/anims/Open.json,
// "dumper/Open" reads content/anims/dumper/Open.json.
template <>
struct FieldCodec<AnimationClip*> : PlainCopy<AnimationClip*> {
  static std::string TypeName() { return "animation clip"; }
  static void Read(const Json& j, AnimationClip*& v, LoadContext& ctx);
  static Json Write(AnimationClip* const& v);
};

}  // namespace bw
