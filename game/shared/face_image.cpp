#include "game/shared/face_image.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/engine.hpp"

namespace kc::game {

PngLimits face_file_limits() {
  PngLimits l;
  l.max_width = 2048;
  l.max_height = 2048;
  l.max_decoded_bytes = 2048u * 2048u * 4u;
  l.max_file_bytes = 24u << 20;
  return l;
}

PngLimits snapshot_file_limits() {
  PngLimits l;
  l.max_width = 2160;
  l.max_height = 3840;
  l.max_decoded_bytes = 2160u * 3840u * 4u;
  l.max_file_bytes = 48u << 20;
  return l;
}

std::shared_ptr<Texture> read_png_texture(std::string_view name, const PngLimits& limits) {
  if (!files().exists(name)) return nullptr;
  auto bytes = files().read_all(name, limits.max_file_bytes);
  if (!bytes) {
    std::fprintf(stderr, "image %.*s: unreadable or too large, using the stock picture\n",
                 static_cast<int>(name.size()), name.data());
    return nullptr;
  }
  PngDecodeResult r = png_decode(*bytes, limits);
  if (!r.ok) {
    std::fprintf(stderr, "image %.*s: %s, using the stock picture\n", static_cast<int>(name.size()), name.data(),
                 r.error.c_str());
    return nullptr;
  }
  auto t = Texture::make(r.image.width, r.image.height, true);
  if (!t->from_rgba_top_first(r.image.rgba, r.image.width, r.image.height)) return nullptr;
  t->apply();
  return t;
}

bool write_png_texture(std::string_view name, const Texture& texture) {
  PngImage img;
  img.width = texture.width();
  img.height = texture.height();
  img.rgba = texture.to_rgba_top_first();
  std::vector<std::uint8_t> png = png_encode(img);
  if (png.empty()) {
    std::fprintf(stderr, "image %.*s: could not encode\n", static_cast<int>(name.size()), name.data());
    return false;
  }
  std::string err;
  if (!files().write_all(name, png, &err)) {
    std::fprintf(stderr, "image %.*s: not saved: %s\n", static_cast<int>(name.size()), name.data(), err.c_str());
    return false;
  }
  return true;
}

std::shared_ptr<Texture> load_painted_face(std::string_view name) { return read_png_texture(name, face_file_limits()); }

}  // namespace kc::game
