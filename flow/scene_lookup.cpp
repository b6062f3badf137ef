/*
 * Resolves a type and operation by registered name, then walks the scene roots in order and calls
 * the operation on the first match.
 */
#include "flow/scene_lookup.h"

#include "platform/core/registry.h"

namespace bw {
namespace {
Component* FindActive(GameObject* o, const TypeInfo& type) {
  // An inactive or destroyed object ends the search for its whole subtree.
  if (!o->activeInHierarchy() || o->isDestroyed()) return nullptr;
  for (int i = 0; i < o->componentCount(); ++i) {
    Component* c = o->component(i);
    if (c->isActiveAndEnabled() && c->type().IsA(type)) return c;
  }
  for (int i = 0; i < o->childCount(); ++i)
    if (Component* c = FindActive(o->child(i), type)) return c;
  return nullptr;
}
}  // namespace

bool CallSceneOperation(std::string_view typeName, std::string_view op) {
  const TypeInfo* type = Registry::Find(typeName);
  const OpInfo* info = type ? type->FindOp(op) : nullptr;
  // The call below passes an empty OpArg, so operations that take an argument are refused. A
  // non-null `info` also guarantees `type` is non-null.
  if (!info || info->arg != ArgKind::None) return false;
  for (const auto& root : Engine::Get().roots()) {
    if (Component* c = FindActive(root.get(), *type)) {
      info->call(c, OpArg{});
      return true;
    }
  }
  return false;
}

}  // namespace bw
