#include "game/bug_scene/stock_faces.hpp"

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

std::shared_ptr<Texture> rounded_shape(int size, float corner, float ring) {
  return rounded_shape(size, size, corner, ring);
}

std::shared_ptr<Texture> rounded_shape(int width, int height, float corner, float ring) {
  width = std::clamp(width, 8, 1024);
  height = std::clamp(height, 8, 1024);
  corner = std::clamp(corner, 0.0f, 1.0f);
  auto tex = Texture::make(width, height, true);
  // Shape units: the shorter half side is 1, so corners stay round on a long panel.
  const int shorter = std::min(width, height);
  const float px = 2.0f / static_cast<float>(shorter);  // one pixel in shape units
  const float hx = static_cast<float>(width) / shorter, hy = static_cast<float>(height) / shorter;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const float x = (i + 0.5f) * px - hx, y = (j + 0.5f) * px - hy;
      float d = rounded_rect_distance(x, y, hx, hy, corner);
      if (ring > 0) d = std::abs(d + ring * 0.5f) - ring * 0.5f;
      const float a = std::clamp(0.5f - d / px, 0.0f, 1.0f);
      tex->set_pixel(i, j, Color32{255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
    }
  tex->apply();
  return tex;
}

}  // namespace kc::game
