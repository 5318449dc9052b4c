/*
 * Turns UTF-8 text into positioned glyph quads, and can blend those quads into a texture on the
 * CPU. Layout decodes and splits the text, measures the lines first because alignment needs their
 * widths, then walks a pen along each baseline. Glyphs are fetched at a whole pixel size, and
 * their metrics are multiplied by one scale to reach the requested size.
 */
#include "engine/render/text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/utf8.hpp"

namespace kc {

namespace {
std::vector<std::u32string> split_lines(const std::u32string& text) {
  // Starting with one line means empty text still has a line, and a trailing break adds an empty
  // one.
  std::vector<std::u32string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r') {
      if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      lines.emplace_back();
    } else if (c == U'\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}
}  // namespace

TextLayout layout_text(Font& font, std::string_view utf8, const TextStyle& style, const Vec2& origin,
                       const Vec2& size) {
  TextLayout out;
  // A size of 24.4 uses 24 pixel glyphs scaled by about 1.017. Sizes outside the limits are met by
  // scaling alone.
  const int px = std::clamp(static_cast<int>(std::lround(style.size)), Font::kMinPixelSize, Font::kMaxPixelSize);
  // Glyphs are rasterised at whole pixel sizes and scaled to the exact size.
  const float scale = style.size > 0 ? style.size / px : 1.0f;
  const FontMetrics m = font.metrics(px);
  const float ascender = m.ascender * scale, descender = m.descender * scale;
  const float line_step = m.line_height * scale * style.line_spacing;
  const std::vector<std::u32string> lines = split_lines(decode_utf8(utf8));
  out.line_count = static_cast<int>(lines.size());

  std::vector<float> widths;
  widths.reserve(lines.size());
  for (const auto& line : lines) {
    float w = 0;
    for (char32_t c : line) w += font.glyph(c, px).advance * scale;
    widths.push_back(w);
  }
  // The descender is negative below the baseline. Three lines with step 30, ascender 20 and
  // descender -6 give 60 + 26 = 86.
  const float block_h = (lines.size() - 1) * line_step + (ascender - descender);
  const float top = origin.y + size.y;
  float baseline = 0;
  switch (style.v_align) {
    case VAlign::top: baseline = top - ascender; break;
    // With that block of 86 in a height of 100 from 0, the first baseline is 50 + 43 - 20 = 73,
    // leaving 7 above and below.
    case VAlign::middle: baseline = origin.y + size.y * 0.5f + block_h * 0.5f - ascender; break;
    case VAlign::bottom: baseline = origin.y + block_h - ascender; break;
  }
  const auto snap = [&](float v) { return style.snap_to_pixels ? std::round(v) : v; };
  out.min = Vec2(1e30f);
  out.max = Vec2(-1e30f);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    float pen = origin.x;
    if (style.h_align == HAlign::center) pen = origin.x + (size.x - widths[li]) * 0.5f;
    if (style.h_align == HAlign::right) pen = origin.x + size.x - widths[li];
    // Rounding starts from the exact baseline for each line, so errors do not add up down the
    // block.
    const float base = snap(baseline - li * line_step);
    pen = snap(pen);
    out.min = glm::min(out.min, Vec2(pen, base + descender));
    out.max = glm::max(out.max, Vec2(pen + widths[li], base + ascender));
    for (char32_t c : lines[li]) {
      const Glyph& g = font.glyph(c, px);
      out.has_missing = out.has_missing || g.missing;
      // Glyphs without a bitmap, such as spaces, make no quad but still advance the pen.
      if (g.page && g.width > 0) {
        GlyphQuad q;
        q.min = Vec2(snap(pen + g.bearing_x * scale), base + (g.bearing_y - g.height) * scale);
        q.max = q.min + Vec2(g.width, g.height) * scale;
        q.uv = g.uv();
        // The quad points at the font's glyph, so it is usable while the font keeps that glyph.
        q.glyph = &g;
        out.quads.push_back(q);
      }
      pen += g.advance * scale;
    }
  }
  if (lines.empty()) out.min = out.max = origin;
  return out;
}

void draw_text_into_texture(Font& font, Texture& target, std::string_view utf8, const TextStyle& style,
                            const Vec2& origin, const Vec2& size, const Color& color) {
  TextStyle snapped = style;
  snapped.snap_to_pixels = true;
  const TextLayout layout = layout_text(font, utf8, snapped, origin, size);
  for (const GlyphQuad& q : layout.quads) {
    const Glyph& g = *q.glyph;
    const Texture& page = *g.page;
    const float sx = (q.max.x - q.min.x) / g.width, sy = (q.max.y - q.min.y) / g.height;
    const int x0 = std::max(0, static_cast<int>(std::floor(q.min.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(q.min.y)));
    const int x1 = std::min(target.width(), static_cast<int>(std::ceil(q.max.x)));
    const int y1 = std::min(target.height(), static_cast<int>(std::ceil(q.max.y)));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // Nearest glyph texel for this target pixel's centre.
        const int gx = static_cast<int>((x + 0.5f - q.min.x) / sx);
        const int gy = static_cast<int>((y + 0.5f - q.min.y) / sy);
        // The pixel box was rounded outward, so its border can fall outside the glyph.
        if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.height) continue;
        const float cover = page.pixel(g.atlas_x + gx, g.atlas_y + gy).a / 255.0f * color.a;
        if (cover <= 0) continue;
        const Color dst = target.pixel_color(x, y);
        Color out;
        // Source-over with straight alpha: cover 0.5 over alpha 0.5 gives 0.75, and dividing by it
        // weights the colours 2/3 and 1/3.
        out.a = cover + dst.a * (1 - cover);
        const Vec3 rgb = out.a > 0 ? (Vec3(color) * cover + Vec3(dst) * dst.a * (1 - cover)) / out.a : Vec3(0);
        out = Color(rgb, out.a);
        target.set_pixel_color(x, y, out);
      }
    }
  }
}

}  // namespace kc
