#include "game/scene_lookup.h"

#include "platform/core/field_codec.h"

namespace bw {
namespace {
// Shown or hidden: a scene's singletons (the level timer sits on the HUD,
// which is hidden while the time-up offer shows) must still be reachable.
Component* FindFirst(SceneObject* o, const TypeInfo& type, SceneSearch search) {
  if (o->isDestroyed()) return nullptr;
  if (search == SceneSearch::ShownOnly && !o->activeInTree()) return nullptr;
  for (int i = 0; i < o->componentCount(); ++i) {
    Component* c = o->component(i);
    if (c->type().IsA(type)) return c;
  }
  for (int i = 0; i < o->childCount(); ++i)
    if (Component* c = FindFirst(o->child(i), type, search)) return c;
  return nullptr;
}
}  // namespace

bool CallSceneOperation(std::string_view typeName, std::string_view op, SceneSearch search) {
  const TypeInfo* type = Registry::Find(typeName);
  const OpInfo* info = type ? type->FindOp(op) : nullptr;
  if (!info || info->arg != ArgKind::None) return false;
  for (const auto& root : Engine::Get().roots()) {
    if (Component* c = FindFirst(root.get(), *type, search)) {
      info->call(c, OpArg{});
      return true;
    }
  }
  return false;
}

}  // namespace bw
