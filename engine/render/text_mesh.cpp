/*
 * Registers the fields of both world-text components under their member names for reflection.
 */
#include "engine/render/text_mesh.hpp"

#include "engine/core/reflection.hpp"

namespace kc {

KC_REFLECT(TextMesh) {
  c.field("text", &TextMesh::text)
      .field("color", &TextMesh::color)
      .field("character_size", &TextMesh::character_size)
      .field("font_size", &TextMesh::font_size)
      .field("anchor", &TextMesh::anchor)
      .field("line_spacing", &TextMesh::line_spacing);
}

// font_size is a world height here but a pixel count in TextMesh, so values cannot be carried over
// between them.
KC_REFLECT(RichText3D) {
  c.field("text", &RichText3D::text)
      .field("face_color", &RichText3D::face_color)
      .field("outline_color", &RichText3D::outline_color)
      .field("outline_width", &RichText3D::outline_width)
      .field("font_size", &RichText3D::font_size)
      .field("anchor", &RichText3D::anchor);
}

}  // namespace kc
