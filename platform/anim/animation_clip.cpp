/*
 * Turns clip JSON into curves and events, and lets scene fields refer to a clip by name.
 * FieldCodec::Read builds the file path and calls Load, which answers from the cache in
 * TheAnimState or reads the file and passes it to Parse, which in turn uses ReadCurves and
 * ReadEvents. Parsing failures travel up as false with an error text that names the place, and the
 * codec turns that text into a FieldError. Keys and events are sorted by time here, and Evaluate
 * relies on that order.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/anim/anim_state.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/outside_file.h"

namespace bw {

namespace {

// A vector property names only its first channel. ReadCurves reaches the others by adding 1 and 2
// to it, so the X, Y and Z members of AnimChannel must stay next to each other and in that order.
struct ChannelName {
  const char* name;
  AnimChannel first;
  int width;  // 1 for one component, 2 or 3 for a vector
};
constexpr ChannelName kChannels[] = {
    {"position", AnimChannel::PositionX, 3},   {"position.x", AnimChannel::PositionX, 1},
    {"position.y", AnimChannel::PositionY, 1}, {"position.z", AnimChannel::PositionZ, 1},
    {"rotation", AnimChannel::RotationX, 3},   {"rotation.x", AnimChannel::RotationX, 1},
    {"rotation.y", AnimChannel::RotationY, 1}, {"rotation.z", AnimChannel::RotationZ, 1},
    {"scale", AnimChannel::ScaleX, 3},         {"scale.x", AnimChannel::ScaleX, 1},
    {"scale.y", AnimChannel::ScaleY, 1},       {"scale.z", AnimChannel::ScaleZ, 1},
    {"active", AnimChannel::Active, 1},        {"textureOffset", AnimChannel::TextureOffsetX, 2},
    {"textureOffset.x", AnimChannel::TextureOffsetX, 1}, {"textureOffset.y", AnimChannel::TextureOffsetY, 1},
};

// Fills out[0] to out[width - 1]. A boolean is taken for any one-component property, not just
// "active", and becomes 1 or 0. An array must have exactly `width` numbers. On false, `out` may be
// partly written, so the caller must drop it.
bool ReadValue(const Json& v, int width, float* out) {
  if (width == 1) {
    if (v.is_boolean()) {
      out[0] = v.get<bool>() ? 1.0f : 0.0f;
      return true;
    }
    if (!IsFloatValue(v)) return false;
    out[0] = v.get<float>();
    return true;
  }
  if (!v.is_array() || static_cast<int>(v.size()) != width) return false;
  for (int i = 0; i < width; ++i) {
    if (!IsFloatValue(v[static_cast<size_t>(i)])) return false;
    out[i] = v[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

// Appends to `out` and raises `lastKey` to the latest key time seen. On false, curves read before
// the bad one are still in `out`.
bool ReadCurves(const Json& list, std::vector<AnimationCurve>& out, float& lastKey, std::string& error) {
  if (!list.is_array()) {
    error = "curves: expected an array";
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string where = "curves[" + std::to_string(i) + "]";
    if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
      error = where + ": needs a \"property\"";
      return false;
    }
    const std::string property = c["property"].get<std::string>();
    const ChannelName* channel = nullptr;
    for (const ChannelName& n : kChannels)
      if (property == n.name) channel = &n;
    if (!channel) {
      error = where + ": unknown property '" + property + "'";
      return false;
    }
    AnimationCurve base;
    std::string interpolation = "linear";
    try {
      ReadKey(c, "path", base.path);
      ReadKey(c, "material", base.material, 0, 255);
      ReadKey(c, "interpolation", interpolation);
    } catch (const FieldError& e) {
      error = where + "." + e.reason;
      return false;
    }
    if (interpolation != "linear" && interpolation != "step") {
      error = where + ": interpolation is \"linear\" or \"step\"";
      return false;
    }
    // An active flag is on or off, so its curve steps whatever the file asks for; blending would
    // produce values between 0 and 1.
    base.step = interpolation == "step" || channel->first == AnimChannel::Active;
    const Json& keys = c.value("keys", Json::array());
    if (!keys.is_array() || keys.empty()) {
      error = where + ": needs \"keys\": [[time, value], ...]";
      return false;
    }
    // One curve is made per component, each with the same path, material and step flag. For
    // "position", the key [1, [2, 3, 4]] becomes (1, 2) on X, (1, 3) on Y and (1, 4) on Z.
    std::vector<AnimationCurve> parts(static_cast<size_t>(channel->width), base);
    for (int k = 0; k < channel->width; ++k)
      parts[static_cast<size_t>(k)].channel = static_cast<AnimChannel>(static_cast<int>(channel->first) + k);
    for (size_t k = 0; k < keys.size(); ++k) {
      const Json& key = keys[k];
      float value[3] = {0, 0, 0};
      if (!key.is_array() || key.size() != 2 || !IsFloatValue(key[0]) || !ReadValue(key[1], channel->width, value)) {
        error = where + ".keys[" + std::to_string(k) + "]: expected [time, value] for " + property;
        return false;
      }
      const float t = key[0].get<float>();
      lastKey = std::max(lastKey, t);
      for (int p = 0; p < channel->width; ++p) parts[static_cast<size_t>(p)].keys.push_back({t, value[p]});
    }
    for (AnimationCurve& part : parts) {
      // Keys may be listed in any order. The sort is stable, so two keys at the same time keep
      // their file order, which decides the value on each side of a jump.
      std::stable_sort(part.keys.begin(), part.keys.end(),
                       [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
      out.push_back(std::move(part));
    }
  }
  return true;
}

// Resolves the component type and its operation while loading, so a misspelled name fails the clip
// here instead of when the event is due. The component types must therefore be registered before a
// clip is loaded.
bool ReadEvents(const Json& list, std::vector<AnimationEvent>& out, std::string& error) {
  if (!list.is_array()) {
    error = "events: expected an array";
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    const std::string where = "events[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("time") || !IsFloatValue(e["time"]) || !e.contains("component") ||
        !e["component"].is_string() || !e.contains("op") || !e["op"].is_string()) {
      error = where + ": needs \"time\", \"component\" and \"op\"";
      return false;
    }
    AnimationEvent ev;
    ev.time = e["time"].get<float>();
    if (e.contains("path") && !e["path"].is_string()) {
      error = where + ".path: expected an object path";
      return false;
    }
    ev.path = e.value("path", std::string());
    ev.component = e["component"].get<std::string>();
    ev.op = e["op"].get<std::string>();
    ev.type = Registry::Find(ev.component);
    if (!ev.type) {
      error = where + ": unknown component type '" + ev.component + "'";
      return false;
    }
    ev.opInfo = ev.type->FindOp(ev.op);
    if (!ev.opInfo) {
      error = where + ": " + ev.component + " has no operation '" + ev.op + "'";
      return false;
    }
    if (e.contains("arg")) {
      const Json& a = e["arg"];
      // The order matters: an integer would also pass as a float, so int is tried first. 3 is
      // stored as an int and 3.0 as a float. Without "arg" the event keeps an empty argument, but
      // an explicit null is refused.
      if (a.is_boolean()) ev.arg = a.get<bool>();
      else if (a.is_number_integer() && FieldCodec<int>::Fits(a)) ev.arg = a.get<int>();
      else if (IsFloatValue(a)) ev.arg = a.get<float>();
      else if (a.is_string()) ev.arg = a.get<std::string>();
      else {
        error = where + ".arg: a bool, number or string";
        return false;
      }
    }
    out.push_back(std::move(ev));
  }
  // Events that share a time stay in file order.
  std::stable_sort(out.begin(), out.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return true;
}

}  // namespace

// Before the first key and after the last one the value is held, not extrapolated. A curve without
// keys gives 0.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Keys are few: a linear walk beats a search.
  size_t i = 1;
  while (i < keys.size() && keys[i].time < time) ++i;
  // The checks above leave a time strictly between the first and last key, so the walk stops at a
  // valid index with a.time < time <= b.time. With keys (1, 5) and (1, 9) inside a curve, time 1
  // gives 5 and any later time starts from 9.
  const AnimationKey& a = keys[i - 1];
  const AnimationKey& b = keys[i];
  if (step || b.time <= a.time) return time >= b.time ? b.value : a.value;
  // Keys (0, 10) and (2, 20) at time 0.5 give f = 0.25 and the value 12.5. A step curve would
  // still give 10 there and change to 20 at time 2.
  const float f = (time - a.time) / (b.time - a.time);
  return a.value + (b.value - a.value) * f;
}

// Once the top-level keys are accepted, `out` is reset and filled in place, so after a failure it
// can hold half a clip and must not be used. `fallbackName` stands unless the document has its own
// "name".
bool AnimationClip::Parse(const Json& doc, const std::string& fallbackName, AnimationClip& out, std::string& error) {
  if (!doc.is_object()) {
    error = "a clip is a JSON object";
    return false;
  }
  // Unknown keys are errors, so a typing slip such as "lenght" is reported instead of being
  // ignored.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "name" && it.key() != "length" && it.key() != "wrap" && it.key() != "curves" && it.key() != "events") {
      error = it.key() + ": unknown key";
      return false;
    }
  out = AnimationClip();
  out.name_ = fallbackName;
  std::string wrap = "once";
  try {
    ReadKey(doc, "name", out.name_);
    ReadKey(doc, "wrap", wrap);
  } catch (const FieldError& e) {
    error = e.reason;
    return false;
  }
  const int* mode = EnumInfoOf<WrapMode>().ValueOf(wrap);
  if (!mode) {
    error = "wrap: once, loop, pingpong or clamp, not '" + wrap + "'";
    return false;
  }
  out.wrap_ = static_cast<WrapMode>(*mode);
  float lastKey = 0.0f;
  if (doc.contains("curves") && !ReadCurves(doc["curves"], out.curves_, lastKey, error)) return false;
  if (doc.contains("events") && !ReadEvents(doc["events"], out.events_, error)) return false;
  if (doc.contains("length") && !IsFloatValue(doc["length"])) {
    error = "length: expected seconds";
    return false;
  }
  // Without "length" the clip ends at its latest curve key. Event times don't count, so a clip
  // with only events needs an explicit length.
  out.length_ = doc.contains("length") ? doc["length"].get<float>() : lastKey;
  // Playback divides by the length (see normalizedTime), so zero must not get through. A single
  // key at time 0 with no "length" ends up here.
  if (!(out.length_ > 0.0f)) {
    error = "length: a clip must last longer than 0 s";
    return false;
  }
  return true;
}

// The cache key is the path text exactly as passed. Failures are not cached, so a later call reads
// the file again.
AnimationClip* AnimationClip::Load(const std::string& file, std::string& error) {
  auto& cache = TheAnimState().clips;
  auto it = cache.find(file);
  if (it != cache.end()) return it->second.get();
  std::string text;
  if (!ReadOutsideFile(file, FileKind::content, text, error)) return nullptr;
  Json doc;
  if (!ParseJson(text, file, doc, error)) return nullptr;
  // "anims/dumper/Open.json" gives "Open". Without a slash, npos + 1 wraps to 0 and the whole text
  // is kept.
  std::string base = file.substr(file.find_last_of('/') + 1);
  if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
  auto clip = std::make_unique<AnimationClip>();
  std::string why;
  if (!Parse(doc, base, *clip, why)) {
    error = file + ": " + why;
    return nullptr;
  }
  // The map owns the clip through a unique_ptr, so the returned pointer stays valid as more clips
  // are added. Callers must not delete it.
  return cache.emplace(file, std::move(clip)).first->second.get();
}

// JSON null means no clip and is accepted, while an empty string is an error. `v` is cleared
// first, so it is null whenever this throws.
void FieldCodec<AnimationClip*>::Read(const Json& j, AnimationClip*& v, LoadContext& ctx) {
  v = nullptr;
  if (j.is_null()) return;
  if (!j.is_string() || j.get_ref<const std::string&>().empty())
    throw FieldError{"expected a clip name (content/anims/NAME.json)"};
  const std::string ref = j.get<std::string>();
  std::string error;
  v = AnimationClip::Load(ctx.ContentPath("anims/" + ref + ".json"), error);
  if (!v) throw FieldError{error};
  // Kept for Write: the name alone would lose the folder in "dumper/Open".
  v->reference_ = ref;
}

// A clip loaded directly through Load has no reference, so its name is written instead.
Json FieldCodec<AnimationClip*>::Write(AnimationClip* const& v) {
  return v ? Json(v->reference_.empty() ? v->name_ : v->reference_) : Json(nullptr);
}

}  // namespace bw
