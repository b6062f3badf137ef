/*
 * Plays keyframed clips on an object and its descendants. BuildStates makes one state per clip,
 * Play marks one as playing and binds its curves to objects on first use, and OnFrame moves each
 * playing state on by frame time times speed. Advance keeps a fixed order: fire the events passed,
 * store the new head, apply the curves, then end a finished clip. Event handlers run inside that
 * step and may stop or start clips on this same component, so the state is checked again after
 * them.
 */
#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/hooks.h"
#include "platform/core/time.h"

namespace bw {

BW_REGISTER_COMPONENT(Animation)
void Animation::Describe(TypeBuilder<Animation>& r) {
  r.field("clip", &Animation::clip);
  r.field("clips", &Animation::clips);
  r.field("autoPlay", &Animation::autoPlay);
  r.op("Play", &Animation::PlayBound);
  r.op("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

// Fires no events for the stretch jumped over and moves no object: the pose follows at the next
// Sample or OnFrame, and only while the clip plays.
void AnimationState::setTime(float t) {
  head_ = t;
  local_ = std::clamp(t, 0.0f, clip_->length());
}

// ---- states ------------------------------------------------------------------------------

void Animation::BuildStates() {
  // Built once, so a State pointer stays valid while the component lives, also across event calls;
  // clips assigned to the fields later get no state.
  if (built_) return;
  built_ = true;
  std::vector<AnimationClip*> all = clips;
  if (clip && std::find(all.begin(), all.end(), clip) == all.end()) all.push_back(clip);
  states_.reserve(all.size());
  for (AnimationClip* c : all) {
    if (!c) continue;
    AnimationState s;
    s.clip_ = c;
    states_.push_back(std::move(s));
  }
}

const AnimationState* Animation::Find(std::string_view name) const {
  for (const AnimationState& s : states_)
    if (s.clip_->name() == name) return &s;
  return nullptr;
}

AnimationState* Animation::State(std::string_view name) {
  BuildStates();
  return const_cast<AnimationState*>(Find(name));
}

void Animation::OnCreate() { BuildStates(); }

void Animation::OnFirstFrame() {
  if (autoPlay && clip) Play();
}

// ---- playing -------------------------------------------------------------------------------

void Animation::PlayOnly(AnimationState* s) {
  for (AnimationState& other : states_)
    if (&other != s) other.playing_ = false;
  if (s->playing_) return;  // already playing: it goes on from where it is
  if (!s->bound_) Bind(*s);
  // A backward clip starts at its end, so a negative speed must be set before Play. Set afterwards
  // on a once clip with its head at 0, the next step clamps to 0, counts as ended and stops.
  s->head_ = s->speed < 0.0f ? s->clip_->length() : 0.0;
  s->local_ = static_cast<float>(s->head_);
  s->playing_ = true;
  // Clip time is game time since the frame it started in.
  s->startFrame_ = Clocks::frameCount();
}

bool Animation::Play() {
  BuildStates();
  return clip && Play(clip->name());
}

void Animation::PlayBound(std::string name) {
  if (name.empty()) Play();
  else Play(name);
}

bool Animation::Play(std::string_view name) {
  AnimationState* s = State(name);
  if (!s) return false;
  PlayOnly(s);
  return true;
}

// Resets the heads but applies nothing: objects keep the pose they had, and a caller that wants
// another one sets it itself.
void Animation::Stop() {
  for (AnimationState& s : states_) {
    s.playing_ = false;
    s.head_ = 0.0;
    s.local_ = 0.0f;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = State(name)) {
    s->playing_ = false;
    s->head_ = 0.0;
    s->local_ = 0.0f;
  }
}

bool Animation::isPlaying() const {
  for (const AnimationState& s : states_)
    if (s.playing_) return true;
  return false;
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s && s->playing_;
}

void Animation::SetSpeed(std::string_view name, float speed) {
  if (AnimationState* s = State(name)) s->speed = speed;
}

float Animation::GetSpeed(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s ? s->speed : 0.0f;
}

void Animation::Sample() {
  for (AnimationState& s : states_)
    if (s.playing_) Apply(s);
}

void Animation::OnFrame() {
  const float dt = Clocks::frameTime();
  const uint64_t frame = Clocks::frameCount();
  // A clip started this frame, even by an event of a clip earlier in this loop, gets a step of 0
  // and so shows its starting pose first.
  for (AnimationState& s : states_)
    if (s.playing_) Advance(s, s.startFrame_ == frame ? 0.0f : dt * s.speed);
}

// ---- time ------------------------------------------------------------------------------------

void Animation::Advance(AnimationState& s, float delta) {
  const double length = s.clip_->length();
  const WrapMode wrap = s.clip_->wrapMode();
  bool ended = false;
  if (delta != 0.0f) {
    const bool forward = delta > 0.0f;
    // Both modes hold the head at the clip's ends. A clamp clip resting there still counts as
    // playing and is applied each frame, but `to` equals `from`, so its events do not repeat.
    if (wrap == WrapMode::Once || wrap == WrapMode::Clamp) {
      const double from = s.head_;
      const double to = std::clamp(from + delta, 0.0, length);
      ended = forward ? to >= length : to <= 0.0;
      if (to != from) FireEvents(s, static_cast<float>(from), static_cast<float>(to), forward, ended);
      s.head_ = to;
      s.local_ = static_cast<float>(to);
    } else {
      // Walk the passes between the old and the new head, one at a time.
      const bool pingPong = wrap == WrapMode::PingPong;
      double from = s.head_;
      const double to = from + delta;
      // Each turn fires the events of one pass. After 64 passes the rest go without events, though
      // the head still lands on `to`: a 0.5 s clip moved on by 40 s has 80 passes.
      for (int guard = 0; guard < 64 && (forward ? from < to : from > to); ++guard) {
        // Backwards, a head on a pass boundary belongs to the pass below, hence ceil - 1. With
        // length 1, going from 0.1 to -0.1 walks pass 0 down to 0, then pass -1 from local 1 to
        // 0.9.
        const double pass = forward ? std::floor(from / length) : std::ceil(from / length) - 1.0;
        const double passStart = pass * length;
        const double end = forward ? std::min(to, passStart + length) : std::max(to, passStart);
        const bool reachesEnd = forward ? end >= passStart + length : end <= passStart;
        float a = static_cast<float>(from - passStart), b = static_cast<float>(end - passStart);
        bool localForward = forward;
        if (pingPong && std::fmod(std::fabs(pass), 2.0) == 1.0) {  // odd passes run back
          a = static_cast<float>(length) - a;
          b = static_cast<float>(length) - b;
          localForward = !forward;
        }
        FireEvents(s, a, b, localForward, reachesEnd);
        // If the event called Stop, the head is 0 again; leaving here keeps `to` from overwriting
        // it.
        if (!s.playing_) return;
        if (!enabledAndActive()) break;  // hidden by an event: later passes play to no one
        from = end;
      }
      s.head_ = to;
      // With length 1 a head of 1.25 is 0.25 into pass 1: a loop shows 0.25, a ping-pong, running
      // back, 0.75.
      const double pass = std::floor(to / length);
      const double into = to - pass * length;
      const bool back = pingPong && std::fmod(std::fabs(pass), 2.0) == 1.0;
      s.local_ = static_cast<float>(back ? length - into : into);
    }
    if (!s.playing_) return;  // an event stopped it
  }
  // An event that hid the animated object has the last word this frame: a
  // loop that passed its end must not show the object again with its first keys.
  if (enabledAndActive()) Apply(s);
  // Comes after Apply, so the last pose is shown before a once clip stops.
  if (ended && wrap == WrapMode::Once) s.playing_ = false;
}

void Animation::FireEvents(AnimationState& s, float from, float to, bool forward, bool reachesEnd) {
  const auto& events = s.clip_->events();
  if (events.empty()) return;
  // The start counts and the end does not, so an event where one step ends and the next begins is
  // not fired by both. The end counts when the pass finishes there, as a loop then goes on from
  // its other end: a 1 s loop going from 0.9 to 1.1 checks 0.9 to 1 inclusive, then 0 up to but
  // not including 0.1.
  auto due = [&](float t) {
    if (forward) return (t >= from && t < to) || (reachesEnd && t == to);
    return (t <= from && t > to) || (reachesEnd && t == to);
  };
  const size_t n = events.size();
  for (size_t k = 0; k < n; ++k) {
    const AnimationEvent& e = events[forward ? k : n - 1 - k];
    if (!due(e.time)) continue;
    SceneObject* target = e.path.empty() ? sceneObject() : sceneObject()->FindChild(e.path);
    if (!target) continue;
    if (Component* c = target->FindComponent(*e.type)) e.opInfo->call(c, e.arg);
    if (!s.playing_) return;
  }
}

// ---- applying ------------------------------------------------------------------------------------

void Animation::Bind(AnimationState& s) {
  // Runs once per state, so parts added under the object later are not picked up.
  s.bound_ = true;
  s.targets_.clear();
  const auto& curves = s.clip_->curves();
  for (size_t i = 0; i < curves.size(); ++i) {
    const AnimationCurve& c = curves[i];
    SceneObject* o = c.path.empty() ? sceneObject() : sceneObject()->FindChild(c.path);
    if (!o) continue;  // a clip may name parts this object lacks
    AnimationState::Target* t = nullptr;
    for (auto& existing : s.targets_)
      if (existing.object.get() == o) t = &existing;
    if (!t) {
      s.targets_.emplace_back();
      t = &s.targets_.back();
      t->object.reset(o);
      std::fill(std::begin(t->curve), std::end(t->curve), -1);
      t->baseEuler = o->localEuler();
    }
    const int ch = static_cast<int>(c.channel);
    t->curve[ch] = static_cast<int>(i);
    // These range tests rely on AnimChannel listing position, rotation and scale in that order.
    if (c.channel <= AnimChannel::PositionZ) t->moves = true;
    else if (c.channel <= AnimChannel::RotationZ) t->rotates = true;
    else if (c.channel <= AnimChannel::ScaleZ) t->scales = true;
    else if (c.channel == AnimChannel::Active) t->toggles = true;
    else {
      t->scrolls = true;
      t->material = c.material;
    }
  }
}

void Animation::Apply(AnimationState& s) {
  const auto& curves = s.clip_->curves();
  const float time = s.local_;
  for (AnimationState::Target& t : s.targets_) {
    SceneObject* o = t.object.get();
    if (!o) continue;
    auto value = [&](AnimChannel ch, float fallback) {
      const int i = t.curve[static_cast<int>(ch)];
      return i < 0 ? fallback : curves[static_cast<size_t>(i)].Evaluate(time);
    };
    if (t.moves) {
      const Vec3 now = o->localPosition();
      const Vec3 p(value(AnimChannel::PositionX, now.x), value(AnimChannel::PositionY, now.y),
                   value(AnimChannel::PositionZ, now.z));
      if (p != now) o->setLocalPosition(p);
    }
    if (t.rotates) {
      // Axes the clip leaves alone keep the angles they had when it was bound.
      const Vec3 e(value(AnimChannel::RotationX, t.baseEuler.x), value(AnimChannel::RotationY, t.baseEuler.y),
                   value(AnimChannel::RotationZ, t.baseEuler.z));
      const Quat q = EulerToQuat(e);
      if (q != o->localRotation()) o->setLocalRotation(q);
    }
    if (t.scales) {
      const Vec3 now = o->localScale();
      const Vec3 sc(value(AnimChannel::ScaleX, now.x), value(AnimChannel::ScaleY, now.y),
                    value(AnimChannel::ScaleZ, now.z));
      if (sc != now) o->setLocalScale(sc);
    }
    if (t.scrolls)
      SetUvOffset(*o, t.material, Vec2(value(AnimChannel::TextureOffsetX, 0.0f), value(AnimChannel::TextureOffsetY, 0.0f)));
    // Comes last, so an object switched on here already has this frame's pose.
    if (t.toggles) {
      const bool on = value(AnimChannel::Active, 1.0f) >= 0.5f;
      if (o->ownActive() != on) o->SetActive(on);
    }
  }
}

}  // namespace bw
