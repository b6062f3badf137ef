/*
 * Each activation draws one index and sets every direct child active or inactive against it, so
 * the previous choice is overwritten without being remembered.
 */
#include "machines/information_display.h"

#include "platform/core/field_codec.h"
#include "platform/core/random.h"

namespace bw {

BW_REGISTER_COMPONENT(InformationDisplay)

void InformationDisplay::Describe(TypeBuilder<InformationDisplay>&) {}

void InformationDisplay::OnActivate() {
  SceneObject* self = sceneObject();
  const int count = self->childCount();
  if (count == 0) return;
  const int shown = Random::Range(0, count);
  for (int i = 0; i < count; ++i) self->child(i)->SetActive(i == shown);
}

}  // namespace bw
