#pragma once
// The GPU copy of a mesh: vertex and index buffers in the live GL context,
// uploaded again when the mesh's data or its blend-shape weights change.
#include "engine/geometry/mesh.hpp"

namespace kc {

// Binds the mesh's vertex array (needs the current GL context), uploading
// changed data first. False when there is nothing to draw.
bool bind_mesh_for_draw(Mesh& mesh);
inline int mesh_index_count(const Mesh& mesh) { return static_cast<int>(mesh.indices.size()); }

}  // namespace kc
