/*
 * Reads rotations and references out of JSON, maps references during a copy and stores the
 * declared classes. Values that do not fit end in a FieldError whose text quotes what was found. A
 * component reference is resolved in two steps, first the object by its path and then a component
 * on it. The registry owns each ClassInfo under its name and keeps a second index by C++ type.
 */
#include "engine/core/reflection.hpp"

namespace kc {

Object* RemapTable::map(const Object* o) const {
  if (!o) return nullptr;
  auto it = objects_.find(o);
  // An object absent from the table lies outside the copied template, so the reference keeps its
  // target.
  return it != objects_.end() ? it->second : const_cast<Object*>(o);
}

Component* RemapTable::map(const Component* c) const {
  if (!c) return nullptr;
  auto it = components_.find(c);
  return it != components_.end() ? it->second : const_cast<Component*>(c);
}

std::string describe_json_type(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "bool " + j.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "int " + j.dump();
    case Json::value_t::number_float: return "float " + j.dump();
    case Json::value_t::string: return "string " + j.dump();
    case Json::value_t::array: return "a list of " + std::to_string(j.size());
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

// out must have room for n floats. When a later item is not a number, the earlier ones have
// already been written.
void read_floats(const Json& j, float* out, int n, const char* what) {
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    throw FieldError(std::string("expected ") + what + " (a list of " + std::to_string(n) + " numbers), got " +
                     describe_json_type(j));
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number())
      throw FieldError(std::string("expected ") + what + ": item " + std::to_string(i) + " is " +
                       describe_json_type(j[static_cast<size_t>(i)]));
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
}

void Codec<Quat>::from_json(Quat& q, const Json& j, const RefResolver*) {
  // The length decides the form: three numbers are Euler degrees, and anything else must be the
  // four of a quaternion.
  if (j.is_array() && j.size() == 3) {
    Vec3 e;
    read_floats(j, &e.x, 3, "rotation");
    q = euler(e);
    return;
  }
  float v[4];
  read_floats(j, v, 4, "rotation ([x,y,z,w] or Euler [x,y,z])");
  // The list ends with w while the constructor begins with it, so [0, 0, 0, 1] becomes Quat(1, 0,
  // 0, 0).
  Quat r(v[3], v[0], v[1], v[2]);
  float len = glm::length(r);
  // Written as a negation so that a NaN length is rejected as well as zero.
  if (!(len > 0.0f)) throw FieldError("rotation of length 0");
  q = r / len;
}

Json object_ref_json(const Object* o) { return o ? Json(o->path()) : Json(nullptr); }

static std::string_view object_part(std::string_view path) {
  // "/A/B:Door" yields "/A/B"; a path without a colon is returned whole.
  size_t colon = path.find(':');
  return colon == std::string_view::npos ? path : path.substr(0, colon);
}

Object* resolve_object_ref(const Json& j, const RefResolver* r) {
  // Null is accepted before the resolver is checked, so an empty reference can be read even where
  // paths cannot.
  if (j.is_null()) return nullptr;
  if (!j.is_string()) throw FieldError("expected an object path or null, got " + describe_json_type(j));
  std::string path = j.get<std::string>();
  if (!r) throw FieldError("object references cannot be given here");
  Object* o = r->find_object(object_part(path));
  if (!o) throw FieldError("no object at path " + std::string(object_part(path)));
  return o;
}

Component* resolve_component_ref(const Json& j, const RefResolver* r, const std::function<bool(Component&)>& is_kind,
                                 const std::string& wanted) {
  if (j.is_null()) return nullptr;
  Object* o = resolve_object_ref(j, r);
  // j is known to be a string here and o is not null, since resolve_object_ref throws otherwise.
  std::string path = j.get<std::string>();
  size_t colon = path.find(':');
  Component* c = nullptr;
  if (colon != std::string::npos) {
    c = o->get_component(std::string_view(path).substr(colon + 1));
    // A named class of the wrong kind counts as absent and ends in the same error.
    if (c && !is_kind(*c)) c = nullptr;
  } else {
    // Without a class name the first attached component of the right kind is taken.
    for (auto& comp : o->components())
      if (!comp->pending_removal() && is_kind(*comp)) { c = comp.get(); break; }
  }
  if (!c) throw FieldError("object " + o->path() + " has no " + wanted);
  return c;
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
  // The returned pointer leads into the vector, so adding a field later may invalidate it.
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::instance() {
  // Built on first use, so Registrar objects in other source files can register whatever the order
  // of static initialisation.
  static Registry r;
  return r;
}

ClassInfo& Registry::add(ClassInfo info) {
  // Each entry has its own heap allocation, so the reference returned here stays valid as the maps
  // grow.
  auto owned = std::make_unique<ClassInfo>(std::move(info));
  ClassInfo* raw = owned.get();
  by_type_[raw->type] = raw;
  by_name_[raw->name] = std::move(owned);
  return *raw;
}

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it != by_name_.end() ? it->second.get() : nullptr;
}

const ClassInfo* Registry::find(std::type_index t) const {
  auto it = by_type_.find(t);
  return it != by_type_.end() ? it->second : nullptr;
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  // The map is ordered, so the names come out sorted.
  for (auto& [n, _] : by_name_) out.push_back(n);
  return out;
}

}  // namespace kc
