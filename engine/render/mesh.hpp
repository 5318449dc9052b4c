#pragma once
// Triangle mesh with its data on the CPU and a lazily refreshed GPU copy.
// Winding: triangles are clockwise seen from their front (left-handed world).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace kc {

struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
};

// A named frame of per-vertex position (and optionally normal) offsets; a
// weight of 100 applies the offsets fully.
struct BlendShape {
  std::string name;
  std::vector<Vec3> position_deltas;
  std::vector<Vec3> normal_deltas;  // empty or one per vertex
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  // Copies the CPU data only; the copy makes its own GPU buffers.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;               // empty: flat shading is not computed, use recalculate_normals()
  std::vector<Vec2> uvs;                   // empty: (0, 0)
  std::vector<Color> colors;               // empty: white
  std::vector<std::uint32_t> indices;      // three per triangle

  // Call after editing the public arrays so the next draw uploads them.
  void mark_changed();
  // The same when the caller already knows bounds that hold every position
  // (a mesh grown at its end), so a change costs nothing per vertex.
  void mark_changed(const Bounds& known_bounds);
  std::uint64_t version() const { return version_; }

  void recalculate_normals();
  void recalculate_bounds();
  const Bounds& bounds() const { return bounds_; }

  // Blend shapes: weights 0..100 per shape, applied when the mesh is drawn.
  int add_blend_shape(BlendShape shape);  // returns its index, -1 if the sizes do not match
  int blend_shape_count() const { return static_cast<int>(blend_shapes_.size()); }
  int blend_shape_index(const std::string& name) const;
  const BlendShape& blend_shape(int index) const { return blend_shapes_[index]; }
  void set_blend_shape_weight(int index, float weight);
  float blend_shape_weight(int index) const;

  // Positions with the blend-shape weights applied (the drawn shape).
  std::vector<Vec3> deformed_positions() const;

  std::size_t triangle_count() const { return indices.size() / 3; }
  bool valid() const;  // indices in range, attribute counts consistent

  // GPU side (needs the current GL context): binds the vertex array, uploading
  // changed data first. Returns false when there is nothing to draw.
  bool bind_for_draw();
  unsigned gl_vertex_array() const { return vao_; }
  int gl_index_count() const { return static_cast<int>(indices.size()); }
  void release_gpu();

 private:
  void upload_all();

  Bounds bounds_;
  std::vector<BlendShape> blend_shapes_;
  std::vector<float> blend_weights_;
  std::uint64_t version_ = 1;
  std::uint64_t uploaded_version_ = 0;
  bool weights_dirty_ = false;

  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned gl_context_ = 0;
};

}  // namespace kc
