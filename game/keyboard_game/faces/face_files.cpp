/*
 * Builds a new texture of the asked size from an optional source, cropping or padding it from
 * pixel (0, 0).
 */
#include "game/keyboard_game/faces/face_files.hpp"

#include <algorithm>

namespace kc::game {

std::shared_ptr<Texture> copy_into_new(const Texture* source, int width, int height) {
  auto t = Texture::make(width, height, true);
  if (!source) return t;
  if (source->width() == t->width() && source->height() == t->height()) {
    t->set_pixels(source->pixels());
    return t;
  }
  // A 4x6 source copied into 8x4 fills just the shared 4x4.
  const int w = std::min(source->width(), t->width()), h = std::min(source->height(), t->height());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->set_pixel(x, y, source->pixel(x, y));
  return t;
}

}  // namespace kc::game
