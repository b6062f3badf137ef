#pragma once
// What a widget calls: a registered operation of a component on a target
// object, with no argument, a fixed argument or the widget's value.
//
//   "onClick": [ { "target": "/Canvas/Menu", "op": "MainMenuController.Play" } ]
//   "onClick": [ { "target": "/Sound", "op": "SoundManager.SetVolume", "arg": 0.5 } ]
//   "onValueChanged": [ { "target": "../Crane", "op": "Crane.SetSpeed", "useValue": true } ]
//
// The target path uses the scene file's reference forms. A scene whose
// binding names a missing object, type or operation, or gives an argument
// the operation cannot take, does not load.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/field_codec_fwd.h"

namespace bw {

struct UiBinding {
  WeakRef<SceneObject> target;
  const TypeInfo* type = nullptr;
  const OpInfo* op = nullptr;
  OpArg arg;
  bool useValue = false;

  // "Type.Operation".
  std::string opName() const;
  // Calls the operation (with `value` when useValue). A target that has gone
  // or lost its component is skipped with an error line.
  void Invoke(const OpArg& value = {}) const;
};

template <>
struct FieldCodec<UiBinding> {
  static std::string TypeName() { return "binding"; }
  static void Read(const Json& j, UiBinding& v, LoadContext& ctx);
  static Json Write(const UiBinding& v);
  static void Copy(const UiBinding& src, UiBinding& dst, const CloneMap& map);
};

using UiEvent = std::vector<UiBinding>;

void InvokeAll(const UiEvent& event, const OpArg& value = {});

}  // namespace bw
