/*
 * Describes component classes at run time as named fields and operations that are read, written,
 * copied and called through JSON. KC_REFLECT defines a static Registrar, which stores a ClassInfo
 * in the Registry and then lets the class's own body fill it through a ClassBuilder. The builder
 * wraps each member in closures that cast the Component to the class and pass values through
 * Codec<T>. A value that does not fit travels outward as a FieldError, and lists and argument
 * arrays add the position on its way.
 */
#pragma once
// One declaration per field and public operation, next to each class; the
// scene loader, the template copier and the console all read this registry.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace kc {

using Json = nlohmann::json;

// A value that does not fit its field; the loader adds file, object and field.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns object paths of a description into objects ("/A/B", "@Template/B").
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  virtual Object* find_object(std::string_view path) const = 0;
};

// Where a template's copy points: references inside the template go to the copies.
class RemapTable {
 public:
  // Entries are keyed by address and owned elsewhere; adding the same source again replaces its
  // target.
  void add(const Object* from, Object* to) { objects_[from] = to; }
  void add(const Component* from, Component* to) { components_[from] = to; }
  Object* map(const Object* o) const;
  Component* map(const Component* c) const;

 private:
  std::unordered_map<const Object*, Object*> objects_;
  std::unordered_map<const Component*, Component*> components_;
};

std::string describe_json_type(const Json& j);

// How one C++ type is read from and written to descriptions. Missing
// specialisation = compile error, so every field type is handled on purpose.
template <class T, class Enable = void>
struct Codec;

// Plain assignment, for types that hold no object references. The reference codecs define their
// own copy() to go through the RemapTable, and the list codecs pass it on to their items.
template <class T>
struct CodecCopy {
  static void copy(const T& src, T& dst, const RemapTable&) { dst = src; }
};

template <>
struct Codec<bool> : CodecCopy<bool> {
  static std::string type_name() { return "bool"; }
  static Json to_json(bool v) { return v; }
  static void from_json(bool& v, const Json& j, const RefResolver*) {
    // No conversion from numbers: 0 and 1 are refused.
    if (!j.is_boolean()) throw FieldError("expected bool, got " + describe_json_type(j));
    v = j.get<bool>();
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : CodecCopy<T> {
  static std::string type_name() { return "int"; }
  static Json to_json(T v) { return v; }
  static void from_json(T& v, const Json& j, const RefResolver*) {
    if (j.is_number_integer()) { v = j.get<T>(); return; }
    if (j.is_number_float()) {
      double d = j.get<double>();
      // A whole number written as a float is accepted, so 3.0 reads as 3 while 3.5 falls through
      // to the error.
      if (d == static_cast<double>(static_cast<long long>(d))) { v = static_cast<T>(d); return; }
    }
    throw FieldError("expected int, got " + describe_json_type(j));
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> : CodecCopy<T> {
  static std::string type_name() { return "int"; }
  // Enums are stored by number, so reordering the enumerators changes what existing descriptions
  // mean.
  static Json to_json(T v) { return static_cast<int>(v); }
  static void from_json(T& v, const Json& j, const RefResolver*) {
    // Stricter than the integer codec: 2.0 is refused here.
    if (!j.is_number_integer()) throw FieldError("expected int, got " + describe_json_type(j));
    v = static_cast<T>(j.get<int>());
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> : CodecCopy<T> {
  static std::string type_name() { return "float"; }
  static Json to_json(T v) { return v; }
  static void from_json(T& v, const Json& j, const RefResolver*) {
    // Integers count as numbers too, so 2 is a valid float.
    if (!j.is_number()) throw FieldError("expected float, got " + describe_json_type(j));
    v = j.get<T>();
  }
};

template <>
struct Codec<std::string> : CodecCopy<std::string> {
  static std::string type_name() { return "string"; }
  static Json to_json(const std::string& v) { return v; }
  static void from_json(std::string& v, const Json& j, const RefResolver*) {
    if (!j.is_string()) throw FieldError("expected string, got " + describe_json_type(j));
    v = j.get<std::string>();
  }
};

// A value kept as written, for components that read a small structure of their own.
template <>
struct Codec<Json> : CodecCopy<Json> {
  static std::string type_name() { return "json"; }
  static Json to_json(const Json& v) { return v; }
  // Taken whole and unchecked. An object path inside stays plain text, so a template copy does not
  // redirect it.
  static void from_json(Json& v, const Json& j, const RefResolver*) { v = j; }
};

// Vectors are arrays of numbers of their length.
void read_floats(const Json& j, float* out, int n, const char* what);

// Only writing is shared; each vector type reads for itself because the length and the name in the
// error differ.
template <int N, class V>
struct VecCodec : CodecCopy<V> {
  static Json to_json(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};

template <>
struct Codec<Vec2> : VecCodec<2, Vec2> {
  static std::string type_name() { return "vector2"; }
  static void from_json(Vec2& v, const Json& j, const RefResolver*) { read_floats(j, &v.x, 2, "vector2"); }
};
template <>
struct Codec<Vec3> : VecCodec<3, Vec3> {
  static std::string type_name() { return "vector3"; }
  static void from_json(Vec3& v, const Json& j, const RefResolver*) { read_floats(j, &v.x, 3, "vector3"); }
};
template <>
struct Codec<Vec4> : VecCodec<4, Vec4> {
  static std::string type_name() { return "vector4"; }
  static void from_json(Vec4& v, const Json& j, const RefResolver*) { read_floats(j, &v.x, 4, "vector4"); }
};
// Rotations: [x, y, z, w], or three Euler angles in degrees.
template <>
struct Codec<Quat> : CodecCopy<Quat> {
  static std::string type_name() { return "rotation"; }
  // The written order puts w last, while the Quat constructor takes it first.
  static Json to_json(const Quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }
  static void from_json(Quat& q, const Json& j, const RefResolver*);
};

// Object references are their path, or null.
Object* resolve_object_ref(const Json& j, const RefResolver* r);
// The predicate lets this non-template function test for a component class known only to the
// calling template.
Component* resolve_component_ref(const Json& j, const RefResolver* r, const std::function<bool(Component&)>& is_kind,
                                 const std::string& wanted);
Json object_ref_json(const Object* o);

template <>
struct Codec<Ref<Object>> {
  static std::string type_name() { return "object"; }
  static Json to_json(const Ref<Object>& v) { return object_ref_json(v.get()); }
  static void from_json(Ref<Object>& v, const Json& j, const RefResolver* r) { v = resolve_object_ref(j, r); }
  // get() is null for an empty reference or a removed target, so map() is handed null here; the
  // transform and component codecs test first.
  static void copy(const Ref<Object>& s, Ref<Object>& d, const RemapTable& m) { d = m.map(s.get()); }
};

template <>
struct Codec<Ref<Transform>> {
  static std::string type_name() { return "transform"; }
  // A transform is written as the path of its object, and reading goes back from that object to
  // its transform.
  static Json to_json(const Ref<Transform>& v) { return object_ref_json(v ? &v->object() : nullptr); }
  static void from_json(Ref<Transform>& v, const Json& j, const RefResolver* r) {
    Object* o = resolve_object_ref(j, r);
    v = o ? &o->transform() : nullptr;
  }
  static void copy(const Ref<Transform>& s, Ref<Transform>& d, const RemapTable& m) {
    Object* o = s ? m.map(&s->object()) : nullptr;
    d = o ? &o->transform() : nullptr;
  }
};

template <class C>
struct Codec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  // Only declared here, as is from_json(); the bodies need Registry and ClassInfo and follow
  // further down.
  static std::string type_name();
  // Only the object's path is written. Which component is meant comes from the field's type C when
  // the path is read back.
  static Json to_json(const Ref<C>& v) { return object_ref_json(v ? &v->object() : nullptr); }
  static void from_json(Ref<C>& v, const Json& j, const RefResolver* r);
  static void copy(const Ref<C>& s, Ref<C>& d, const RemapTable& m) {
    // The table hands back a plain Component, so the cast restores the type; null or another class
    // ends up as an empty reference.
    d = s ? dynamic_cast<C*>(m.map(s.get())) : nullptr;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string type_name() { return "list of " + Codec<T>::type_name(); }
  static Json to_json(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<T>::to_json(e));
    return a;
  }
  static void from_json(std::vector<T>& v, const Json& j, const RefResolver* r) {
    if (!j.is_array()) throw FieldError("expected a list, got " + describe_json_type(j));
    // Filled on the side and moved in at the end, so a bad item leaves the field's old list as it
    // was.
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        Codec<T>::from_json(out[i], j[i], r);
      } catch (const FieldError& e) {
        // Nested lists stack their prefixes, as in "item 2: item 0: expected int, got ...", with
        // positions counted from 0.
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static void copy(const std::vector<T>& s, std::vector<T>& d, const RemapTable& m) {
    d.resize(s.size());
    // Item by item rather than by assigning the vector, so references inside a list are remapped
    // too.
    for (size_t i = 0; i < s.size(); ++i) Codec<T>::copy(s[i], d[i], m);
  }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static std::string type_name() { return "list of " + std::to_string(N) + " " + Codec<T>::type_name(); }
  static Json to_json(const std::array<T, N>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<T>::to_json(e));
    return a;
  }
  static void from_json(std::array<T, N>& v, const Json& j, const RefResolver* r) {
    // The length is part of the type: a shorter or longer list is refused rather than padded or
    // cut.
    if (!j.is_array() || j.size() != N)
      throw FieldError("expected a list of " + std::to_string(N) + ", got " + describe_json_type(j));
    for (size_t i = 0; i < N; ++i) {
      try {
        // Reads straight into the field, unlike the vector codec: when item 2 fails, items 0 and 1
        // already hold their new values.
        Codec<T>::from_json(v[i], j[i], r);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
  }
  static void copy(const std::array<T, N>& s, std::array<T, N>& d, const RemapTable& m) {
    for (size_t i = 0; i < N; ++i) Codec<T>::copy(s[i], d[i], m);
  }
};

// The closures hold no component. Each one casts its argument without a check, so pass only
// components of the class this entry belongs to.
struct FieldInfo {
  std::string name;
  std::string type_name;
  std::function<Json(const Component&)> get;
  std::function<void(Component&, const Json&, const RefResolver*)> set;  // throws FieldError
  std::function<void(const Component&, Component&, const RemapTable&)> copy;
  // When true, `set` and `copy` are empty, and calling an empty std::function throws
  // std::bad_function_call; test this first.
  bool read_only = false;
};

enum class ArgKind { None, Bool, Int, Float, String, Object };

// With arg_count 0, check_arg stays empty and `call` ignores its JSON argument.
struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;  // the one argument's kind; for several, the first one's
  std::string arg_type;         // for several, the types joined by ", "
  // Operations of two to four arguments take them as one JSON array.
  int arg_count = 0;
  // Tells a void operation apart from one that returned an empty reference, since `call` gives
  // JSON null for both.
  bool returns_value = false;
  // Throws FieldError when the argument does not fit.
  std::function<Json(Component&, const Json&, const RefResolver*)> call;
  // Reads the argument without calling: throws FieldError when it does not fit.
  std::function<void(const Json&, const RefResolver*)> check_arg;
};

struct ClassInfo {
  std::string name;
  // std::type_index has no default constructor, so it needs a placeholder until Registrar sets the
  // real type.
  std::type_index type = typeid(void);
  bool behaviour = false;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

class Registry {
 public:
  static Registry& instance();
  ClassInfo& add(ClassInfo info);
  const ClassInfo* find(std::string_view name) const;
  const ClassInfo* find(std::type_index t) const;
  std::vector<std::string> names() const;

 private:
  // Owns the entries. Each has its own allocation, so pointers such as those in by_type_ and in
  // components stay valid as classes are added. The transparent std::less<> allows lookup by
  // string_view without building a string.
  std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> by_name_;
  std::unordered_map<std::type_index, ClassInfo*> by_type_;
};

template <class T>
struct ArgKindOf {
  // bool has to be tested first because it is an integral type as well. Whatever matches none of
  // the tests, including vectors, lists and enums, counts as Object, so arg_type gives the more
  // precise description.
  static constexpr ArgKind value = std::is_same_v<T, bool>         ? ArgKind::Bool
                                   : std::is_integral_v<T>         ? ArgKind::Int
                                   : std::is_floating_point_v<T>   ? ArgKind::Float
                                   : std::is_same_v<T, std::string> ? ArgKind::String
                                                                    : ArgKind::Object;
};

template <class T>
class ClassBuilder {
 public:
  // Keeps a reference, so `info` must be the entry stored in the registry and not a temporary.
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class M, class B>
  ClassBuilder& field(std::string name, M B::*member) {
    // For an inherited member, &T::member has the type of a pointer into the base B, so B is
    // deduced separately and only has to be T or a base of it.
    static_assert(std::is_base_of_v<B, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.type_name = Codec<M>::type_name();
    f.get = [member](const Component& c) { return Codec<M>::to_json(static_cast<const T&>(c).*member); };
    f.set = [member](Component& c, const Json& j, const RefResolver* r) {
      Codec<M>::from_json(static_cast<T&>(c).*member, j, r);
    };
    f.copy = [member](const Component& s, Component& d, const RemapTable& m) {
      Codec<M>::copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, m);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field read and written through code, for values whose change has effects.
  template <class V>
  ClassBuilder& property(std::string name, std::function<V(const T&)> getter, std::function<void(T&, const V&)> setter) {
    FieldInfo f;
    f.name = std::move(name);
    f.type_name = Codec<V>::type_name();
    f.get = [getter](const Component& c) { return Codec<V>::to_json(getter(static_cast<const T&>(c))); };
    // An empty setter makes the property read-only.
    if (setter) {
      f.set = [setter](Component& c, const Json& j, const RefResolver* r) {
        // The value is parsed completely before the setter runs, so a FieldError means the setter,
        // with its effects, was never called.
        V v{};
        Codec<V>::from_json(v, j, r);
        setter(static_cast<T&>(c), v);
      };
      f.copy = [getter, setter](const Component& s, Component& d, const RemapTable& m) {
        // Goes through the codec between getter and setter so that references are remapped before
        // the copy's setter sees them.
        V src = getter(static_cast<const T&>(s)), dst{};
        Codec<V>::copy(src, dst, m);
        setter(static_cast<T&>(d), dst);
      };
    } else {
      f.read_only = true;
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Matches non-const methods only, as do the other two overloads; a pointer to a const method has
  // a different type.
  template <class R, class B>
  ClassBuilder& op(std::string name, R (B::*fn)()) {
    OpInfo o;
    o.name = std::move(name);
    o.returns_value = !std::is_void_v<R>;
    o.call = [fn](Component& c, const Json&, const RefResolver*) -> Json {
      // A void call cannot be passed to to_json(), so the two cases must be separated at compile
      // time.
      if constexpr (std::is_void_v<R>) {
        (static_cast<T&>(c).*fn)();
        return nullptr;
      } else {
        // decay strips const and reference from the return type; a method returning const
        // std::string& uses Codec<std::string>.
        return Codec<std::decay_t<R>>::to_json((static_cast<T&>(c).*fn)());
      }
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }

  template <class R, class B, class A>
  ClassBuilder& op(std::string name, R (B::*fn)(A)) {
    using Arg = std::decay_t<A>;
    OpInfo o;
    o.name = std::move(name);
    o.arg_count = 1;
    o.arg = ArgKindOf<Arg>::value;
    o.arg_type = Codec<Arg>::type_name();
    o.returns_value = !std::is_void_v<R>;
    // Does the same reading as `call` into a value that is thrown away, so an argument can be
    // tested with no component at hand.
    o.check_arg = [](const Json& j, const RefResolver* r) {
      Arg a{};
      Codec<Arg>::from_json(a, j, r);
    };
    o.call = [fn](Component& c, const Json& j, const RefResolver* r) -> Json {
      // Value-initialised, then read before the method is invoked: an argument that does not fit
      // throws with the component untouched.
      Arg a{};
      Codec<Arg>::from_json(a, j, r);
      if constexpr (std::is_void_v<R>) {
        (static_cast<T&>(c).*fn)(a);
        return nullptr;
      } else {
        return Codec<std::decay_t<R>>::to_json((static_cast<T&>(c).*fn)(a));
      }
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }

  // Two to four simple arguments, given as one JSON array in that order.
  template <class R, class B, class... A>
    requires(sizeof...(A) >= 2 && sizeof...(A) <= 4)
  ClassBuilder& op(std::string name, R (B::*fn)(A...)) {
    using Args = std::tuple<std::decay_t<A>...>;
    OpInfo o;
    o.name = std::move(name);
    // `arg` describes the first argument alone; arg_type lists them all.
    o.arg = ArgKindOf<std::tuple_element_t<0, Args>>::value;
    o.arg_count = static_cast<int>(sizeof...(A));
    o.arg_type = join_type_names<std::decay_t<A>...>();
    o.returns_value = !std::is_void_v<R>;
    o.check_arg = [](const Json& j, const RefResolver* r) { read_args<Args>(j, r); };
    o.call = [fn](Component& c, const Json& j, const RefResolver* r) -> Json {
      Args a = read_args<Args>(j, r);
      // The tuple's elements are passed as lvalues and live until the call returns, so methods may
      // take their arguments by value or by reference.
      auto bound = [&](auto&... v) { return (static_cast<T&>(c).*fn)(v...); };
      if constexpr (std::is_void_v<R>) {
        std::apply(bound, a);
        return nullptr;
      } else {
        return Codec<std::decay_t<R>>::to_json(std::apply(bound, a));
      }
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }

  ClassInfo& info() { return info_; }

 private:
  template <class... V>
  static std::string join_type_names() {
    // The fold runs left to right and adds the separator only once `out` has text: an int, a float
    // and a string give "int, float, string".
    std::string out;
    ((out += (out.empty() ? "" : ", ") + Codec<V>::type_name()), ...);
    return out;
  }
  template <class Args>
  static Args read_args(const Json& j, const RefResolver* r) {
    constexpr size_t n = std::tuple_size_v<Args>;
    // The count must match exactly, since C++ default arguments are not visible through a method
    // pointer.
    if (!j.is_array() || j.size() != n)
      throw FieldError("expected " + std::to_string(n) + " arguments as an array");
    Args a{};
    [&]<size_t... I>(std::index_sequence<I...>) {
      (read_one<I>(std::get<I>(a), j[I], r), ...);
    }(std::make_index_sequence<n>{});
    return a;
  }
  template <size_t I, class V>
  static void read_one(V& v, const Json& j, const RefResolver* r) {
    try {
      Codec<V>::from_json(v, j, r);
    } catch (const FieldError& e) {
      // Arguments count from 1, list items from 0: [5, "x"] for two ints fails with "argument 2:
      // expected int, got ...".
      throw FieldError("argument " + std::to_string(I + 1) + ": " + e.what());
    }
  }

  ClassInfo& info_;
};

template <class T>
struct Registrar {
  // Runs during static initialisation, before main(), so the reflecting function should only
  // describe the class and not expect an engine or scene.
  Registrar(const char* name, void (*reflect)(ClassBuilder<T>&)) {
    ClassInfo info;
    info.name = name;
    info.type = typeid(T);
    info.behaviour = std::is_base_of_v<Behaviour, T>;
    // Requires a default constructor in every reflected class; values from a description arrive
    // afterwards through the fields.
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    // Added first and reflected second: the builder must fill the stored entry, because `info` has
    // been moved from.
    ClassInfo& stored = Registry::instance().add(std::move(info));
    ClassBuilder<T> b(stored);
    reflect(b);
  }
};

template <class C>
std::string Codec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::type_name() {
  // Looked up at the time of the call. Fields ask for it while their class is being registered,
  // and if C is not in the registry by then the text says "component".
  const ClassInfo* ci = Registry::instance().find(typeid(C));
  return "reference to " + (ci ? ci->name : std::string("component"));
}

template <class C>
void Codec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>::from_json(Ref<C>& v, const Json& j,
                                                                                 const RefResolver* r) {
  const ClassInfo* ci = Registry::instance().find(typeid(C));
  // The static_cast relies on resolve_component_ref() returning either null or a component the
  // predicate accepted. A failed lookup of the class name changes only the wording passed along,
  // not which components match.
  v = static_cast<C*>(resolve_component_ref(
      j, r, [](Component& c) { return dynamic_cast<C*>(&c) != nullptr; }, ci ? ci->name : std::string("component")));
}

}  // namespace kc

// Declares the fields and operations of a class once, in its own .cpp:
//   KC_REFLECT(Touch_Ctrl) { c.field("step_num", &Touch_Ctrl::step_num); c.op("Start_Btn", &Touch_Ctrl::Start_Btn); }
#define KC_REFLECT(Class)                                                                   \
  static void kc_reflect_##Class(::kc::ClassBuilder<Class>& c);                             \
  [[maybe_unused]] static const ::kc::Registrar<Class> kc_registrar_##Class(#Class, &kc_reflect_##Class); \
  static void kc_reflect_##Class([[maybe_unused]] ::kc::ClassBuilder<Class>& c)
