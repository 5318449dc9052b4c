/*
 * Builds one box mesh out of two cubes and gives each renderer its own copy. The chest's vertices
 * come first and the lid's after them, and the blend shape relies on that order to move the lid
 * alone.
 */
#include "game/platformer/core/lid_box_mesh.hpp"

#include <memory>

#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/geometry/mesh_builder.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace kc::game {

namespace {

void append(Mesh& into, const Mesh& part, const Vec3& offset) {
  // The part's indices count from its own first vertex, so they are shifted by the vertices
  // already present: after 24 of them, index 0 becomes 24.
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  for (const Vec3& p : part.positions) into.positions.push_back(p + offset);
  into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
  into.uvs.insert(into.uvs.end(), part.uvs.begin(), part.uvs.end());
  for (std::uint32_t i : part.indices) into.indices.push_back(base + i);
}

std::shared_ptr<Mesh> build() {
  Mesh m;
  append(m, make_cube(Vec3(1, 0.7f, 1)), Vec3(0, -0.15f, 0));  // the chest, top at y 0.2
  const std::size_t lid_first = m.positions.size();
  // The lid spans y 0.20 to 0.34, resting on the chest, and stands out 0.02 on each side.
  append(m, make_cube(Vec3(1.04f, 0.14f, 1.04f)), Vec3(0, 0.27f, 0));
  // Open: the lid turned 110 degrees back about the hinge at the back top edge.
  const Vec3 hinge(0, 0.2f, 0.52f);
  const Quat open = angle_axis(-110.0f, Vec3(1, 0, 0));
  BlendShape shape;
  shape.name = "open";
  // The shape needs an entry for every vertex, so it is sized after both parts are in; the chest's
  // entries stay zero.
  shape.position_deltas.assign(m.positions.size(), Vec3(0));
  shape.normal_deltas.assign(m.positions.size(), Vec3(0));
  for (std::size_t i = lid_first; i < m.positions.size(); ++i) {
    const Vec3 p = m.positions[i];
    // A delta is the turned position minus the rest position. Partial weights therefore move the
    // lid's vertices along straight lines, not along the arc.
    shape.position_deltas[i] = hinge + open * (p - hinge) - p;
    shape.normal_deltas[i] = open * m.normals[i] - m.normals[i];
  }
  m.add_blend_shape(std::move(shape));
  m.recalculate_bounds();
  m.mark_changed();
  return std::make_shared<Mesh>(std::move(m));
}

}  // namespace

void Lid_Box_Mesh::awake() {
  // Built at the first awake and then kept; the copy keeps changes to one box's mesh from reaching
  // the others.
  static const std::shared_ptr<Mesh> model = build();
  if (MeshRenderer* r = object().get_component<MeshRenderer>()) r->mesh = std::make_shared<Mesh>(*model);
}

KC_REFLECT(Lid_Box_Mesh) {}

}  // namespace kc::game
