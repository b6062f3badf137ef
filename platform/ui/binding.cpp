/*
 * Reads a UI binding from JSON, writes it back and calls it. Read resolves the type and operation
 * and checks the argument at once, but hands the target path to the load context, which fills in
 * the object through a callback. Invoke looks the component up again on each call and keeps no
 * pointer to it.
 */
#include "platform/ui/binding.h"

#include "platform/core/field_codec.h"
#include "platform/core/log.h"

namespace bw {

std::string UiBinding::opName() const { return type && op ? type->name + "." + op->name : std::string("?"); }

void UiBinding::Invoke(const OpArg& value) const {
  if (!op) return;
  SceneObject* o = target.get();
  if (!o) {
    Log::Error("UI binding " + opName() + ": its target object is gone");
    return;
  }
  Component* c = o->FindComponent(*type);
  if (!c) {
    Log::Error("UI binding " + opName() + ": " + o->path() + " has no " + type->name);
    return;
  }
  // With useValue false the caller's value is dropped and the argument read from the file is
  // passed.
  op->call(c, useValue ? value : arg);
}

// Bindings run in list order. An operation called here must not add to or remove from this same
// event, as that would invalidate the loop.
void InvokeAll(const UiEvent& event, const OpArg& value) {
  for (const UiBinding& b : event) b.Invoke(value);
}

void FieldCodec<UiBinding>::Read(const Json& j, UiBinding& v, LoadContext& ctx) {
  if (!j.is_object()) throw FieldError{"a binding is an object with \"target\" and \"op\""};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "target" && it.key() != "op" && it.key() != "arg" && it.key() != "useValue")
      throw FieldError{"." + it.key() + ": unknown key"};
  if (!j.contains("target") || !j["target"].is_string()) throw FieldError{".target: expected an object path"};
  if (!j.contains("op") || !j["op"].is_string()) throw FieldError{".op: expected \"Type.Operation\""};
  const std::string opText = j["op"].get<std::string>();
  // Only the first dot splits: "A.B.C" gives type "A" and operation "B.C".
  const size_t dot = opText.find('.');
  if (dot == std::string::npos) throw FieldError{".op: expected \"Type.Operation\", found '" + opText + "'"};
  const std::string typeName = opText.substr(0, dot), opPart = opText.substr(dot + 1);
  v.type = Registry::Find(typeName);
  if (!v.type) throw FieldError{".op: unknown component type '" + typeName + "'"};
  v.op = v.type->FindOp(opPart);
  if (!v.op) throw FieldError{".op: " + typeName + " has no operation '" + opPart + "'"};

  v.useValue = false;
  if (j.contains("useValue")) {
    if (!j["useValue"].is_boolean()) throw FieldError{".useValue: expected bool"};
    v.useValue = j["useValue"].get<bool>();
  }
  v.arg = std::monostate{};
  const bool hasArg = j.contains("arg") && !j["arg"].is_null();
  if (hasArg) {
    const Json& a = j["arg"];
    // The integer test must precede is_number, which also accepts integers: 1 is kept as an int,
    // 0.5 as a float.
    if (a.is_boolean()) v.arg = a.get<bool>();
    else if (a.is_number_integer()) v.arg = a.get<int>();
    else if (a.is_number()) v.arg = a.get<float>();
    else if (a.is_string()) v.arg = a.get<std::string>();
    else throw FieldError{".arg: expected a bool, number or string"};
  }
  if (hasArg && v.useValue) throw FieldError{": give either \"arg\" or \"useValue\", not both"};
  if (v.op->arg == ArgKind::None && (hasArg || v.useValue)) throw FieldError{".op: " + opText + " takes no argument"};
  if (v.op->arg != ArgKind::None && !hasArg && !v.useValue)
    throw FieldError{".op: " + opText + " needs an argument (\"arg\" or \"useValue\": true)"};
  // Only strings are told apart from the rest. A string operation given 0.5 is refused, while true
  // passes for a numeric one.
  if (hasArg && (std::holds_alternative<std::string>(v.arg) != (v.op->arg == ArgKind::String)))
    throw FieldError{".arg: " + opText + (v.op->arg == ArgKind::String ? " takes a string" : " takes a number or bool")};

  // The callback writes through this pointer, possibly after Read has returned, so v must keep its
  // address until then.
  UiBinding* slot = &v;
  const TypeInfo* type = v.type;
  ctx.DeferComponent(
      j["target"].get<std::string>(),
      [slot, type](SceneObject* o) {
        slot->target.reset(o);
        // The target is set even when this reports that the component is absent.
        return o->FindComponent(*type) != nullptr;
      },
      type->name);
}

Json FieldCodec<UiBinding>::Write(const UiBinding& v) {
  SceneObject* o = v.target.get();
  Json j = {{"target", o ? Json(ObjectPathForDump(o)) : Json(nullptr)}, {"op", v.opName()}};
  if (v.useValue) j["useValue"] = true;
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (!std::is_same_v<A, std::monostate>) j["arg"] = a;
      },
      v.arg);
  return j;
}

void FieldCodec<UiBinding>::Copy(const UiBinding& src, UiBinding& dst, const CloneMap& map) {
  dst = src;
  // The assignment leaves dst on the source's target, so it is replaced with what the clone map
  // gives.
  dst.target.reset(map.Map(src.target.get()));
}

}  // namespace bw
