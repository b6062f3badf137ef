#pragma once
// Declaring components and scene-file enums. Headers include this one; the
// source that describes a component (or reads fields) includes
// platform/core/field_codec.h, which holds the codecs and JSON.
//
// Each component type declares, once, its scene-file name, its fields and
// its bindable operations:
//
//   // blinker.h
//   class Blinker : public bw::Component {
//     BW_COMPONENT(Blinker)
//    public:
//     float interval = 0.5f;
//     WeakRef<SceneObject> target;  // or SceneObject* if it outlives us
//     void Toggle();
//   };
//   // blinker.cpp
//   #include "platform/core/field_codec.h"
//   BW_REGISTER_COMPONENT(Blinker)
//   void Blinker::Describe(bw::TypeBuilder<Blinker>& r) {
//     r.field("interval", &Blinker::interval);
//     r.field("target", &Blinker::target);
//     r.op("Toggle", &Blinker::Toggle);
//   }
//
// The scene loader, UI bindings, scripted sessions and dumps all read that
// one declaration. Field types: bool, integers, float, string, enums declared
// with BW_DECLARE_ENUM, Vec2/3/4 and Quat, std::vector of any field type,
// records (structs with a static Describe(RecordBuilder<T>&)), SceneObject*,
// pointers to components and WeakRef to either. Other modules add FieldCodec
// specialisations for their assets (clips, materials, ...).
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bw {

// Defined in field_codec.h.
struct TypeInfo;
struct FieldInfo;
struct OpInfo;
struct CloneMap;
class LoadContext;
template <class T>
struct FieldCodec;
template <class Owner>
class FieldsBuilder;
template <class R>
using RecordBuilder = FieldsBuilder<R>;
template <class T>
class TypeBuilder;

// ---- enums ----------------------------------------------------------------

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  const std::string* NameOf(int value) const;
  const int* ValueOf(std::string_view name) const;
};

// Declares an enum class and the names its values have in scene files from
// one list. Each entry is (Enumerator, value), or (Enumerator, value, "name")
// where the scene files spell it otherwise:
//   BW_DECLARE_ENUM(SteeringMode, (Wheel, 0), (Buttons, 1), (Tilt, 2))
//   BW_DECLARE_ENUM(WrapMode, (Once, 0, "once"), (Loop, 1, "loop"))
// Place it in the namespace the enum belongs to. Files may also give the
// number; a number or name not in the list is an error.
#define BW_DECLARE_ENUM(E, ...)                                              \
  enum class E : int { BW_PP_FOR_EACH(BW_ENUM_ENUMERATOR_, __VA_ARGS__) };     \
  inline const ::bw::EnumInfo& BwEnumInfo(E*) {                             \
    static const ::bw::EnumInfo info{#E, {BW_PP_FOR_EACH(BW_ENUM_NAME_, __VA_ARGS__)}}; \
    return info;                                                             \
  }

#define BW_ENUM_ENUMERATOR_(enumerator, value, ...) enumerator = value,
#define BW_ENUM_NAME_(enumerator, value, ...) \
  {::bw::detail::EnumFileName(#enumerator __VA_OPT__(, __VA_ARGS__)), value},

// Applies m to each parenthesised entry: m(a, b) m(c, d) ...; up to 256.
#define BW_PP_FOR_EACH(m, ...) __VA_OPT__(BW_PP_EXPAND(BW_PP_FOR_EACH_(m, __VA_ARGS__)))
#define BW_PP_FOR_EACH_(m, entry, ...) m entry __VA_OPT__(BW_PP_FOR_EACH_AGAIN_ BW_PP_PARENS_(m, __VA_ARGS__))
#define BW_PP_FOR_EACH_AGAIN_() BW_PP_FOR_EACH_
#define BW_PP_PARENS_ ()
#define BW_PP_EXPAND(...) BW_PP_EXPAND3_(BW_PP_EXPAND3_(BW_PP_EXPAND3_(BW_PP_EXPAND3_(__VA_ARGS__))))
#define BW_PP_EXPAND3_(...) BW_PP_EXPAND2_(BW_PP_EXPAND2_(BW_PP_EXPAND2_(BW_PP_EXPAND2_(__VA_ARGS__))))
#define BW_PP_EXPAND2_(...) BW_PP_EXPAND1_(BW_PP_EXPAND1_(BW_PP_EXPAND1_(BW_PP_EXPAND1_(__VA_ARGS__))))
#define BW_PP_EXPAND1_(...) __VA_ARGS__

namespace detail {
constexpr const char* EnumFileName(const char* enumerator, const char* fileName = nullptr) {
  return fileName ? fileName : enumerator;
}
}  // namespace detail

template <class E>
const EnumInfo& EnumInfoOf() {
  return BwEnumInfo(static_cast<E*>(nullptr));
}

// ---- operations -------------------------------------------------------------

// The argument a bound operation takes (see OpInfo in field_codec.h).
enum class ArgKind { None, Bool, Int, Float, String };
using OpArg = std::variant<std::monostate, bool, int, float, std::string>;

// ---- components -------------------------------------------------------------

// In the class body (leaves the access public). BW_REGISTER_COMPONENT, in
// field_codec.h, goes in the source.
#define BW_COMPONENT(T)                                                   \
 public:                                                                  \
  static const ::bw::TypeInfo& StaticType();                              \
  const ::bw::TypeInfo& type() const override { return StaticType(); }    \
  static void Describe(::bw::TypeBuilder<T>& r);

}  // namespace bw
