#pragma once
// Triangle mesh data on the CPU, shared by drawing and collision. The drawing
// layer keeps its GPU copy in the slot `gpu_copy`, refreshed when version() or
// weights_version() move on.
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

// What the drawing layer stores in a mesh; it goes with the mesh.
class MeshGpuCopy {
 public:
  virtual ~MeshGpuCopy() = default;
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
  // Normals with the weights applied and renormalised; empty when the mesh has
  // no normals or no blend shapes (then `normals` are the drawn ones).
  std::vector<Vec3> deformed_normals() const;
  // Moves on whenever a blend-shape weight changes.
  std::uint64_t weights_version() const { return weights_version_; }

  std::size_t triangle_count() const { return indices.size() / 3; }
  bool valid() const;  // indices in range, attribute counts consistent

  // The drawing layer's copy; never copied with the mesh.
  std::unique_ptr<MeshGpuCopy> gpu_copy;

 private:
  Bounds bounds_;
  std::vector<BlendShape> blend_shapes_;
  std::vector<float> blend_weights_;
  std::uint64_t version_ = 1;
  std::uint64_t weights_version_ = 0;
};

}  // namespace kc
