/*
 * Builds each primitive mesh on first request, shares that one instance with later requests for
 * the same name, and converts mesh fields to and from JSON names. A single cache serves both
 * directions: from_json() goes from name to mesh through primitive_mesh(), and to_json() goes from
 * address to name through mesh_asset_name().
 */
#include "engine/geometry/mesh_assets.hpp"

#include <map>

#include "engine/geometry/mesh_builder.hpp"

namespace kc {

namespace {

// by_name keeps a reference to every cached mesh, so the raw addresses used as keys in names stay
// valid and cannot be reused by another mesh.
struct MeshCache {
  // std::less<> lets find() take a string_view without building a std::string.
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> by_name;
  std::map<const Mesh*, std::string> names;
};
MeshCache& meshes() {
  static MeshCache c;
  return c;
}

// A rounded box with two shapes to blend: 0 presses it flat toward its base,
// 1 stretches it up and narrows it (a spring's squash and rebound).
Mesh make_squash_box() {
  Mesh m = make_rounded_box(Vec3(1), 0.12f);
  BlendShape squash{"squash", {}, {}}, stretch{"stretch", {}, {}};
  for (const Vec3& p : m.positions) {
    // Offsets grow with height above the base at y = -0.5, which stays put. The top at 0.5 drops
    // by 0.6 to -0.1 when squashed and rises by 0.5 to 1.0 when stretched.
    squash.position_deltas.push_back(Vec3(p.x * 0.25f, -(p.y + 0.5f) * 0.6f, p.z * 0.25f));
    stretch.position_deltas.push_back(Vec3(-p.x * 0.2f, (p.y + 0.5f) * 0.5f, -p.z * 0.2f));
  }
  m.add_blend_shape(std::move(squash));
  m.add_blend_shape(std::move(stretch));
  return m;
}

}  // namespace

// The result is shared, so editing it changes the mesh for every holder. An unknown name gives
// null and caches nothing.
std::shared_ptr<Mesh> primitive_mesh(std::string_view name) {
  auto& c = meshes();
  if (auto it = c.by_name.find(name); it != c.by_name.end()) return it->second;
  Mesh m;
  if (name == "cube") m = make_cube();
  else if (name == "quad") m = make_quad();
  else if (name == "plane") m = make_plane();
  else if (name == "sphere") m = make_sphere();
  else if (name == "cylinder") m = make_cylinder();
  else if (name == "capsule") m = make_capsule();
  else if (name == "keycap") m = make_rounded_box(Vec3(1), 0.12f);
  else if (name == "keycap_front") m = make_rounded_box(Vec3(1), 0.12f, 4, Vec3(0, 0, 1));
  else if (name == "keycap_squash") m = make_squash_box();
  else return nullptr;
  auto sp = std::make_shared<Mesh>(std::move(m));
  c.by_name[std::string(name)] = sp;
  c.names[sp.get()] = std::string(name);
  return sp;
}

std::string mesh_asset_name(const Mesh* m) {
  auto& c = meshes();
  auto it = c.names.find(m);
  // An empty string means the mesh did not come from this cache; a null pointer ends here too.
  return it != c.names.end() ? it->second : std::string();
}

Json Codec<std::shared_ptr<Mesh>>::to_json(const std::shared_ptr<Mesh>& m) {
  if (!m) return nullptr;
  std::string n = mesh_asset_name(m.get());
  // The placeholder is not a primitive's name, so from_json() rejects it.
  return n.empty() ? Json("<made at run time>") : Json(n);
}

void Codec<std::shared_ptr<Mesh>>::from_json(std::shared_ptr<Mesh>& m, const Json& j, const RefResolver*) {
  if (j.is_null()) { m = nullptr; return; }
  if (!j.is_string()) throw FieldError("expected a primitive mesh name, got " + describe_json_type(j));
  // The field is assigned only after the lookup succeeds, so a throw leaves its old mesh in place.
  auto p = primitive_mesh(j.get<std::string>());
  if (!p) throw FieldError("unknown mesh \"" + j.get<std::string>() + "\" (cube, quad, plane, sphere, cylinder, capsule, keycap, keycap_front, keycap_squash)");
  m = p;
}

}  // namespace kc
