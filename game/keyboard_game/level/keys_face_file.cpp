#include "game/keyboard_game/level/keys_face_file.hpp"

#include "engine/core/engine.hpp"
#include "engine/io/png_codec.hpp"

namespace kc::game {

namespace {
// Faces are a few hundred pixels a side; anything far larger is not one of ours.
PngLimits face_limits() {
  PngLimits l;
  l.max_width = 2048;
  l.max_height = 2048;
  l.max_decoded_bytes = 2048u * 2048u * 4u;
  l.max_file_bytes = 16u << 20;
  return l;
}
}  // namespace

std::shared_ptr<Texture> load_painted_face(std::string_view file_name, const Texture* stock) {
  DataFolder& folder = files();
  if (!folder.exists(file_name)) return nullptr;
  auto bytes = folder.read_all(file_name);
  if (!bytes) return nullptr;
  PngDecodeResult r = png_decode(*bytes, face_limits());
  if (!r.ok) return nullptr;
  // Made at the stock face's size; the picture then brings its own.
  auto tex = Texture::make(stock ? stock->width() : r.image.width, stock ? stock->height() : r.image.height, true);
  if (!tex->from_rgba_top_first(r.image.rgba, r.image.width, r.image.height)) return nullptr;
  tex->apply();
  return tex;
}

}  // namespace kc::game
