#pragma once
// The screen-space pass: quads and text in surface pixels, origin at the
// bottom left, drawn in the order they were added after all cameras.
// Textures must outlive the Renderer::render call that draws the list.
#include <array>
#include <string_view>
#include <vector>

#include "engine/render/text_layout.hpp"

namespace kc {

struct ScreenQuad {
  std::array<Vec2, 4> corners;  // bottom-left, bottom-right, top-right, top-left
  Vec4 uv{0, 0, 1, 1};          // (u0, v0, u1, v1)
  Color color{1};
  Texture* texture = nullptr;   // null: plain colour
};

class ScreenDrawList {
 public:
  void clear() { quads_.clear(); }
  // Axis-aligned rectangle (x, y, width, height) in pixels.
  void add_rect(const Vec4& rect, const Color& color, Texture* texture = nullptr, const Vec4& uv = Vec4(0, 0, 1, 1));
  void add_quad(const ScreenQuad& quad) { quads_.push_back(quad); }
  // Text inside the rectangle (x, y, width, height) with the style's alignment.
  // Returns the layout (for sizing a label's background, say).
  TextLayout add_text(Font& font, std::string_view utf8, const TextStyle& style, const Vec4& rect, const Color& color);

  const std::vector<ScreenQuad>& quads() const { return quads_; }
  bool empty() const { return quads_.empty(); }

 private:
  std::vector<ScreenQuad> quads_;
};

}  // namespace kc
