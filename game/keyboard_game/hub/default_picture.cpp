#include "game/keyboard_game/hub/default_picture.hpp"

#include <algorithm>

namespace kc::game {
namespace {

constexpr int kWidth = 180, kHeight = 320;
const Color kBackground(0.86f, 0.88f, 0.93f, 1);  // the snapshot camera's background
const Color kBody(0.25f, 0.27f, 0.33f, 1);
const Color kCap(0.95f, 0.93f, 0.88f, 1);
const Color kCapRim(0.74f, 0.72f, 0.68f, 1);
const Color kAccent(0.98f, 0.72f, 0.3f, 1);

void fill_rect(Texture& t, int x0, int y0, int x1, int y1, const Color& c, int corner = 0) {
  for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
      // Cut the corners by their distance to the inner rectangle.
      const int dx = std::max({x0 + corner - x, 0, x - (x1 - 1 - corner)});
      const int dy = std::max({y0 + corner - y, 0, y - (y1 - 1 - corner)});
      if (dx * dx + dy * dy > corner * corner) continue;
      t.set_pixel_color(x, y, c);
    }
}

// One cap: a rim with a lighter top, as a key seen from above.
void cap(Texture& t, int x0, int y0, int x1, int y1, const Color& top) {
  fill_rect(t, x0, y0, x1, y1, kCapRim, 3);
  fill_rect(t, x0 + 2, y0 + 3, x1 - 2, y1 - 1, top, 2);
}

}  // namespace

std::shared_ptr<Texture> default_keyboard_picture() {
  static std::shared_ptr<Texture> made;
  if (made) return made;
  auto t = Texture::make(kWidth, kHeight, true);
  fill_rect(*t, 0, 0, kWidth, kHeight, kBackground);
  const int bx0 = 28, bx1 = kWidth - 28, by0 = 16, by1 = kHeight - 16;
  fill_rect(*t, bx0, by0, bx1, by1, kBody, 10);

  // The board's six rows run bottom to top of the picture, left to right
  // across it: the function row on the left, the space bar's row on the right.
  constexpr int kRows = 6, kKeys = 15;
  const int inner_x0 = bx0 + 7, inner_y0 = by0 + 8;
  const int col_w = (bx1 - bx0 - 14) / kRows, row_h = (by1 - by0 - 16) / kKeys;
  for (int r = 0; r < kRows; ++r) {
    const int x0 = inner_x0 + r * col_w, x1 = x0 + col_w - 3;
    if (r == kRows - 1) {
      // Bottom row: modifiers, the long space bar, modifiers.
      cap(*t, x0, inner_y0, x1, inner_y0 + 2 * row_h - 3, kCap);
      cap(*t, x0, inner_y0 + 2 * row_h, x1, inner_y0 + 4 * row_h - 3, kCap);
      cap(*t, x0, inner_y0 + 4 * row_h, x1, inner_y0 + 11 * row_h - 3, kCap);
      for (int k = 11; k < kKeys; ++k) cap(*t, x0, inner_y0 + k * row_h, x1, inner_y0 + (k + 1) * row_h - 3, kCap);
      continue;
    }
    for (int k = 0; k < kKeys; ++k) {
      const Color& top = (r == 0 && k == 0) ? kAccent : kCap;  // the escape key stands out
      cap(*t, x0, inner_y0 + k * row_h, x1, inner_y0 + (k + 1) * row_h - 3, top);
    }
  }
  t->apply();
  made = t;
  return made;
}

}  // namespace kc::game
