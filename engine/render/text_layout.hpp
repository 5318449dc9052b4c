#pragma once
// Lays text out into glyph quads inside a rectangle, in pixels with y up.
// Lines break at "\n", "\r\n" and a lone "\r".
#include <string_view>
#include <vector>

#include "engine/render/font.hpp"

namespace kc {

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

struct TextStyle {
  float size = 24.0f;          // pixel size of the font
  HAlign h_align = HAlign::left;
  VAlign v_align = VAlign::top;
  float line_spacing = 1.0f;   // multiple of the font's line height
  bool snap_to_pixels = true;  // whole-pixel glyph positions (screen text)
};

struct GlyphQuad {
  Vec2 min{0}, max{0};  // bottom-left and top-right corners
  Vec4 uv{0};           // (u0, v0, u1, v1)
  const Glyph* glyph = nullptr;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vec2 min{0}, max{0};  // extent of the laid-out lines (pen box, not ink)
  int line_count = 0;
  bool has_missing = false;  // some character showed as a box
};

// `origin` and `size` give the rectangle; alignment places the block in it
// (a zero size aligns around the origin point).
TextLayout layout_text(Font& font, std::string_view utf8, const TextStyle& style, const Vec2& origin,
                       const Vec2& size = Vec2(0));

// Draws text onto a texture's CPU pixels, alpha-blended, clipped to the
// texture; call apply() afterwards to show it. Rectangle in texel units.
void draw_text_into_texture(Font& font, Texture& target, std::string_view utf8, const TextStyle& style,
                            const Vec2& origin, const Vec2& size, const Color& color);

}  // namespace kc
