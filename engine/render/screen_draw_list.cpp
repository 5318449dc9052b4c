/*
 * Turns rectangles and laid-out text into textured quads appended to one list, so call order
 * becomes drawing order.
 */
#include "engine/render/screen_draw_list.hpp"

namespace kc {

void ScreenDrawList::add_rect(const Vec4& r, const Color& color, Texture* texture, const Vec4& uv) {
  ScreenQuad q;
  q.corners = {Vec2(r.x, r.y), Vec2(r.x + r.z, r.y), Vec2(r.x + r.z, r.y + r.w), Vec2(r.x, r.y + r.w)};
  q.uv = uv;
  q.color = color;
  q.texture = texture;
  quads_.push_back(q);
}

TextLayout ScreenDrawList::add_text(Font& font, std::string_view utf8, const TextStyle& style, const Vec4& rect,
                                    const Color& color) {
  TextLayout layout = layout_text(font, utf8, style, Vec2(rect.x, rect.y), Vec2(rect.z, rect.w));
  for (const GlyphQuad& g : layout.quads) {
    ScreenQuad q;
    // min and max are opposite corners; mixing their coordinates gives the other two in the corner
    // order ScreenQuad expects.
    q.corners = {g.min, Vec2(g.max.x, g.min.y), g.max, Vec2(g.min.x, g.max.y)};
    q.uv = g.uv;
    q.color = color;
    q.texture = g.glyph->page;
    quads_.push_back(q);
  }
  return layout;
}

}  // namespace kc
