#pragma once
// The small cash labels write into the text on their object's first child.
#include <string>

#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace bw {

inline void SetFirstChildText(const SceneObject& o, std::string value) {
  if (o.childCount() == 0) return;
  if (Text* text = o.child(0)->FindComponent<Text>()) text->text = std::move(value);
}

}  // namespace bw
