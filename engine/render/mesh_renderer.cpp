/*
 * Lets renderers share a material and a mesh until one is changed through material() or
 * set_blend_shape_weight(), which first give that renderer its own copy and note it in
 * own_material_ or own_mesh_.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/render/assets.hpp"

namespace kc {

// The reference can dangle once set_shared_material() or copy_extra() replaces material_, so fetch
// it again rather than keep it.
Material& MeshRenderer::material() {
  if (!material_) material_ = std::make_shared<Material>(ShaderKind::lit);
  else if (!own_material_) material_ = std::make_shared<Material>(*material_);
  own_material_ = true;
  return *material_;
}

void MeshRenderer::set_blend_shape_weight(int index, float weight) {
  if (!mesh) return;
  if (!own_mesh_) {
    mesh = std::make_shared<Mesh>(*mesh);
    own_mesh_ = true;
  }
  mesh->set_blend_shape_weight(index, weight);
}

float MeshRenderer::blend_shape_weight(int index) const { return mesh ? mesh->blend_shape_weight(index) : 0.0f; }

void MeshRenderer::copy_extra(const Component& source, const RemapTable&) {
  auto& s = static_cast<const MeshRenderer&>(source);
  // A copy starts by sharing; it makes its own material the first time it changes one.
  material_ = s.material_;
  own_material_ = false;
  mesh = s.mesh;
  own_mesh_ = false;
}

KC_REFLECT(MeshRenderer) {
  // Reading "color" leaves the material shared and gives Color(1) when there is none; writing it
  // goes through material() and so splits off a copy. Setting "material" after "color" drops that
  // coloured copy.
  c.field("mesh", &MeshRenderer::mesh)
      .property<std::shared_ptr<Material>>(
          "material", [](const MeshRenderer& r) { return r.shared_material(); },
          [](MeshRenderer& r, const std::shared_ptr<Material>& m) { r.set_shared_material(m); })
      .property<bool>(
          "enabled", [](const MeshRenderer& r) { return r.enabled(); }, [](MeshRenderer& r, const bool& v) { r.set_enabled(v); })
      .property<Color>(
          "color", [](const MeshRenderer& r) { return r.shared_material() ? r.shared_material()->color() : Color(1); },
          [](MeshRenderer& r, const Color& v) { r.material().set_color(v); })
      .field("sort_order", &MeshRenderer::sort_order)
      .field("cast_shadows", &MeshRenderer::cast_shadows);
}

}  // namespace kc
