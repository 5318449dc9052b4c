/*
 * Moves pictures between PNG files in the data folder and textures, with size limits applied both
 * when the bytes are read and when they are decoded. Reading reports failure as a null texture and
 * writing as false, so callers need no exception handling for these cases. Unreadable, undecodable
 * and unsaved files are also logged to stderr.
 */
#include "game/shared/face_image.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/engine.hpp"

namespace kc::game {

namespace {
// Room for pictures up to w x h, and no more.
PngLimits limits_for(int w, int h, std::size_t file_bytes) {
  PngLimits l;
  l.max_width = w;
  l.max_height = h;
  // Four bytes per RGBA pixel: 2048 x 2048 allows 16,777,216 bytes. The operands are widened first
  // so the product is not computed in int.
  l.max_decoded_bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
  l.max_file_bytes = file_bytes;
  return l;
}
}  // namespace

PngLimits face_file_limits() { return limits_for(2048, 2048, 24u << 20); }
// Twice the usual snapshot size on each side, and a file of up to 48 MiB.
PngLimits snapshot_file_limits() { return limits_for(2160, 3840, 48u << 20); }

std::shared_ptr<Texture> read_png_texture(std::string_view name, const PngLimits& limits) {
  // A picture that does not exist yet is a normal case, so it returns null without a log line,
  // unlike the failures below.
  if (!files().exists(name)) return nullptr;
  auto bytes = files().read_all(name, limits.max_file_bytes);
  if (!bytes) {
    // The name is a string_view and need not end in a null character, hence the explicit length in
    // %.*s.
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

bool write_png_texture(std::string_view name, const Texture& texture, DataFolder::Durability durability) {
  PngImage img;
  img.width = texture.width();
  img.height = texture.height();
  img.rgba = texture.to_rgba_top_first();
  std::vector<std::uint8_t> png = png_encode(img);
  // An empty encoding counts as failure and returns before the write, so an existing file is not
  // replaced with nothing.
  if (png.empty()) {
    std::fprintf(stderr, "image %.*s: could not encode\n", static_cast<int>(name.size()), name.data());
    return false;
  }
  std::string err;
  if (!files().write_all(name, png, &err, durability)) {
    std::fprintf(stderr, "image %.*s: not saved: %s\n", static_cast<int>(name.size()), name.data(), err.c_str());
    return false;
  }
  return true;
}

std::shared_ptr<Texture> load_painted_face(std::string_view name) { return read_png_texture(name, face_file_limits()); }

}  // namespace kc::game
