/*
 * Copies a mesh into flat arrays and builds a Bullet triangle shape with its search tree over
 * them. The arrays are filled before their addresses are taken and must not be resized afterwards.
 * Lookups of corners read the same arrays, in the caller's triangle order.
 */
#include "engine/physics/triangle_mesh_shape.hpp"

#include <btBulletCollisionCommon.h>

namespace kc {

std::unique_ptr<TriangleMeshShape> TriangleMeshShape::build(const MeshData& mesh) {
  const std::size_t tris = mesh.triangle_count();
  if (tris == 0 || mesh.vertices.empty()) return nullptr;
  for (std::size_t i = 0; i < tris * 3; ++i)
    if (mesh.indices[i] >= mesh.vertices.size()) return nullptr;
  std::unique_ptr<TriangleMeshShape> s(new TriangleMeshShape());
  s->vertices_.reserve(mesh.vertices.size() * 3);
  for (const Vec3& v : mesh.vertices) {
    s->vertices_.push_back(v.x);
    s->vertices_.push_back(v.y);
    s->vertices_.push_back(v.z);
  }
  s->indices_.assign(mesh.indices.begin(), mesh.indices.begin() + tris * 3);
  // Texture coordinates are kept only when there is one per vertex, because corners() looks them
  // up by vertex index.
  if (mesh.uvs.size() == mesh.vertices.size()) s->uvs_ = mesh.uvs;

  btIndexedMesh part;
  part.m_numTriangles = int(tris);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s->indices_.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(mesh.vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(s->vertices_.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  s->array_ = std::make_unique<btTriangleIndexVertexArray>();
  s->array_->addIndexedMesh(part, PHY_INTEGER);
  s->shape_ = std::make_unique<btBvhTriangleMeshShape>(s->array_.get(), true, true);
  return s;
}

// Defined here because the unique_ptr members need the complete Bullet types. Members die in
// reverse order, so the shape goes before the arrays it points into.
TriangleMeshShape::~TriangleMeshShape() = default;

bool TriangleMeshShape::corners(int tri, Vec3 out[3], Vec2 uv_out[3]) const {
  if (tri < 0 || tri >= triangle_count()) return false;
  for (int k = 0; k < 3; ++k) {
    const int vi = indices_[std::size_t(tri) * 3 + k];
    out[k] = Vec3(vertices_[vi * 3], vertices_[vi * 3 + 1], vertices_[vi * 3 + 2]);
    if (!uvs_.empty()) uv_out[k] = uvs_[vi];
  }
  return true;
}

}  // namespace kc
