#pragma once
// Plays named clips on its object and the object's descendants, driven by
// game time (so it stands still at time scale 0). Play(name) stops the
// component's other clips; a clip that is already playing goes on from where
// it is. Each clip has its own speed; a negative speed plays it backwards.
// Events fire once each time playback passes their time; an event that
// hides the animated object leaves it hidden (nothing more is applied that frame).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/registry.h"

namespace bw {

class Animation;

// The playback state of one clip on one component.
class AnimationState {
 public:
  AnimationClip* clip() const { return clip_; }
  const std::string& name() const { return clip_->name(); }
  float length() const { return clip_->length(); }
  float speed = 1.0f;
  // Seconds into the clip (wrapped into 0 .. length).
  float time() const { return local_; }
  void setTime(float t);
  float normalizedTime() const { return local_ / clip_->length(); }
  bool playing() const { return playing_; }

 private:
  friend class Animation;
  struct Target {
    WeakRef<SceneObject> object;
    int curve[static_cast<int>(AnimChannel::Count)];
    Vec3 baseEuler{0.0f};
    int material = 0;
    bool rotates = false, moves = false, scales = false, toggles = false, scrolls = false;
  };
  AnimationClip* clip_ = nullptr;
  double head_ = 0.0;   // play head: unbounded for loop and ping-pong
  float local_ = 0.0f;  // head mapped into the clip
  bool playing_ = false;
  bool bound_ = false;
  uint64_t startFrame_ = 0;
  std::vector<Target> targets_;
};

class Animation : public Component {
  BW_COMPONENT(Animation)
 public:
  AnimationClip* clip = nullptr;       // the default clip
  std::vector<AnimationClip*> clips;   // every clip it can play (the default one too)
  bool autoPlay = true;

  // Plays the default clip; false without one.
  bool Play();
  // Plays the named clip and stops the others; false when it has none by that name.
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;
  // The state of the named clip, or null.
  AnimationState* State(std::string_view name);
  AnimationState* operator[](std::string_view name) { return State(name); }
  void SetSpeed(std::string_view name, float speed);
  float GetSpeed(std::string_view name) const;
  // For bindings (buttons, clip events): the named clip, or the default one
  // when the name is empty.
  void PlayBound(std::string name);
  // Applies every playing clip at its current time, without advancing.
  void Sample();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void BuildStates();
  const AnimationState* Find(std::string_view name) const;
  void Bind(AnimationState& s);
  void Advance(AnimationState& s, float delta);
  void FireEvents(AnimationState& s, float from, float to, bool forward, bool reachesEnd);
  void Apply(AnimationState& s);
  void PlayOnly(AnimationState* s);

  std::vector<AnimationState> states_;
  bool built_ = false;
};

}  // namespace bw
