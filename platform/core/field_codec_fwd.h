#pragma once
// Enough to declare a FieldCodec specialisation for a module's own type in
// its header, without JSON's full weight; the bodies go in the source, which
// includes field_codec.h:
//
//   template <>
//   struct FieldCodec<MeshRef> : PlainCopy<MeshRef> {
//     static std::string TypeName() { return "mesh"; }
//     static void Read(const Json& j, MeshRef& v, LoadContext& ctx);
//     static Json Write(const MeshRef& v);
//   };
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/registry.h"

namespace bw {

using Json = nlohmann::json;

// Copy for values that hold no references.
template <class T>
struct PlainCopy {
  static void Copy(const T& src, T& dst, const CloneMap&) { dst = src; }
};

}  // namespace bw
