/*
 * Computes two sorts of texture pixel by pixel: square faces with a soft bevel, cached by kind so
 * that later calls return the same shared object, and round brushes, built anew on each call.
 */
#include "game/keyboard_game/painter/stock_face.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/keyboard_game/progress/keyboard_progress.hpp"

namespace kc::game {

std::shared_ptr<Texture> generated_stock_face(int key_number) {
  static std::map<int, std::shared_ptr<Texture>> made;
  const bool body = key_number == kBodyKeyNumber;
  const int kind = body ? 2 : (key_number >= 72 ? 1 : 0);
  // Since t is a reference into the map, filling it fills the cache. Keys 0 to 71 share kind 0, 72
  // to 82 kind 1, and the body, 83, has kind 2.
  auto& t = made[kind];
  if (t) return t;
  t = Texture::make(kStockFaceSize, kStockFaceSize, true);
  const Color top = body ? Color(0.22f, 0.24f, 0.3f, 1) : kind == 1 ? Color(0.78f, 0.8f, 0.86f, 1) : Color(0.96f, 0.95f, 0.92f, 1);
  const Color rim = top * 0.82f;
  const float n = static_cast<float>(kStockFaceSize);
  for (int y = 0; y < kStockFaceSize; ++y)
    for (int x = 0; x < kStockFaceSize; ++x) {
      // Distance to the nearest edge, as a fraction of the side: a soft bevel.
      const float e = std::min({x + 0.5f, n - x - 0.5f, y + 0.5f, n - y - 0.5f}) / n;
      const float f = std::clamp(e / 0.08f, 0.0f, 1.0f);
      Color c = rim + (top - rim) * f;
      c = c * (0.97f + 0.03f * (static_cast<float>(y) / n));
      c.a = 1;
      t->set_pixel_color(x, y, c);
    }
  t->apply();
  return t;
}

std::shared_ptr<Texture> generated_round_brush(int size) {
  auto t = Texture::make(size, size, false);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      // Alpha is full up to three quarters of the radius, then falls to 0 at the rim: at size 64
      // the fade starts 24 pixels out. Corners clamp to 0.
      const float a = std::clamp((1.0f - d) / 0.25f, 0.0f, 1.0f);
      t->set_pixel_color(x, y, Color(1, 1, 1, a));
    }
  t->apply();
  return t;
}

}  // namespace kc::game
