#pragma once
// Meshes a scene description names: the primitives by name, made once and
// shared, and how a mesh field reads and writes them.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/reflection.hpp"
#include "engine/geometry/mesh.hpp"

namespace kc {

// Primitive meshes by name: cube, quad, plane, sphere, cylinder, capsule, keycap.
std::shared_ptr<Mesh> primitive_mesh(std::string_view name);
std::string mesh_asset_name(const Mesh* m);

template <>
struct Codec<std::shared_ptr<Mesh>> {
  static std::string type_name() { return "mesh"; }
  static Json to_json(const std::shared_ptr<Mesh>& m);
  static void from_json(std::shared_ptr<Mesh>& m, const Json& j, const RefResolver*);
  static void copy(const std::shared_ptr<Mesh>& s, std::shared_ptr<Mesh>& d, const RemapTable&) { d = s; }
};

}  // namespace kc
