/*
 * Uploads a mesh into OpenGL buffers and binds them for drawing, keeping the GPU state in an
 * object that hangs on the mesh's gpu_copy. bind_mesh_for_draw creates that object on first use,
 * makes new buffers when the live context has changed, and calls upload_all when the data or
 * weights version differs from the one last uploaded. The GL context must be current for all of
 * this.
 */
#include "engine/render/mesh_gpu.hpp"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/gl_context.hpp"

namespace kc {

namespace {

class GlMeshCopy : public MeshGpuCopy {
 public:
  ~GlMeshCopy() override {
    // Buffers of a context that is gone went with it.
    if (vao != 0 && gl_context == gl_live_context_id()) {
      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(1, &vbo);
      glDeleteBuffers(1, &ibo);
    }
  }
  unsigned vao = 0, vbo = 0, ibo = 0;
  unsigned gl_context = 0;
  // Versions of the mesh data and of its weights at the last upload; a difference from the mesh's
  // current values triggers the next one.
  std::uint64_t uploaded_version = 0;
  std::uint64_t uploaded_weights = 0;
};

// Interleaved vertex: position, normal, uv, colour (bytes).
struct GpuVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
  std::uint8_t r, g, b, a;
};
static_assert(sizeof(GpuVertex) == 36);

std::uint8_t byte_of(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// Expects the vertex array of gpu to be bound, since the index buffer and attribute pointers are
// recorded there. The whole vertex buffer is rebuilt even when only a weight changed.
void upload_all(const Mesh& mesh, GlMeshCopy& gpu) {
  const bool blended = mesh.blend_shape_count() > 0;
  const std::vector<Vec3> drawn = blended ? mesh.deformed_positions() : std::vector<Vec3>{};
  const std::vector<Vec3>& pos = blended ? drawn : mesh.positions;
  const std::vector<Vec3> blended_normals = mesh.deformed_normals();
  // An empty result means there are no blended normals, so the mesh's own are used.
  const std::vector<Vec3>& nrm = blended_normals.empty() ? mesh.normals : blended_normals;

  std::vector<GpuVertex> verts(mesh.positions.size());
  for (std::size_t i = 0; i < verts.size(); ++i) {
    GpuVertex& v = verts[i];
    v.px = pos[i].x, v.py = pos[i].y, v.pz = pos[i].z;
    const Vec3 n = nrm.empty() ? Vec3(0, 1, 0) : nrm[i];
    v.nx = n.x, v.ny = n.y, v.nz = n.z;
    const Vec2 uv = mesh.uvs.empty() ? Vec2(0) : mesh.uvs[i];
    v.u = uv.x, v.v = uv.y;
    const Color c = mesh.colors.empty() ? Color(1) : mesh.colors[i];
    v.r = byte_of(c.r), v.g = byte_of(c.g), v.b = byte_of(c.b), v.a = byte_of(c.a);
  }
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
               blended ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(GpuVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, px)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
  gpu.uploaded_version = mesh.version();
  gpu.uploaded_weights = mesh.weights_version();
}

}  // namespace

bool bind_mesh_for_draw(Mesh& mesh) {
  const unsigned live = gl_live_context_id();
  if (live == 0 || mesh.indices.empty() || mesh.positions.empty()) return false;
  if (!mesh.gpu_copy) mesh.gpu_copy = std::make_unique<GlMeshCopy>();
  // The cast is unchecked and relies on gpu_copy holding the type created just above.
  auto& gpu = static_cast<GlMeshCopy&>(*mesh.gpu_copy);
  // Names from another context could denote unrelated objects here, so they are forgotten rather
  // than deleted.
  if (gpu.vao != 0 && gpu.gl_context != live) gpu.vao = gpu.vbo = gpu.ibo = 0;
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    gpu.gl_context = live;
    // The new buffers are empty; 0 makes the version test below ask for an upload as long as the
    // mesh's version is not 0.
    gpu.uploaded_version = 0;
  }
  glBindVertexArray(gpu.vao);
  if (gpu.uploaded_version != mesh.version()) {
    // Stops before upload_all indexes arrays of unequal size; the recorded version stays old, so
    // the check repeats at the next bind.
    if (!mesh.valid()) return false;
    upload_all(mesh, gpu);
  } else if (gpu.uploaded_weights != mesh.weights_version()) {
    upload_all(mesh, gpu);
  }
  return true;
}

}  // namespace kc
