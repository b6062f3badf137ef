#pragma once
// A scene's one live component of a kind, kept in the kind's own static
// pointer (`instance`; the ads manager's `Instance`): taken when the
// component is created (OnCreate), let go when it is destroyed (OnDestroyed).

namespace bw {

enum class SingletonRule {
  FirstStays,   // a later copy leaves the pointer to the one holding it
  LatestTakes,  // the component created last holds the pointer
};

// Takes `slot` for `self` by `rule`; true when `self` holds it afterwards.
template <class T>
bool TakeSingleton(T*& slot, T* self, SingletonRule rule = SingletonRule::FirstStays) {
  if (!slot || rule == SingletonRule::LatestTakes) slot = self;
  return slot == self;
}

// Lets go of `slot` if `self` holds it; true when it did.
template <class T>
bool ReleaseSingleton(T*& slot, const T* self) {
  if (slot != self) return false;
  slot = nullptr;
  return true;
}

}  // namespace bw
