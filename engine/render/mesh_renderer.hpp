#pragma once
// Draws a mesh with a material at its object's placement. Switching the
// component off hides it (the renderer switch).
#include <memory>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"
#include "engine/geometry/mesh.hpp"
#include "engine/geometry/mesh_source.hpp"

namespace kc {

class MeshRenderer : public Component, public MeshSource {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Mesh> shown_mesh() const override { return mesh; }

  // The material this renderer alone uses: made from the shared one on first
  // use, so changing it changes no other object.
  Material& material();
  const std::shared_ptr<Material>& shared_material() const { return material_; }
  void set_shared_material(std::shared_ptr<Material> m) { material_ = std::move(m); own_material_ = false; }
  bool has_own_material() const { return own_material_; }

  // Blend-shape weights of this renderer's own copy of the mesh (0..100).
  void set_blend_shape_weight(int index, float weight);
  float blend_shape_weight(int index) const;

  int sort_order = 0;  // among transparent objects of the same depth
  bool cast_shadows = true;

  void copy_extra(const Component& source, const RemapTable& map) override;

 private:
  std::shared_ptr<Material> material_;
  bool own_material_ = false;
  bool own_mesh_ = false;
};

}  // namespace kc
