// PNG bytes from the data folder, decoded as the game decodes a painted face
// or a board snapshot: with its size limits, never crashing, never returning
// a picture that breaks them.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/io/png_codec.hpp"
#include "game/shared/face_image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (const kc::PngLimits& limits : {kc::game::face_file_limits(), kc::game::snapshot_file_limits()}) {
    kc::PngDecodeResult r = kc::png_decode(bytes, limits);
    if (!r.ok) continue;
    const auto& img = r.image;
    if (img.width <= 0 || img.height <= 0 || img.width > limits.max_width || img.height > limits.max_height ||
        img.rgba.size() != static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4u ||
        img.rgba.size() > limits.max_decoded_bytes)
      std::abort();
    int w = 0, h = 0;
    if (!kc::png_read_size(bytes, w, h) || w != img.width || h != img.height) std::abort();
  }
  return 0;
}
