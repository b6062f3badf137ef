/*
 * Looks up component types by name and turns their field and operation tables into JSON and back.
 * Types are added to one list in the core state, and the scene code searches that list for a
 * TypeInfo, whose fields then do the reading and writing. Errors travel as FieldError: each
 * nesting level catches it, puts its own position in front and throws it on. The live load context
 * at the end resolves references at once, against objects that exist already.
 */
#include "platform/core/registry.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/app.h"
#include "platform/core/core_state.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"

namespace bw {

// ---- registry -------------------------------------------------------------------

namespace {
std::vector<const TypeInfo*>& Types() { return TheCoreState().componentTypes; }
}  // namespace

// Keeps the pointer, not a copy, so a TypeInfo must outlive the list. Adding the same one again
// does nothing; a different one with a name already taken is reported and dropped, so the first
// stays.
void Registry::Add(const TypeInfo* type) {
  for (const TypeInfo* t : Types())
    if (t->name == type->name) {
      if (t != type) std::fprintf(stderr, "component type registered twice: %s\n", type->name.c_str());
      return;
    }
  Types().push_back(type);
}

const TypeInfo* Registry::Find(std::string_view name) {
  for (const TypeInfo* t : Types())
    if (t->name == name) return t;
  return nullptr;
}

const std::vector<const TypeInfo*>& Registry::All() { return Types(); }

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view op) const {
  // Later entries win, so a derived type's own operation hides the base's.
  for (auto it = ops.rbegin(); it != ops.rend(); ++it)
    if (it->name == op) return &*it;
  return nullptr;
}

// Compares addresses, not names, and counts a type as its own kind, since the walk starts at this
// type before going up its bases.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// ---- enums ----------------------------------------------------------------------

const std::string* EnumInfo::NameOf(int value) const {
  // Where two names share a value, the one listed first is returned.
  for (const auto& [n, v] : values)
    if (v == value) return &n;
  return nullptr;
}

// Returns a pointer so that a stored 0 differs from an unknown name, which gives null.
const int* EnumInfo::ValueOf(std::string_view n) const {
  for (const auto& [name, v] : values)
    if (name == n) return &v;
  return nullptr;
}

// ---- values -----------------------------------------------------------------------

namespace detail {

// Fills `out` one number at a time, so a failure at the third leaves the first two written. The
// element count must match exactly.
void ReadFloats(const Json& j, float* out, int count, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != count)
    throw FieldError{std::string("expected ") + what + " of " + std::to_string(count) + " numbers"};
  for (int i = 0; i < count; ++i) {
    if (!j[static_cast<size_t>(i)].is_number())
      throw FieldError{std::string("expected ") + what + " of " + std::to_string(count) + " numbers"};
    try {
      LiveLoadContext ctx;
      FieldCodec<float>::Read(j[static_cast<size_t>(i)], out[i], ctx);
    } catch (FieldError& e) {
      // The exception is caught by reference and thrown on, so the outer levels see the longer
      // reason, such as "[1]: ..." for the second number.
      e.reason = "[" + std::to_string(i) + "]: " + e.reason;
      throw;
    }
  }
}

// Returns false for anything but a string, so the caller can try another form, but throws for a
// malformed string. "#ff8000" gives 1, 128/255 (about 0.502), 0 and alpha 1. `out` is assigned
// only once all digits have been read.
bool ReadHexColour(const Json& j, Vec4& out) {
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
    throw FieldError{"expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\""};
  auto hex = [&](size_t at) {
    int v = 0;
    for (size_t i = at; i < at + 2; ++i) {
      const char c = s[i];
      v *= 16;
      if (c >= '0' && c <= '9') v += c - '0';
      else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
      else throw FieldError{"expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\""};
    }
    return static_cast<float>(v) / 255.0f;
  };
  out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
  return true;
}

// The strings "true" and "1" alone count as true; "True" or "yes" gives false, as does an empty
// argument.
bool ArgToBool(const OpArg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  if (auto* f = std::get_if<float>(&a)) return *f != 0.0f;
  if (auto* s = std::get_if<std::string>(&a)) return *s == "true" || *s == "1";
  return false;
}

int ArgToInt(const OpArg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  if (auto* i = std::get_if<int>(&a)) return *i;
  // Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* s = std::get_if<std::string>(&a)) return std::atoi(s->c_str());
  return 0;
}

float ArgToFloat(const OpArg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* s = std::get_if<std::string>(&a)) return static_cast<float>(std::atof(s->c_str()));
  return 0.0f;
}

std::string ArgToString(const OpArg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  // std::to_string prints six decimals, so 0.5 becomes "0.500000".
  if (auto* f = std::get_if<float>(&a)) return std::to_string(*f);
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

}  // namespace detail

std::string ObjectPathForDump(const SceneObject* o) { return o->path(); }

// Keys missing from the JSON leave their fields as they were; an unknown key throws.
void ReadRecord(const std::vector<FieldInfo>& fields, const std::string& typeName, void* r, const Json& j,
                LoadContext& ctx) {
  if (!j.is_object()) throw FieldError{"expected " + typeName + " object, found " + std::string(j.type_name())};
  for (auto it = j.begin(); it != j.end(); ++it) {
    auto f = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& fi) { return fi.name == it.key(); });
    if (f == fields.end()) throw FieldError{"." + it.key() + ": unknown field"};
    try {
      f->read(r, it.value(), ctx);
    } catch (FieldError& e) {
      // Nested records build the path from the inside out: ".outer: .inner: unknown field".
      e.reason = "." + it.key() + ": " + e.reason;
      throw;
    }
  }
}

Json WriteRecord(const std::vector<FieldInfo>& fields, const void* r) {
  Json out = Json::object();
  for (const FieldInfo& f : fields) out[f.name] = f.write(r);
  return out;
}

// FieldInfo works on untyped pointers, so the address passed must be that of the Component base,
// just as the scene builder passes it when reading.
Json WriteField(const Component& c, const FieldInfo& f) { return f.write(static_cast<const Component*>(&c)); }

Json WriteFields(const Component& c) {
  Json out = Json::object();
  // The scene reader handles "type" and "enabled" itself, so a field must use neither name: it
  // would overwrite the entry here.
  out["type"] = c.type().name;
  out["enabled"] = c.enabled();
  for (const FieldInfo& f : c.type().fields) out[f.name] = WriteField(c, f);
  return out;
}

// ---- live references --------------------------------------------------------------

void LiveLoadContext::DeferObject(std::string path, SceneObject** slot) {
  SceneObject* o = SceneObject::FindPath(path, true);
  if (!o) throw FieldError{"no object at '" + path + "'"};
  *slot = o;
}

// Nothing is deferred here: the object must exist now and `bind` runs before this returns, unlike
// in the scene builder, which queues the request.
void LiveLoadContext::DeferComponent(std::string path, std::function<bool(SceneObject*)> bind,
                                     std::string wanted) {
  SceneObject* o = SceneObject::FindPath(path, true);
  if (!o) throw FieldError{"no object at '" + path + "'"};
  if (!bind(o)) throw FieldError{"'" + path + "' has no " + wanted};
}

std::string LiveLoadContext::ContentPath(std::string_view relative) const { return App::ContentPath(relative); }

}  // namespace bw
