#pragma once
// A triangle-mesh collider that grows at its end (a trail). Triangles live in
// fixed-size chunks, each with its own BVH; only the open (last) chunk changes
// when triangles are appended, and it is refitted rather than rebuilt, so an
// append costs the same at any length. Each chunk is its own collision object
// in the world, so the broadphase sees the trail piece by piece.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/physics_types.hpp"

class btBvhTriangleMeshShape;
class btCollisionShape;

namespace kc {

class GrowingMeshShape {
 public:
  static constexpr int kChunkTriangles = 512;

  GrowingMeshShape();
  ~GrowingMeshShape();
  GrowingMeshShape(const GrowingMeshShape&) = delete;
  GrowingMeshShape& operator=(const GrowingMeshShape&) = delete;

  // Appends triangles whose indices refer to `vertices`; `uvs` is either empty
  // or one per vertex. Refuses (and changes nothing) on an index past the
  // vertices. Returns the first chunk that changed, or -1 when nothing did.
  int append(std::span<const Vec3> vertices, std::span<const std::uint32_t> indices,
             std::span<const Vec2> uvs);
  // Keeps the first `triangles` triangles. Returns the first chunk that
  // changed (chunks past the new end are gone), or -1 when nothing did.
  int truncate(int triangles);

  int triangle_count() const { return triangles_; }
  int chunk_count() const { return int(chunks_.size()); }
  btCollisionShape* chunk_shape(int chunk) const;
  // Corners and uvs of triangle `tri` (counted over the whole mesh).
  bool corners(int tri, Vec3 out[3], Vec2 uv_out[3]) const;
  bool has_uvs() const { return has_uvs_; }

 private:
  struct Chunk;
  Chunk& open_chunk();  // the last chunk, created when the last one is full
  void refit(Chunk& c);

  std::vector<std::unique_ptr<Chunk>> chunks_;
  int triangles_ = 0;
  bool has_uvs_ = true;  // false once any triangles arrived without uvs
};

}  // namespace kc
