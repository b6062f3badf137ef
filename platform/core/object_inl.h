#pragma once
// Template members of GameObject (included from object.h).


namespace bw {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(Attach(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
  return out;
}

// Depth-first, this object first; inactive subtrees skipped unless asked.
// Returns false once `fn` asked to stop.
template <class T, class Fn>
bool GameObject::ForEachInChildren(bool includeInactive, Fn&& fn) const {
  if (!includeInactive && !activeInHierarchy_) return true;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_)
      if (!fn(t)) return false;
  for (const auto& child : children_)
    if (!child->ForEachInChildren<T>(includeInactive, fn)) return false;
  return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  ForEachInChildren<T>(includeInactive, [&](T* t) {
    if (!found) found = t;
    return false;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInChildren<T>(includeInactive, [&](T* t) {
    out.push_back(t);
    return true;
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> out;
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace bw
