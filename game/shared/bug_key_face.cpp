#include "game/shared/bug_key_face.hpp"

#include <algorithm>
#include <cmath>

namespace kc::game {

namespace {

// Signed distance to a rounded rectangle of half sizes hx, hy with corner
// radius r (negative inside).
float rounded_rect_distance(float x, float y, float hx, float hy, float r) {
  const float qx = std::abs(x) - (hx - r), qy = std::abs(y) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

std::shared_ptr<Texture> stock_bug_key_face(int size) {
  size = std::clamp(size, 16, 1024);
  auto tex = Texture::make(size, size, true);
  const Color rim(0.78f, 0.74f, 0.68f, 1), face(0.97f, 0.95f, 0.9f, 1), spot(0.35f, 0.6f, 0.3f, 1);
  const float px = 2.0f / static_cast<float>(size);
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const float x = (i + 0.5f) * px - 1, y = (j + 0.5f) * px - 1;
      // A cream key top with a soft rim and a small green beetle in the middle.
      const float inner = std::clamp(0.5f - (rounded_rect_distance(x, y, 1, 1, 0.25f) + 0.12f) / (3 * px), 0.0f, 1.0f);
      Color c = rim + (face - rim) * inner;
      const float bx = x / 0.34f, by = y / 0.44f;
      const float beetle = std::clamp((1 - std::sqrt(bx * bx + by * by)) / (3 * px / 0.34f), 0.0f, 1.0f);
      c = c + (spot - c) * beetle;
      if (beetle > 0 && std::abs(x) < 0.015f && y < 0.3f) c = Color(0.2f, 0.35f, 0.18f, 1);
      tex->set_pixel_color(i, j, c);
    }
  tex->apply();
  return tex;
}

}  // namespace kc::game
