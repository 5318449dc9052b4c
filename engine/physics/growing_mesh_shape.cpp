#include "engine/physics/growing_mesh_shape.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace kc {

namespace {

constexpr int kChunkCorners = GrowingMeshShape::kChunkTriangles * 3;

// Every chunk indexes its corners 0, 1, 2, ...; one shared table serves all.
const std::vector<int>& identity_indices() {
  static const std::vector<int> table = [] {
    std::vector<int> t(kChunkCorners);
    for (int i = 0; i < kChunkCorners; ++i) t[i] = i;
    return t;
  }();
  return table;
}

// A chunk's mesh shape whose bounds are set from the corners we already
// know; the base class would find them by six searches of its whole tree.
class ChunkMeshShape : public btBvhTriangleMeshShape {
 public:
  using btBvhTriangleMeshShape::btBvhTriangleMeshShape;
  void refit_to(const btVector3& lo, const btVector3& hi) {
    getOptimizedBvh()->refit(m_meshInterface, lo, hi);
    m_localAabbMin = lo;
    m_localAabbMax = hi;
  }
};

}  // namespace

// Corner arrays are allocated at full size once and never move, because the
// mesh interface keeps pointers into them. Unused triangles are collapsed
// onto the chunk's first corner so they add nothing to its bounds.
struct GrowingMeshShape::Chunk {
  std::vector<float> corners = std::vector<float>(kChunkCorners * 3);
  std::vector<Vec2> uvs = std::vector<Vec2>(kChunkCorners);
  int used = 0;
  btTriangleIndexVertexArray array;
  std::unique_ptr<ChunkMeshShape> shape;

  void set_corner(int i, const Vec3& p) {
    corners[i * 3] = p.x;
    corners[i * 3 + 1] = p.y;
    corners[i * 3 + 2] = p.z;
  }
  Vec3 corner(int i) const { return Vec3(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]); }
  void collapse_unused() {
    const Vec3 p = corner(0);
    for (int i = used * 3; i < kChunkCorners; ++i) set_corner(i, p);
  }

  explicit Chunk(const Vec3& first) {
    for (int i = 0; i < kChunkCorners; ++i) set_corner(i, first);
    btIndexedMesh part;
    part.m_numTriangles = GrowingMeshShape::kChunkTriangles;
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(identity_indices().data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = kChunkCorners;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(corners.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    array.addIndexedMesh(part, PHY_INTEGER);
    // Built while every triangle sits on one point, the tree splits by index;
    // trail triangles arrive in order along the trail, so index order is also
    // a sound spatial order for the refits that follow.
    const btVector3 p(first.x, first.y, first.z);
    shape = std::make_unique<ChunkMeshShape>(&array, true, p - btVector3(1, 1, 1), p + btVector3(1, 1, 1),
                                                     true);
  }
};

GrowingMeshShape::GrowingMeshShape() = default;
GrowingMeshShape::~GrowingMeshShape() = default;

btCollisionShape* GrowingMeshShape::chunk_shape(int chunk) const {
  if (chunk < 0 || chunk >= chunk_count()) return nullptr;
  return chunks_[chunk]->shape.get();
}

void GrowingMeshShape::refit(Chunk& c) {
  btVector3 lo(c.corners[0], c.corners[1], c.corners[2]), hi = lo;
  for (int i = 0; i < c.used * 3; ++i) {
    const btVector3 p(c.corners[i * 3], c.corners[i * 3 + 1], c.corners[i * 3 + 2]);
    lo.setMin(p);
    hi.setMax(p);
  }
  // A full refit also resets the quantisation bounds, so the chunk may grow
  // anywhere; 512 triangles refit in microseconds.
  c.shape->refit_to(lo, hi);
}

int GrowingMeshShape::append(std::span<const Vec3> vertices, std::span<const std::uint32_t> indices,
                             std::span<const Vec2> uvs) {
  const std::size_t tris = indices.size() / 3;
  if (tris == 0) return -1;
  for (std::size_t i = 0; i < tris * 3; ++i)
    if (indices[i] >= vertices.size()) return -1;
  const bool with_uvs = uvs.size() == vertices.size();
  if (!with_uvs) has_uvs_ = false;

  int first_changed = -1;
  std::size_t t = 0;
  while (t < tris) {
    if (chunks_.empty() || chunks_.back()->used == kChunkTriangles)
      chunks_.push_back(std::make_unique<Chunk>(vertices[indices[t * 3]]));
    Chunk& c = *chunks_.back();
    if (first_changed < 0) first_changed = chunk_count() - 1;
    for (; t < tris && c.used < kChunkTriangles; ++t, ++c.used) {
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t vi = indices[t * 3 + k];
        c.set_corner(c.used * 3 + k, vertices[vi]);
        c.uvs[c.used * 3 + k] = with_uvs ? uvs[vi] : Vec2(0.0f);
      }
    }
    refit(c);
  }
  triangles_ += int(tris);
  return first_changed;
}

int GrowingMeshShape::truncate(int triangles) {
  triangles = std::max(triangles, 0);
  if (triangles >= triangles_) return -1;
  const int keep_chunks = (triangles + kChunkTriangles - 1) / kChunkTriangles;
  chunks_.resize(keep_chunks);
  triangles_ = triangles;
  if (triangles_ == 0) has_uvs_ = true;
  if (keep_chunks == 0) return 0;
  Chunk& c = *chunks_.back();
  c.used = triangles - (keep_chunks - 1) * kChunkTriangles;
  c.collapse_unused();
  refit(c);
  return keep_chunks - 1;
}

bool GrowingMeshShape::corners(int tri, Vec3 out[3], Vec2 uv_out[3]) const {
  if (tri < 0 || tri >= triangles_) return false;
  const Chunk& c = *chunks_[tri / kChunkTriangles];
  const int local = tri % kChunkTriangles;
  for (int k = 0; k < 3; ++k) {
    out[k] = c.corner(local * 3 + k);
    uv_out[k] = c.uvs[local * 3 + k];
  }
  return true;
}

}  // namespace kc
