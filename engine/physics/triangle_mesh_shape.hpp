#pragma once
// A static triangle-mesh collider built from run-time arrays. Owns copies of
// the arrays because Bullet's mesh interface keeps raw pointers into them.
#include <memory>
#include <vector>

#include "engine/physics/physics_types.hpp"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace kc {

class TriangleMeshShape {
 public:
  // Null when the mesh has no triangle or an index points past the vertices
  // (a bad mesh is refused whole rather than silently renumbered, so triangle
  // indices of ray hits always match the caller's index array).
  static std::unique_ptr<TriangleMeshShape> build(const MeshData& mesh);
  ~TriangleMeshShape();

  btBvhTriangleMeshShape* shape() const { return shape_.get(); }
  int triangle_count() const { return int(indices_.size() / 3); }
  bool has_uvs() const { return !uvs_.empty(); }
  // Corners of triangle `tri` in the collider's space; uvs when has_uvs().
  bool corners(int tri, Vec3 out[3], Vec2 uv_out[3]) const;

 private:
  TriangleMeshShape() = default;
  std::vector<float> vertices_;
  std::vector<int> indices_;
  std::vector<Vec2> uvs_;
  std::unique_ptr<btTriangleIndexVertexArray> array_;
  std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

}  // namespace kc
