/*
 * Lays text out around the origin and groups its glyph quads into one mesh per atlas page, since a
 * mesh is drawn with a single main texture.
 */
#include "engine/render/text_mesh_builder.hpp"

#include <algorithm>

namespace kc {

std::vector<TextMeshPart> build_text_meshes(Font& font, std::string_view utf8, const TextStyle& style,
                                            float world_per_pixel, const Color& color) {
  TextStyle s = style;
  // Snapping would shift glyphs by up to half a layout pixel, which has no meaning once scaled to
  // world units.
  s.snap_to_pixels = false;
  const TextLayout layout = layout_text(font, utf8, s, Vec2(0), Vec2(0));
  std::vector<TextMeshPart> parts;
  for (const GlyphQuad& q : layout.quads) {
    const Texture* page = q.glyph->page;
    auto it = std::find_if(parts.begin(), parts.end(), [&](const TextMeshPart& p) { return p.page.get() == page; });
    if (it == parts.end()) {
      parts.push_back({Mesh{}, font.page_ptr(page)});
      // push_back may move the vector's storage, so the iterator is taken afresh.
      it = parts.end() - 1;
    }
    Mesh& m = it->mesh;
    // Indices count from the vertices already in this page's mesh: its second glyph starts at 4.
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    const Vec2 a = q.min * world_per_pixel, b = q.max * world_per_pixel;
    m.positions.insert(m.positions.end(), {{a.x, a.y, 0}, {b.x, a.y, 0}, {b.x, b.y, 0}, {a.x, b.y, 0}});
    m.normals.insert(m.normals.end(), 4, Vec3(0, 0, -1));
    m.uvs.insert(m.uvs.end(), {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}});
    m.colors.insert(m.colors.end(), 4, color);
    // Clockwise seen from -z: top-left, top-right, bottom-right, ...
    m.indices.insert(m.indices.end(), {base + 3, base + 2, base + 1, base + 3, base + 1, base});
  }
  for (auto& p : parts) p.mesh.mark_changed();
  return parts;
}

}  // namespace kc
