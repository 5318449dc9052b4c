#pragma once
// A component that shows a mesh (the drawing layer's mesh renderer). Collision
// reads the shape from it without knowing how it is drawn.
#include <memory>

#include "engine/geometry/mesh.hpp"

namespace kc {

class MeshSource {
 public:
  virtual ~MeshSource() = default;
  virtual std::shared_ptr<Mesh> shown_mesh() const = 0;
};

}  // namespace kc
