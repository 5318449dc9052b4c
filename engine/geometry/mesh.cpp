/*
 * Keeps a mesh's cached bounds and change counters in step with its vertex arrays, and evaluates
 * blend shapes on the CPU. The arrays are public, so an edit shows only after a call that moves
 * version_, normally mark_changed(), which also refreshes the bounds. blend_shapes_ and
 * blend_weights_ run in parallel, one weight per shape, and add_blend_shape() grows both together.
 * A weight change moves weights_version_ alone and leaves version_ and the bounds as they were.
 */
#include "engine/geometry/mesh.hpp"

#include <algorithm>
#include <limits>

namespace kc {

Mesh::~Mesh() = default;

// Written out because the unique_ptr in gpu_copy rules out a default copy. The counters are left
// at their initial values. Declaring it also means Mesh has no implicit move, so std::move on a
// Mesh copies the arrays.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      bounds_(other.bounds_),
      blend_shapes_(other.blend_shapes_),
      blend_weights_(other.blend_weights_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  positions = other.positions;
  normals = other.normals;
  uvs = other.uvs;
  colors = other.colors;
  indices = other.indices;
  bounds_ = other.bounds_;
  blend_shapes_ = other.blend_shapes_;
  blend_weights_ = other.blend_weights_;
  // Advances this mesh's own counter instead of taking over other's, whose number could equal the
  // one the present gpu_copy was made from.
  mark_changed();
  return *this;
}

void Mesh::mark_changed() {
  ++version_;
  recalculate_bounds();
}

void Mesh::mark_changed(const Bounds& known_bounds) {
  ++version_;
  bounds_ = known_bounds;
}

void Mesh::recalculate_bounds() {
  // Without this exit the inverted start values below would end up in the bounds.
  if (positions.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Blend shapes at full weight must not be culled as if they were at rest.
  for (const BlendShape& shape : blend_shapes_) {
    // The current weights are not read here. The second size test covers positions that were
    // shortened after the shape was added.
    for (std::size_t i = 0; i < shape.position_deltas.size() && i < positions.size(); ++i) {
      lo = glm::min(lo, positions[i] + shape.position_deltas[i]);
      hi = glm::max(hi, positions[i] + shape.position_deltas[i]);
    }
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::recalculate_normals() {
  normals.assign(positions.size(), Vec3(0));
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product is left unnormalised: its length is twice the triangle's area, so large
    // triangles pull a shared vertex's normal harder than slivers do.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // A vertex that no triangle uses still has a zero sum, which a plain normalize would divide by.
  for (Vec3& n : normals) n = normalize_or_zero(n);
  // Positions did not move, so the bounds stay valid and only the counter advances.
  ++version_;
}

int Mesh::add_blend_shape(BlendShape shape) {
  // A rejected shape leaves the mesh untouched.
  if (shape.position_deltas.size() != positions.size()) return -1;
  if (!shape.normal_deltas.empty() && shape.normal_deltas.size() != positions.size()) return -1;
  blend_shapes_.push_back(std::move(shape));
  blend_weights_.push_back(0.0f);
  recalculate_bounds();
  return static_cast<int>(blend_shapes_.size()) - 1;
}

int Mesh::blend_shape_index(const std::string& name) const {
  for (std::size_t i = 0; i < blend_shapes_.size(); ++i)
    if (blend_shapes_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Mesh::set_blend_shape_weight(int index, float weight) {
  if (index < 0 || index >= static_cast<int>(blend_weights_.size())) return;
  // Setting the same weight every frame therefore triggers no refresh.
  if (blend_weights_[index] == weight) return;
  blend_weights_[index] = weight;
  ++weights_version_;
}

float Mesh::blend_shape_weight(int index) const {
  if (index < 0 || index >= static_cast<int>(blend_weights_.size())) return 0.0f;
  return blend_weights_[index];
}

std::vector<Vec3> Mesh::deformed_positions() const {
  std::vector<Vec3> out = positions;
  for (std::size_t s = 0; s < blend_shapes_.size(); ++s) {
    // Weights are percentages: 50 becomes 0.5 and moves each vertex by half its offset.
    const float w = blend_weights_[s] * 0.01f;
    if (w == 0.0f || blend_shapes_[s].position_deltas.size() != out.size()) continue;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += blend_shapes_[s].position_deltas[i] * w;
  }
  return out;
}

bool Mesh::valid() const {
  if (indices.size() % 3 != 0) return false;
  const std::size_t n = positions.size();
  if ((!normals.empty() && normals.size() != n) || (!uvs.empty() && uvs.size() != n) ||
      (!colors.empty() && colors.size() != n))
    return false;
  // An empty index list passes, so a default-constructed mesh counts as valid.
  return std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
}

std::vector<Vec3> Mesh::deformed_normals() const {
  if (blend_shapes_.empty() || normals.empty()) return {};
  std::vector<Vec3> out = normals;
  for (std::size_t s = 0; s < blend_shapes_.size(); ++s) {
    const float w = blend_weights_[s] * 0.01f;
    if (w == 0.0f || blend_shapes_[s].normal_deltas.empty()) continue;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += blend_shapes_[s].normal_deltas[i] * w;
  }
  // Adding offsets changes the length, so each normal is brought back to unit length after all
  // shapes are summed.
  for (Vec3& n : out) n = normalize_or_zero(n);
  return out;
}

}  // namespace kc
