/*
 * Keeps triangle data in public CPU arrays and mirrors it in OpenGL buffers only when a draw asks
 * for it. Edits raise version_, weight changes set weights_dirty_, and bind_for_draw compares
 * these with what was last uploaded before it calls upload_all. Code that edits the arrays
 * directly must call mark_changed afterwards, or the bounds and the GPU copy stay old. Buffer
 * names belong to the context recorded in gl_context_ and are used or deleted only while that
 * context is live.
 */
#include "engine/render/mesh.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <limits>

#include "engine/render/gl_context.hpp"

namespace kc {

Mesh::~Mesh() { release_gpu(); }

// The GPU names and version counters keep their defaults (version_ 1, uploaded_version_ 0), so the
// first bind of the copy uploads.
Mesh::Mesh(const Mesh& other)
    : positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      bounds_(other.bounds_),
      blend_shapes_(other.blend_shapes_),
      blend_weights_(other.blend_weights_) {}

// The target keeps its own GPU buffers; the version bump in mark_changed makes its next bind
// refill them. That bump also covers the replaced weights, so weights_dirty_ needs no change.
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
  mark_changed();
  return *this;
}

void Mesh::mark_changed() {
  ++version_;
  recalculate_bounds();
}

// The bounds are taken on trust, and no position is looked at.
void Mesh::mark_changed(const Bounds& known_bounds) {
  ++version_;
  bounds_ = known_bounds;
}

// Stores the box as centre and half size. With x positions 0 and 2 and a shape that moves the
// second by 4, lo is 0 and hi is 6, giving centre 3 and extent 3. An empty mesh gets zero bounds,
// since the start values of lo and hi would otherwise remain.
void Mesh::recalculate_bounds() {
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
    for (std::size_t i = 0; i < shape.position_deltas.size() && i < positions.size(); ++i) {
      lo = glm::min(lo, positions[i] + shape.position_deltas[i]);
      hi = glm::max(hi, positions[i] + shape.position_deltas[i]);
    }
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

// The cross products are summed at full length, so larger triangles weigh more in a shared
// vertex's normal. A vertex that no triangle uses keeps a zero sum.
void Mesh::recalculate_normals() {
  normals.assign(positions.size(), Vec3(0));
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = normalize_or_zero(n);
  // Positions did not move, so the bounds still hold and only the version is raised.
  ++version_;
}

// Keeps blend_shapes_ and blend_weights_ the same length, which the loops over both rely on. The
// new shape starts at weight 0 and moves nothing, so no upload is requested.
int Mesh::add_blend_shape(BlendShape shape) {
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
  // An unchanged weight must not set the dirty flag, since that costs a full upload at the next
  // bind.
  if (blend_weights_[index] == weight) return;
  blend_weights_[index] = weight;
  weights_dirty_ = true;
}

float Mesh::blend_shape_weight(int index) const {
  if (index < 0 || index >= static_cast<int>(blend_weights_.size())) return 0.0f;
  return blend_weights_[index];
}

// Shapes add up on top of the rest positions: a delta of 2 at weight 50 moves a vertex by 1. A
// shape whose size no longer matches the edited positions is skipped.
std::vector<Vec3> Mesh::deformed_positions() const {
  std::vector<Vec3> out = positions;
  for (std::size_t s = 0; s < blend_shapes_.size(); ++s) {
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
  return std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
}

namespace {
// Interleaved vertex: position, normal, uv, colour (bytes).
struct GpuVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  std::uint8_t r, g, b, a;
};
// Eight floats and four bytes make 36, so there is no padding between vertices.
static_assert(sizeof(GpuVertex) == 36);

// Adding 0.5 rounds to the nearest step, because the cast truncates: 0.5 gives 128, and 1 gives
// 255.
std::uint8_t byte_of(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }
}  // namespace

bool Mesh::bind_for_draw() {
  const unsigned live = gl_live_context_id();
  if (live == 0 || indices.empty() || positions.empty()) return false;
  // The names came from another context and mean nothing in this one, so they are dropped without
  // being deleted.
  if (vao_ != 0 && gl_context_ != live) vao_ = vbo_ = ibo_ = 0;
  if (vao_ == 0) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    gl_context_ = live;
    // version_ starts at 1 and only grows, so 0 forces an upload into the new buffers.
    uploaded_version_ = 0;
  }
  // Must come before upload_all, because the index buffer binding and attribute layout are
  // recorded in the bound vertex array.
  glBindVertexArray(vao_);
  if (uploaded_version_ != version_) {
    // upload_all indexes the optional arrays by vertex, so their sizes must agree first. On
    // failure uploaded_version_ stays behind, and the next call checks again.
    if (!valid()) return false;
    upload_all();
  } else if (weights_dirty_) {
    upload_all();
  }
  return true;
}

void Mesh::upload_all() {
  // Held as a local so that the reference pos below stays valid for the whole function.
  const std::vector<Vec3> drawn = blend_shapes_.empty() ? std::vector<Vec3>{} : deformed_positions();
  const std::vector<Vec3>& pos = blend_shapes_.empty() ? positions : drawn;
  std::vector<Vec3> blended_normals;
  if (!blend_shapes_.empty() && !normals.empty()) {
    blended_normals = normals;
    for (std::size_t s = 0; s < blend_shapes_.size(); ++s) {
      const float w = blend_weights_[s] * 0.01f;
      if (w == 0.0f || blend_shapes_[s].normal_deltas.empty()) continue;
      for (std::size_t i = 0; i < blended_normals.size(); ++i)
        blended_normals[i] += blend_shapes_[s].normal_deltas[i] * w;
    }
    // Adding deltas changes the length, so the sums are brought back to unit length.
    for (Vec3& n : blended_normals) n = normalize_or_zero(n);
  }
  const std::vector<Vec3>& nrm = blended_normals.empty() ? normals : blended_normals;

  std::vector<GpuVertex> verts(positions.size());
  for (std::size_t i = 0; i < verts.size(); ++i) {
    GpuVertex& v = verts[i];
    v.px = pos[i].x, v.py = pos[i].y, v.pz = pos[i].z;
    const Vec3 n = nrm.empty() ? Vec3(0, 1, 0) : nrm[i];
    v.nx = n.x, v.ny = n.y, v.nz = n.z;
    const Vec2 uv = uvs.empty() ? Vec2(0) : uvs[i];
    v.u = uv.x, v.v = uv.y;
    const Color c = colors.empty() ? Color(1) : colors[i];
    v.r = byte_of(c.r), v.g = byte_of(c.g), v.b = byte_of(c.b), v.a = byte_of(c.a);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
               blend_shapes_.empty() ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(GpuVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
  glEnableVertexAttribArray(3);
  // GL_TRUE maps the bytes 0 to 255 onto 0 to 1 in the shader.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
  uploaded_version_ = version_;
  weights_dirty_ = false;
}

void Mesh::release_gpu() {
  if (vao_ != 0 && gl_context_ == gl_live_context_id()) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
  // Cleared even when nothing could be deleted, so a repeated call does nothing and a later bind
  // makes new buffers.
  vao_ = vbo_ = ibo_ = 0;
}

}  // namespace kc
