/*
 * Activates one child by index; with three children, index 3 or -1 hides them all.
 */
#include "vehicles/steering_mode.h"

#include "platform/core/object.h"

namespace bw {

void MarkSteeringOption(SceneObject* parent, int mode) {
  if (!parent) return;
  for (int i = 0; i < parent->childCount(); ++i) parent->child(i)->SetActive(i == mode);
}

}  // namespace bw
