/*
 * Finds components by C++ type through dynamic_cast, so asking for a base class also finds the
 * derived ones, and passes over those queued for destruction. Downward searches share
 * ForEachInChildren, whose callback returns false to stop; upward ones climb parent_.
 */
#pragma once
// Template members of SceneObject (included from object.h).


namespace bw {

template <class T, class... Args>
T* SceneObject::Attach(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  // The cast holds because AttachOwned returns the very object made here; the scene object owns
  // it.
  return static_cast<T*>(AttachOwned(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
}

template <class T>
T* SceneObject::FindComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::FindComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
  return out;
}

// Depth-first, this object first; inactive subtrees skipped unless asked.
// Returns false once `fn` asked to stop.
template <class T, class Fn>
bool SceneObject::ForEachInChildren(bool includeInactive, Fn&& fn) const {
  // True means go on: a skipped subtree must not end the search among its siblings.
  if (!includeInactive && !activeInTree_) return true;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_)
      if (!fn(t)) return false;
  for (const auto& child : children_)
    if (!child->ForEachInChildren<T>(includeInactive, fn)) return false;
  return true;
}

template <class T>
T* SceneObject::FindInChildren(bool includeInactive) const {
  T* found = nullptr;
  ForEachInChildren<T>(includeInactive, [&](T* t) {
    if (!found) found = t;
    return false;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::FindAllInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInChildren<T>(includeInactive, [&](T* t) {
    out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* SceneObject::FindInParents(bool includeInactive) const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    // Climbs past an inactive object instead of stopping, since its ancestors may still be active.
    if (!includeInactive && !o->activeInTree_) continue;
    if (T* t = o->FindComponent<T>()) return t;
  }
  return nullptr;
}

// Nearest object first, this one included, and in attach order within each object.
template <class T>
std::vector<T*> SceneObject::FindAllInParents(bool includeInactive) const {
  std::vector<T*> out;
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInTree_) continue;
    for (T* t : o->FindComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace bw
