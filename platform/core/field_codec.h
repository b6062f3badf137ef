#pragma once
// The registry's machinery: type and field descriptions, the field codecs
// that read, write and clone field values, and the load contexts that
// resolve references. Sources that describe components (Describe,
// BW_REGISTER_COMPONENT) or read fields include this; headers declare
// components with platform/core/registry.h alone.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/field_codec_fwd.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace bw {

// Thrown while reading a field value; the scene loader turns it into its
// one-line error with file, object path and field.
struct FieldError {
  std::string reason;
};

// Maps originals to copies while a subtree is instantiated.
struct CloneMap {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  SceneObject* Map(SceneObject* o) const {
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
  }
  Component* Map(Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};

// Where references read from a file are resolved, once every object exists.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // `slot` receives the object at `path` (see scene files for path forms).
  virtual void DeferObject(std::string path, SceneObject** slot) = 0;
  // `bind` receives the object at `path` and returns false when it lacks
  // the wanted component (named `wanted` in the error).
  virtual void DeferComponent(std::string path, std::function<bool(SceneObject*)> bind,
                              std::string wanted) = 0;
  // Content-relative asset lookups go through here so errors name the field.
  virtual std::string ContentPath(std::string_view relative) const = 0;
};

// A context for values read outside a file (scripted `set`, tests): object
// paths resolve against the live scene at once.
class LiveLoadContext : public LoadContext {
 public:
  void DeferObject(std::string path, SceneObject** slot) override;
  void DeferComponent(std::string path, std::function<bool(SceneObject*)> bind,
                      std::string wanted) override;
  std::string ContentPath(std::string_view relative) const override;
};

// ---- field codecs -----------------------------------------------------------

// FieldCodec<T> (declared in registry.h) is specialised per field type
// below and by other modules.

template <class T>
concept HasFieldCodec = requires(const Json& j, T& v, const T& cv, LoadContext& ctx,
                                 const CloneMap& map) {
  { FieldCodec<T>::TypeName() } -> std::convertible_to<std::string>;
  FieldCodec<T>::Read(j, v, ctx);
  { FieldCodec<T>::Write(cv) } -> std::convertible_to<Json>;
  FieldCodec<T>::Copy(cv, v, map);
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
  static std::string TypeName() { return "bool"; }
  static void Read(const Json& j, bool& v, LoadContext&) {
    if (!j.is_boolean()) throw FieldError{"expected bool, found " + std::string(j.type_name())};
    v = j.get<bool>();
  }
  static Json Write(const bool& v) { return v; }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct FieldCodec<T> : PlainCopy<T> {
  static std::string TypeName() { return "int"; }
  static void Read(const Json& j, T& v, LoadContext&) {
    if (!j.is_number_integer() && !j.is_number_unsigned())
      throw FieldError{"expected int, found " + std::string(j.type_name())};
    if (!Fits(j)) throw FieldError{j.dump() + " is out of range"};
    v = j.get<T>();
  }
  static Json Write(const T& v) { return v; }
  // Whether the integer `j` is a value of T (never wrapped into one).
  static bool Fits(const Json& j) {
    if (j.is_number_unsigned())
      return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    const std::int64_t n = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>)
      return n >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
             n <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
    else
      return n >= 0 && static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct FieldCodec<T> : PlainCopy<T> {
  static std::string TypeName() { return "float"; }
  static void Read(const Json& j, T& v, LoadContext&) {
    if (!j.is_number()) throw FieldError{"expected float, found " + std::string(j.type_name())};
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
      throw FieldError{j.dump() + " is out of range"};
    v = static_cast<T>(d);
  }
  static Json Write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
  static std::string TypeName() { return "string"; }
  static void Read(const Json& j, std::string& v, LoadContext&) {
    if (!j.is_string()) throw FieldError{"expected string, found " + std::string(j.type_name())};
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

template <class E>
  requires std::is_enum_v<E>
struct FieldCodec<E> : PlainCopy<E> {
  static std::string TypeName() { return "enum " + EnumInfoOf<E>().name; }
  static void Read(const Json& j, E& v, LoadContext&) {
    const EnumInfo& info = EnumInfoOf<E>();
    if (j.is_string()) {
      const int* value = info.ValueOf(j.get_ref<const std::string&>());
      if (!value) throw FieldError{"'" + j.get<std::string>() + "' is not a " + info.name};
      v = static_cast<E>(*value);
      return;
    }
    if (j.is_number_integer()) {
      if (!FieldCodec<int>::Fits(j) || !info.NameOf(j.get<int>()))
        throw FieldError{std::to_string(j.get<int>()) + " is not a " + info.name};
      v = static_cast<E>(j.get<int>());
      return;
    }
    throw FieldError{"expected " + info.name + " name, found " + std::string(j.type_name())};
  }
  static Json Write(const E& v) {
    const std::string* name = EnumInfoOf<E>().NameOf(static_cast<int>(v));
    return name ? Json(*name) : Json(static_cast<int>(v));
  }
};

namespace detail {
void ReadFloats(const Json& j, float* out, int count, const char* what);
// Colours may also be written "#rrggbb" or "#rrggbbaa".
bool ReadHexColour(const Json& j, Vec4& out);
}  // namespace detail

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> : PlainCopy<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string TypeName() { return "vec" + std::to_string(N); }
  static void Read(const Json& j, V& v, LoadContext&) {
    if constexpr (N == 4) {
      if (detail::ReadHexColour(j, v)) return;
    }
    detail::ReadFloats(j, &v[0], N, N == 4 ? "vec4 or colour" : "vector");
  }
  static Json Write(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};

// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quat> : PlainCopy<Quat> {
  static std::string TypeName() { return "rotation"; }
  static void Read(const Json& j, Quat& q, LoadContext&) {
    Vec3 e;
    detail::ReadFloats(j, &e[0], 3, "Euler angles");
    q = EulerToQuat(e);
  }
  static Json Write(const Quat& q) {
    Vec3 e = QuatToEuler(q);
    return Json::array({e.x, e.y, e.z});
  }
};

template <class T>
  requires HasFieldCodec<T>
struct FieldCodec<std::vector<T>> {
  static std::string TypeName() { return "array of " + FieldCodec<T>::TypeName(); }
  static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError{"expected array, found " + std::string(j.type_name())};
    v.clear();
    v.resize(j.size());  // sized once: deferred references point into it
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(j[i], v[i], ctx);
      } catch (FieldError& e) {
        e.reason = "[" + std::to_string(i) + "]: " + e.reason;
        throw;
      }
    }
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& x : v) a.push_back(FieldCodec<T>::Write(x));
    return a;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CloneMap& map) {
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(src[i], dst[i], map);
  }
};

std::string ObjectPathForDump(const SceneObject* o);

template <>
struct FieldCodec<SceneObject*> {
  static std::string TypeName() { return "object reference"; }
  static void Read(const Json& j, SceneObject*& v, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) throw FieldError{"expected object path, found " + std::string(j.type_name())};
    ctx.DeferObject(j.get<std::string>(), &v);
  }
  static Json Write(SceneObject* const& v) { return v ? Json(ObjectPathForDump(v)) : Json(nullptr); }
  static void Copy(SceneObject* const& src, SceneObject*& dst, const CloneMap& map) { dst = map.Map(src); }
};

template <class C>
  requires std::is_base_of_v<Component, C>
struct FieldCodec<C*> {
  static std::string TypeName() { return "component reference"; }
  static void Read(const Json& j, C*& v, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string())
      throw FieldError{"expected object path, found " + std::string(j.type_name())};
    C** slot = &v;
    ctx.DeferComponent(
        j.get<std::string>(),
        [slot](SceneObject* o) {
          *slot = o->FindComponent<C>();
          return *slot != nullptr;
        },
        C::StaticType().name);
  }
  static Json Write(C* const& v) {
    return v ? Json(ObjectPathForDump(v->sceneObject())) : Json(nullptr);
  }
  static void Copy(C* const& src, C*& dst, const CloneMap& map) {
    dst = static_cast<C*>(map.Map(static_cast<Component*>(src)));
  }
};

// A WeakRef field reads and writes like its raw pointer and clones the same
// way; it reads null once the target is destroyed.
template <class T>
  requires(std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>)
struct FieldCodec<WeakRef<T>> {
  static std::string TypeName() { return "weak " + FieldCodec<T*>::TypeName(); }
  static void Read(const Json& j, WeakRef<T>& v, LoadContext& ctx) {
    v.reset(nullptr);
    if (j.is_null()) return;
    if (!j.is_string()) throw FieldError{"expected object path, found " + std::string(j.type_name())};
    WeakRef<T>* slot = &v;
    ctx.DeferComponent(j.get<std::string>(), [slot](SceneObject* o) { return Bind(o, *slot); }, Wanted());
  }
  static Json Write(const WeakRef<T>& v) { return FieldCodec<T*>::Write(v.get()); }
  static void Copy(const WeakRef<T>& src, WeakRef<T>& dst, const CloneMap& map) {
    T* copy = nullptr;
    FieldCodec<T*>::Copy(src.get(), copy, map);
    dst.reset(copy);
  }

 private:
  static bool Bind(SceneObject* o, WeakRef<T>& slot) {
    if constexpr (std::is_same_v<T, SceneObject>) slot.reset(o);
    else slot.reset(o->FindComponent<T>());
    return slot.get() != nullptr;
  }
  static std::string Wanted() {
    if constexpr (std::is_same_v<T, SceneObject>) return "object";
    else return T::StaticType().name;
  }
};

// A number that a float holds without becoming infinite.
inline bool IsFloatValue(const Json& j) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// For readers of plain JSON files (input bindings, configuration, heightmaps):
// reads `obj[key]` through its field codec when the key is there, and keeps
// `out` otherwise. A wrong type or a value out of range (or outside
// [lo, hi]) throws FieldError naming the key.
template <class T>
  requires HasFieldCodec<T>
void ReadKey(const Json& obj, const std::string& key, T& out) {
  if (!obj.is_object()) throw FieldError{"expected an object, found " + std::string(obj.type_name())};
  const auto it = obj.find(key);
  if (it == obj.end()) return;
  try {
    LiveLoadContext ctx;
    FieldCodec<T>::Read(*it, out, ctx);
  } catch (FieldError& e) {
    e.reason = key + ": " + e.reason;
    throw;
  }
}
template <class T>
  requires(HasFieldCodec<T> && std::is_arithmetic_v<T>)
void ReadKey(const Json& obj, const std::string& key, T& out, T lo, T hi) {
  T v = out;
  ReadKey(obj, key, v);
  if (v < lo || v > hi)
    throw FieldError{key + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " +
                     std::to_string(hi)};
  out = v;
}

// ---- fields, operations, types ---------------------------------------------

// One field of a component or record. `owner` is the component (as
// Component*) or the record.
struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<void(void* owner, const Json&, LoadContext&)> read;
  std::function<Json(const void* owner)> write;
  std::function<void(const void* src, void* dst, const CloneMap&)> copy;
};

// A bindable operation. A widget binding supplies a fixed argument or its own
// value; Call converts between numbers and bools where that is meaningful.
struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component*, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  unsigned hooks = 0;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;                       // base fields first
  std::vector<OpInfo> ops;                             // base operations included

  const FieldInfo* FindField(std::string_view field) const;
  const OpInfo* FindOp(std::string_view op) const;
  bool IsA(const TypeInfo& other) const;
};

class Registry {
 public:
  static void Add(const TypeInfo* type);
  static const TypeInfo* Find(std::string_view name);
  static const std::vector<const TypeInfo*>& All();
};

namespace detail {
template <class T>
T ArgAs(const OpArg& a);
}

// Reads or writes a component's fields from/to JSON by the registry.
Json WriteFields(const Component& c);
Json WriteField(const Component& c, const FieldInfo& f);

template <class Owner>
class FieldsBuilder {
 protected:
  std::vector<FieldInfo>* fields_;
  static Owner* Cast(void* p) {
    if constexpr (std::is_base_of_v<Component, Owner>)
      return static_cast<Owner*>(static_cast<Component*>(p));
    else
      return static_cast<Owner*>(p);
  }
  static const Owner* Cast(const void* p) {
    if constexpr (std::is_base_of_v<Component, Owner>)
      return static_cast<const Owner*>(static_cast<const Component*>(p));
    else
      return static_cast<const Owner*>(p);
  }

 public:
  explicit FieldsBuilder(std::vector<FieldInfo>* fields) : fields_(fields) {}

  template <class M>
  FieldsBuilder& field(std::string name, M Owner::*member) {
    static_assert(HasFieldCodec<M>, "this field type has no FieldCodec");
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<M>::TypeName();
    f.read = [member](void* o, const Json& j, LoadContext& ctx) {
      FieldCodec<M>::Read(j, Cast(o)->*member, ctx);
    };
    f.write = [member](const void* o) { return Json(FieldCodec<M>::Write(Cast(o)->*member)); };
    f.copy = [member](const void* s, void* d, const CloneMap& map) {
      FieldCodec<M>::Copy(Cast(s)->*member, Cast(d)->*member, map);
    };
    fields_->push_back(std::move(f));
    return *this;
  }
};

template <class R>
const std::vector<FieldInfo>& RecordFields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    RecordBuilder<R> b(&f);
    R::Describe(b);
    return f;
  }();
  return fields;
}

template <class R>
concept Record = std::is_class_v<R> && requires(RecordBuilder<R>& b) { R::Describe(b); };

void ReadRecord(const std::vector<FieldInfo>& fields, const std::string& typeName, void* r,
                const Json& j, LoadContext& ctx);
Json WriteRecord(const std::vector<FieldInfo>& fields, const void* r);

template <class R>
  requires Record<R>
struct FieldCodec<R> {
  static std::string TypeName() { return "record"; }
  static void Read(const Json& j, R& v, LoadContext& ctx) { ReadRecord(RecordFields<R>(), "record", &v, j, ctx); }
  static Json Write(const R& v) { return WriteRecord(RecordFields<R>(), &v); }
  static void Copy(const R& src, R& dst, const CloneMap& map) {
    for (const FieldInfo& f : RecordFields<R>()) f.copy(&src, &dst, map);
  }
};

template <class T>
class TypeBuilder : public FieldsBuilder<T> {
 public:
  explicit TypeBuilder(TypeInfo* info) : FieldsBuilder<T>(&info->fields), info_(info) {}

  // Inherits the fields and operations of a registered base type.
  template <class Base>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo& b = Base::StaticType();
    info_->base = &b;
    info_->fields.insert(info_->fields.begin(), b.fields.begin(), b.fields.end());
    info_->ops.insert(info_->ops.begin(), b.ops.begin(), b.ops.end());
    return *this;
  }

  TypeBuilder& op(std::string name, void (T::*fn)()) {
    info_->ops.push_back({std::move(name), ArgKind::None,
                          [fn](Component* c, const OpArg&) { (static_cast<T*>(c)->*fn)(); }});
    return *this;
  }
  template <class A>
  TypeBuilder& op(std::string name, void (T::*fn)(A)) {
    using Plain = std::remove_cvref_t<A>;
    info_->ops.push_back({std::move(name), KindOf<Plain>(), [fn](Component* c, const OpArg& a) {
                            (static_cast<T*>(c)->*fn)(detail::ArgAs<Plain>(a));
                          }});
    return *this;
  }

 private:
  template <class A>
  static constexpr ArgKind KindOf() {
    if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<A>) return ArgKind::Float;
    else {
      static_assert(std::is_same_v<A, std::string>, "operations take no argument, bool, int, float or string");
      return ArgKind::String;
    }
  }
  TypeInfo* info_;
};

namespace detail {
bool ArgToBool(const OpArg& a);
int ArgToInt(const OpArg& a);
float ArgToFloat(const OpArg& a);
std::string ArgToString(const OpArg& a);
template <class T>
T ArgAs(const OpArg& a) {
  if constexpr (std::is_same_v<T, bool>) return ArgToBool(a);
  else if constexpr (std::is_integral_v<T>) return static_cast<T>(ArgToInt(a));
  else if constexpr (std::is_enum_v<T>) return static_cast<T>(ArgToInt(a));
  else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(ArgToFloat(a));
  else return ArgToString(a);
}

template <class T>
const TypeInfo& MakeType(const char* name) {
  static TypeInfo info;
  info.name = name;
  info.hooks = HooksOf<T>();
  if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
  TypeBuilder<T> builder(&info);
  T::Describe(builder);
  return info;
}
}  // namespace detail

// In the source file, at namespace scope of T, registered under the class name.
#define BW_REGISTER_COMPONENT(T) BW_REGISTER_COMPONENT_AS(T, #T)
#define BW_REGISTER_COMPONENT_AS(T, NAME)                                         \
  const ::bw::TypeInfo& T::StaticType() {                                         \
    static const ::bw::TypeInfo& info = ::bw::detail::MakeType<T>(NAME);          \
    return info;                                                                  \
  }                                                                               \
  [[maybe_unused]] static const bool bwRegistered##T = (::bw::Registry::Add(&T::StaticType()), true);

}  // namespace bw
